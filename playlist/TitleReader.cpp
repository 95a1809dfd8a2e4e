#include "TitleReader.h"

#include "Attributes.h"

#include <array>
#include <optional>

namespace korvath {

namespace {

constexpr int TrackNumbers = 16; // the slot tables have 16 entries per kind

enum Branch : std::size_t { InfoBranch, VideoBranch, AudioBranch, SubtitleBranch, ChapterBranch };

using AttributeTable = std::array<std::string, MediaAttributes::Entries>;

struct TrackKind {
    const char* Tag;        // searched in the upper-cased line
    const char* Element;
    const char* NumberAttr; // the attribute that gives the slot
    StreamGroup Group;
    AttributeTable MediaAttributes::*Codecs; // what mediaAttr refers to
    Branch Node;
    bool Described;         // the description ends the caption
};

constexpr TrackKind TrackKinds[] = {
    {"<VIDEO ", "Video", "track", StreamGroup::Video, &MediaAttributes::VideoAttr, VideoBranch, false},
    {"<AUDIO ", "Audio", "streamNumber", StreamGroup::Audio, &MediaAttributes::AudioAttr, AudioBranch, true},
    {"<SUBTITLE ", "Subtitle", "streamNumber", StreamGroup::Subpicture, &MediaAttributes::SubAttr, SubtitleBranch, true},
};

// The attribute as a number from 1 to `last`, or a log line saying why the element is passed over.
std::optional<int> numberInRange(const std::string& line, const std::string& element, const char* attr, int last,
                               MessageLog& log) {
    std::string text;
    if (!AttrValue(line, attr, text)) {
        log.log(element + " passed over: it has no " + attr);
        return std::nullopt;
    }
    const auto number = integerValue(text);
    if (!number || *number < 1 || *number > last) {
        log.log(element + " passed over: " + attr + " \"" + text + "\" is not a number from 1 to " +
                std::to_string(last));
        return std::nullopt;
    }
    return *number;
}

class TitleReader {
public:
    TitleReader(const MediaAttributes& tables, MessageLog& log) : Tables(tables), Log(log) {}

    void readLine(const std::string& line, XplTitle& title) {
        const std::string upper = upperAscii(line);
        if (upper.find("<TITLE ") != std::string::npos) readTitleTag(line, title);
        for (std::size_t kind = 0; kind < std::size(TrackKinds); ++kind)
            if (upper.find(TrackKinds[kind].Tag) != std::string::npos) readTrack(line, kind, title);
        if (upper.find("<CHAPTER ") != std::string::npos) readChapter(line, title);
    }

private:
    void readTitleTag(const std::string& line, XplTitle& title) {
        AttrValue(line, "displayName", TitleName);
        AttrValue(line, "titleDuration", TitleDuration);
        title.Tree[InfoBranch].Items.push_back("Name: " + TitleName);
        title.Tree[InfoBranch].Items.push_back("Duration: " + TitleDuration);
        if (!TitleSeen) {
            title.Name = TitleName;
            title.Duration = TitleDuration;
            TitleSeen = true;
        }
    }

    void readTrack(const std::string& line, std::size_t kindIndex, XplTitle& title) {
        const TrackKind& kind = TrackKinds[kindIndex];
        const auto number = numberInRange(line, std::string(kind.Element) + " element", kind.NumberAttr, TrackNumbers, Log);
        if (!number) return;
        const int slot = *number - 1;
        bool& named = Named[kindIndex][static_cast<std::size_t>(slot)];
        if (named) return; // a later element with the same number is ignored
        const std::string element = std::string(kind.Element) + " element with " + kind.NumberAttr + " " + std::to_string(*number);
        const auto attr = numberInRange(line, element, "mediaAttr", MediaAttributes::Entries, Log);
        if (!attr) return;
        named = true;

        PlaylistTrack track;
        track.Group = kind.Group;
        track.Slot = slot;
        track.HasBox = kind.Group != StreamGroup::Video || slot == 0;
        track.Caption = (Tables.*kind.Codecs)[static_cast<std::size_t>(*attr - 1)] + ".stream." +
                        slotNumber(kind.Group, slot);
        if (kind.Described) {
            std::string& description = Descriptions[kindIndex];
            AttrValue(line, "description", description);
            track.Caption += "." + description; // the "." stands when the description is empty
            track.Description = description;
        }
        title.Tree[kind.Node].Items.push_back(track.Caption);
        Log.log(track.Caption + " found!");
        title.Tracks.push_back(std::move(track));
    }

    void readChapter(const std::string& line, XplTitle& title) {
        AttrValue(line, "titleTimeBegin", ChapterTime);
        AttrValue(line, "displayName", ChapterName);
        title.Tree[ChapterBranch].Items.push_back(ChapterTime + ": " + ChapterName);
        title.Chapters.push_back({ChapterTime, ChapterName});
    }

    const MediaAttributes& Tables;
    MessageLog& Log;
    std::array<std::array<bool, TrackNumbers>, std::size(TrackKinds)> Named{};
    // A tag that lacks an attribute shows what the same place read from an earlier tag.
    std::string TitleName, TitleDuration, ChapterTime, ChapterName;
    std::array<std::string, std::size(TrackKinds)> Descriptions;
    bool TitleSeen = false;
};

} // namespace

XplTitle readTitle(const std::vector<std::string>& lines, const MediaAttributes& tables,
                   const std::string& playlistTitle, const std::string& timeBase, MessageLog& log) {
    XplTitle title;
    title.TimeBase = timeBase;
    title.Tree = emptyTitleTree();
    if (!playlistTitle.empty()) title.Tree[InfoBranch].Items.push_back("Title: " + playlistTitle);
    TitleReader reader(tables, log);
    for (const std::string& line : lines) reader.readLine(line, title);
    return title;
}

} // namespace korvath
