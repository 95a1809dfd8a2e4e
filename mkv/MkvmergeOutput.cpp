/*
 * Parses the text and JSON that mkvmerge prints, and compares the identified file with the plan it
 * was made from. The text parsers answer unexpected input with nullopt or an empty set instead of
 * throwing. The two checks gather readable problem lines rather than end at the first, so that one
 * pass shows all the differences they find. Tracks are paired with the plan's by position, so both
 * must keep the same order. Times in the JSON are nanoseconds and are turned into milliseconds
 * before they are compared.
 */
#include "MkvmergeOutput.h"

#include "TrackFlags.h"
#include "TrackLanguage.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace korvath::mkv {

namespace {

// Reading ends at the first character that is no digit, so "45%" gives 45 and "74.0.0" gives 74.
// Text that begins with a space or a letter, or a number too large for int, gives nullopt.
std::optional<int> leadingNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// A key that is missing or holds no boolean counts as off, so a flag left out of the JSON matches
// a plan that does not want it.
bool flagSet(const nlohmann::json& properties, const char* key) {
    const auto it = properties.find(key);
    return it != properties.end() && it->is_boolean() && it->get<bool>();
}

// A track placed on the title's time line is off by its --sync's rounding to whole
// milliseconds and by its own time stamps' (a subtitle's are whole milliseconds in VobSub).
constexpr double StartToleranceMs = 2;

std::string roundedMs(double ms) { return std::to_string(std::llround(ms)); }

std::string text(const nlohmann::json& properties, const char* key) {
    const auto it = properties.find(key);
    return it != properties.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "22.80 s"
std::string seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", ms / 1000);
    return text;
}

} // namespace

std::optional<int> mkvmergeMajor(std::string_view versionOutput) {
    constexpr std::string_view Prefix = "mkvmerge v";
    const std::size_t at = versionOutput.find(Prefix);
    if (at == std::string_view::npos) return std::nullopt;
    // Reading starts right after the "v", so "mkvmerge v74.0.0" gives 74; the prefix may stand
    // anywhere in the output.
    return leadingNumber(versionOutput.substr(at + Prefix.size()));
}

std::optional<int> guiProgress(std::string_view line) {
    constexpr std::string_view Prefix = "#GUI#progress ";
    if (!line.starts_with(Prefix)) return std::nullopt;
    const std::optional<int> percent = leadingNumber(line.substr(Prefix.size()));
    // runMkvmerge relies on this range: it casts the percentage to an unsigned type, where a
    // negative one would become a huge byte count.
    if (!percent || *percent < 0 || *percent > 100) return std::nullopt;
    return percent;
}

std::set<std::string> listedLanguages(std::string_view listOutput) {
    std::set<std::string> codes;
    bool table = false; // past the line of dashes under the heading
    while (!listOutput.empty()) {
        const std::size_t end = listOutput.find('\n');
        // Without a further line end, find gives npos and substr takes all that is left, so a last
        // line that is not terminated is read too.
        std::string_view line = listOutput.substr(0, end);
        listOutput = end == std::string_view::npos ? std::string_view() : listOutput.substr(end + 1);
        if (!table) {
            table = line.starts_with("---");
            continue;
        }
        // "English | eng | eng | en": the name, then the codes.
        std::size_t bar = line.find('|');
        // Each round cuts the line behind the current bar and takes the text up to the next one,
        // or to the end. The name before the first bar is thus never taken, and "English | eng |
        // eng | en" adds "eng" and "en", the set dropping the repeat. Empty columns are skipped.
        while (bar != std::string_view::npos) {
            line.remove_prefix(bar + 1);
            bar = line.find('|');
            std::string code(line.substr(0, bar));
            std::erase(code, ' ');
            std::erase(code, '\r');
            for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!code.empty()) codes.insert(std::move(code));
        }
    }
    return codes;
}

