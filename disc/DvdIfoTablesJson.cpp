// The IFO tables to JSON and back, field by field: how the child that runs libdvdread hands
// them over (DvdIfoTables.h).

#include "DvdIfoTables.h"

namespace korvath::disc {

namespace {

using nlohmann::json;

// Eleven values known only by position. cellFrom reads the same positions, so a field added or
// moved here must change there as well.
json cellJson(const DvdRawCell& cell) {
    return json::array({cell.BlockMode, cell.BlockType, cell.Seamless, cell.Time.Hour, cell.Time.Minute, cell.Time.Second,
                        cell.Time.Frames, cell.FirstSector, cell.LastSector, cell.VobId, cell.CellId});
}

// at throws when an element is missing and get when it has the wrong type. Both are nlohmann
// exceptions, which readIfoTablesApart reports as garbled tables.
DvdRawCell cellFrom(const json& j) {
    DvdRawCell cell;
    cell.BlockMode = j.at(0).get<std::uint8_t>();
    cell.BlockType = j.at(1).get<std::uint8_t>();
    cell.Seamless = j.at(2).get<bool>();
    cell.Time = {j.at(3).get<std::uint8_t>(), j.at(4).get<std::uint8_t>(), j.at(5).get<std::uint8_t>(), j.at(6).get<std::uint8_t>()};
    cell.FirstSector = j.at(7).get<std::uint32_t>();
    cell.LastSector = j.at(8).get<std::uint32_t>();
    cell.VobId = j.at(9).get<std::uint16_t>();
    cell.CellId = j.at(10).get<std::uint8_t>();
    return cell;
}

// The keys here are the ones chainFrom asks for; a key renamed on one side only makes every chain
// fail to load.
json chainJson(const DvdRawChain& chain) {
    json cells = json::array();
    for (const DvdRawCell& cell : chain.Cells) cells.push_back(cellJson(cell));
    return {{"cells", cells},
            {"programs", chain.ProgramMap},
            {"audio", chain.AudioControl},
            {"subpictures", chain.SubpictureControl},
            {"palette", chain.Palette}};
}

DvdRawChain chainFrom(const json& j) {
    DvdRawChain chain;
    for (const json& cell : j.at("cells")) chain.Cells.push_back(cellFrom(cell));
    chain.ProgramMap = j.at("programs").get<std::vector<std::uint8_t>>();
    // decltype takes the type from the field itself, so these three lines follow a change in its
    // declaration.
    chain.AudioControl = j.at("audio").get<decltype(chain.AudioControl)>();
    chain.SubpictureControl = j.at("subpictures").get<decltype(chain.SubpictureControl)>();
    chain.Palette = j.at("palette").get<decltype(chain.Palette)>();
    return chain;
}

json setJson(const DvdRawTitleSet& set) {
    json audio = json::array(), subpictures = json::array(), chains = json::array(), titles = json::array();
    // Braces holding only numbers become a JSON array, so each stream is one inner array in the
    // field order setFrom expects.
    for (const DvdAudioAttributes& a : set.Audio) audio.push_back({a.Format, a.Channels, a.LanguageCode, a.CodeExtension});
    for (const DvdSubpictureAttributes& s : set.Subpictures) subpictures.push_back({s.LanguageCode, s.LanguageExtension, s.CodeExtension});
    // An absent chain is written as null to hold its place, since parts refer to chains by number.
    for (const auto& chain : set.Chains) chains.push_back(chain ? chainJson(*chain) : json(nullptr));
    for (const auto& parts : set.Titles) {
        json title = json::array();
        for (const DvdPartOfTitle& part : parts) title.push_back({part.Chain, part.Program});
        titles.push_back(title);
    }
    // The video standard travels as one flag: true comes back as Pal, false as Ntsc.
    return {{"ifo", set.IfoName},   {"pal", set.Standard == DvdVideoStandard::Pal}, {"wide", set.Wide}, {"audio", audio},
            {"subpictures", subpictures}, {"chains", chains}, {"titles", titles}};
}

DvdRawTitleSet setFrom(const json& j) {
    DvdRawTitleSet set;
    set.IfoName = j.at("ifo").get<std::string>();
    set.Standard = j.at("pal").get<bool>() ? DvdVideoStandard::Pal : DvdVideoStandard::Ntsc;
    set.Wide = j.at("wide").get<bool>();
    for (const json& a : j.at("audio"))
        set.Audio.push_back({a.at(0).get<std::uint8_t>(), a.at(1).get<std::uint8_t>(), a.at(2).get<std::uint16_t>(), a.at(3).get<std::uint8_t>()});
    for (const json& s : j.at("subpictures"))
        set.Subpictures.push_back({s.at(0).get<std::uint16_t>(), s.at(1).get<std::uint8_t>(), s.at(2).get<std::uint8_t>()});
    // Null turns back into nullopt at the same index, so the list has the length and numbering it
    // had in the child.
    for (const json& chain : j.at("chains")) set.Chains.push_back(chain.is_null() ? std::nullopt : std::optional(chainFrom(chain)));
    for (const json& title : j.at("titles")) {
        std::vector<DvdPartOfTitle> parts;
        // A title without parts is an empty array here and still adds its empty list below.
        for (const json& part : title) parts.push_back({part.at(0).get<int>(), part.at(1).get<int>()});
        set.Titles.push_back(std::move(parts));
    }
    return set;
}

} // namespace

// Sets are written as an array of objects with the set number inside, because JSON object keys are
// strings and the map's keys are integers.
json ifoTablesJson(const DvdIfoTables& tables) {
    json titles = json::array(), sets = json::array();
    for (const DvdTitleEntry& entry : tables.Titles) titles.push_back({entry.Number, entry.TitleSet, entry.TitleInSet, entry.Angles});
    // Here each inner pair starts with a string, so the braces build an object. A set that could
    // not be read has null tables, and its problem text crosses with it.
    for (const auto& [number, set] : tables.Sets)
        sets.push_back({{"number", number}, {"tables", set.Tables ? setJson(*set.Tables) : json(nullptr)}, {"problem", set.Problem}});
    return {{"titles", titles}, {"sets", sets}};
}

// Expects the tables themselves. The child's {"error": ...} answer has no "titles" and would throw
// here, so readIfoTablesApart tests for it before calling.
DvdIfoTables ifoTablesFromJson(const json& j) {
    DvdIfoTables tables;
    for (const json& entry : j.at("titles"))
        tables.Titles.push_back({entry.at(0).get<int>(), entry.at(1).get<int>(), entry.at(2).get<int>(), entry.at(3).get<int>()});
    for (const json& set : j.at("sets")) {
        DvdTitleSetTables read;
        // Tables stays empty for a null, which is how the receiver tells an unreadable set from
        // one with empty lists.
        if (!set.at("tables").is_null()) read.Tables = setFrom(set.at("tables"));
        read.Problem = set.at("problem").get<std::string>();
        tables.Sets[set.at("number").get<int>()] = std::move(read);
    }
    return tables;
}

} // namespace korvath::disc