std::vector<std::string> checkIdentified(const nlohmann::json& identified, const MuxPlan& plan, std::size_t chapters) {
    std::vector<std::string> problems;
    // A missing list is read as an empty one, so it is reported as 0 tracks when the plan has
    // some.
    const nlohmann::json tracks = identified.value("tracks", nlohmann::json::array());
    if (tracks.size() != plan.Tracks.size())
        problems.push_back("the file has " + std::to_string(tracks.size()) + " tracks, not " +
                           std::to_string(plan.Tracks.size()));
    // Just the positions both sides have are compared; surplus tracks on either side are covered
    // by the count above.
    for (std::size_t i = 0; i < plan.Tracks.size() && i < tracks.size(); ++i) {
        const MuxTrack& wanted = plan.Tracks[i];
        const nlohmann::json& track = tracks[i];
        const nlohmann::json properties = track.value("properties", nlohmann::json::object());
        const std::string label = "track " + std::to_string(i) + " (" + (wanted.Name.empty() ? wanted.Path : wanted.Name) + ")";
        const auto differs = [&](const std::string& what, const std::string& got, const std::string& want) {
            if (got != want) problems.push_back(label + ": " + what + " is \"" + got + "\", not \"" + want + "\"");
        };
        differs("the kind", track.value("type", ""), trackTypeName(wanted.Kind));
        // A file without the BCP 47 element (libavformat writes the ISO 639-2 one alone) by the older.
        if (properties.contains("language_ietf") || !properties.contains("language"))
            differs("the language", text(properties, "language_ietf"), wanted.Language.empty() ? "und" : wanted.Language);
        else
            differs("the language", text(properties, "language"), wanted.Language.empty() ? "und" : legacyLanguage(wanted.Language));
        // A missing name reads as empty text, which equals the name of a track the plan leaves
        // unnamed.
        differs("the name", text(properties, "track_name"), wanted.Name);
        for (const TrackFlagInfo& flag : TrackFlagTable) {
            const bool on = flag.Of(wanted);
            if (flagSet(properties, flag.IdentifiedKey) != on)
                problems.push_back(label + ": " + flag.IdentifiedKey + " is " + (on ? "off" : "on"));
        }
        const auto first = properties.find("minimum_timestamp");
        if (wanted.StartMs && first != properties.end() && first->is_number()) {
            // A time stamp of 1500000000 is 1500 ms: it passes for a wanted start of 1498 ms,
            // exactly at the tolerance, and is reported for 1497 ms.
            const double ms = first->get<double>() / 1e6;
            if (std::fabs(ms - *wanted.StartMs) > StartToleranceMs)
                problems.push_back(label + ": it begins at " + roundedMs(ms) + " ms, not " + roundedMs(*wanted.StartMs) + " ms");
        }
    }
    // The entries of all editions are added up, and a file without chapters gives 0, which is
    // right when none were asked for.
    std::size_t found = 0;
    for (const nlohmann::json& edition : identified.value("chapters", nlohmann::json::array()))
        found += edition.value("num_entries", std::size_t{0});
    if (found != chapters)
        problems.push_back("the file has " + std::to_string(found) + " chapters, not " + std::to_string(chapters));
    return problems;
}

LengthCheck checkLength(const nlohmann::json& identified, const MuxPlan& plan) {
    LengthCheck check;
    const nlohmann::json container = identified.value("container", nlohmann::json::object());
    const nlohmann::json properties = container.value("properties", nlohmann::json::object());
    const auto duration = properties.find("duration");
    if (!plan.TitleMs || duration == properties.end() || !duration->is_number()) return check;
    const double fileMs = duration->get<double>() / 1e6; // nanoseconds
    const double titleMs = static_cast<double>(*plan.TitleMs);
    // A file longer than the title gives a negative difference and passes as well. For a title of
    // 90000 ms, a file of 89000 ms still passes and one of 88998 ms is 1002 ms short, which goes
    // on below.
    if (titleMs - fileMs <= static_cast<double>(ShortToleranceMs)) return check;
    const std::string said = "the file lasts " + seconds(fileMs) + ", the title " + seconds(titleMs) + ": " +
                             seconds(titleMs - fileMs) + " short";
    // An accepted short file returns here, before the chapters are looked at, so Problems stays
    // empty whenever Accepted is set.
    if (plan.AcceptShort) {
        check.Accepted = "Shorter than the title, accepted (--accept-short): " + said;
        return check;
    }
    check.Problems.push_back(said + " (--accept-short takes it)");
    // Chapters the plan keeps apart in ChaptersPastEnd belong to the title too, so both lists are
    // searched.
    std::vector<MuxChapter> all = plan.Chapters;
    all.insert(all.end(), plan.ChaptersPastEnd.begin(), plan.ChaptersPastEnd.end());
    // A chapter that begins exactly at the file's end counts as past it, since nothing is left to
    // play from there.
    for (const MuxChapter& chapter : all)
        if (static_cast<double>(chapter.StartMs) >= fileMs)
            check.Problems.push_back("the chapter at " + seconds(static_cast<double>(chapter.StartMs)) +
                                     (chapter.Name.empty() ? std::string() : " (\"" + chapter.Name + "\")") +
                                     " lies past the file's end");
    return check;
}

} // namespace korvath::mkv
