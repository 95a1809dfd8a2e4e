/*
 * Shows the titles of a DVD as text for people or as JSON for programs. dvdTitleLine works on one
 * title and dvdTitlesJson on the whole disc; both take finished values from DvdTitle and share the
 * title name, the format names and the hex stream codes, so the two listings agree. A title's
 * Problem changes the result: the text line gives it in place of the details, the JSON entry
 * carries it beside them.
 */
#include "DvdListing.h"

#include "ChapterFile.h"
#include "DvdStreams.h"
#include "HexText.h"

namespace korvath::disc {

namespace {

using nlohmann::ordered_json;

// Goes through whole milliseconds, as secondsText does, so both listings show the same time: 5005
// ms is 5.005.
double seconds(Ticks time) { return static_cast<double>(time.wholeMs()) / 1000.0; }

const char* kindName(DvdTrackKind kind) {
    switch (kind) {
    case DvdTrackKind::Normal: return "normal";
    case DvdTrackKind::VisuallyImpaired: return "visually_impaired";
    case DvdTrackKind::Commentary: return "commentary";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Adds a plain "s" for every count but 1, so 0 gives "0 chapters"; it suits only words with a
// regular plural.
std::string counted(std::size_t count, const char* one) { return std::to_string(count) + " " + one + (count == 1 ? "" : "s"); }

// For 5005 ms the remainder is 5, padded with two zeros to "005", giving "5.005 s"; without the
// padding it would read 5.5. The time must not be negative, or the remainder would bring its own
// minus sign into the fraction.
std::string secondsText(Ticks time) {
    const std::int64_t ms = time.wholeMs();
    std::string fraction = std::to_string(ms % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction + " s";
}

std::string audioText(const DvdAudioTrack& track) {
    std::string text = track.Language + " " + audioFormatName(track.Format) + " " + std::to_string(track.Channels) + "ch";
    if (track.Kind == DvdTrackKind::Commentary) text += " commentary";
    if (track.Kind == DvdTrackKind::VisuallyImpaired) text += " visually impaired";
    return text + " (" + hexId(track.StreamCode) + ")";
}

// Forced and commentary are separate flags, so both words can appear, while an audio track has a
// single kind.
std::string subtitleText(const DvdSubtitleTrack& track) {
    return track.Language + (track.Forced ? " forced" : "") + (track.Commentary ? " commentary" : "") + " (" +
           hexId(track.StreamCode) + ")";
}

// The result starts with its own space, also for " none", so the caller puts the label directly
// before it: "; audio" + " en AC-3 2ch (0x80)".
template <typename Track, typename Text>
std::string listed(const std::vector<Track>& tracks, Text text) {
    std::string list;
    for (const Track& track : tracks) list += (list.empty() ? " " : ", ") + text(track);
    return list.empty() ? " none" : list;
}

} // namespace

std::string dvdTitleName(const DvdTitle& title) { return "Title " + std::to_string(title.Number); }

std::string dvdChapterName(const DvdChapter& chapter) {
    return numberedChapterName(static_cast<std::size_t>(chapter.Number));
}

std::string dvdTitleLine(const DvdTitle& title) {
    std::string line = dvdTitleName(title) + ": ";
    // Returns before the details, so a title with a problem shows no duration, tracks or counts.
    if (!title.Problem.empty()) return line + "cannot be made: " + title.Problem;
    line += secondsText(title.Duration) + ", " + counted(title.Chapters.size(), "chapter") + ", " + counted(title.Angles, "angle");
    line += "; audio" + listed(title.Audio, audioText) + "; subtitles" + listed(title.Subtitles, subtitleText);
    return line;
}

ordered_json dvdTitlesJson(const DvdDisc& disc) {
    ordered_json titles = ordered_json::array();
    // Counts by index because DefaultTitle is a position in Titles, not a title number.
    for (std::size_t index = 0; index < disc.Titles.size(); ++index) {
        const DvdTitle& title = disc.Titles[index];
        // Made as arrays from the start, so a title without chapters or tracks lists [] and not
        // null.
        ordered_json chapters = ordered_json::array(), audio = ordered_json::array(), subtitles = ordered_json::array();
        for (const DvdChapter& chapter : title.Chapters) chapters.push_back({{"name", dvdChapterName(chapter)}, {"start_s", seconds(chapter.Start)}});
        for (const DvdAudioTrack& track : title.Audio)
            audio.push_back({{"stream", hexId(track.StreamCode)},
                             {"format", audioFormatName(track.Format)},
                             {"channels", track.Channels},
                             {"language", track.Language},
                             {"kind", kindName(track.Kind)}});
        for (const DvdSubtitleTrack& track : title.Subtitles)
            subtitles.push_back({{"stream", hexId(track.StreamCode)},
                                 {"language", track.Language},
                                 {"forced", track.Forced},
                                 {"commentary", track.Commentary}});
        // ordered_json keeps the keys in the order written here, which is the order readers of the
        // listing see.
        ordered_json entry{{"number", title.Number},
                           {"name", dvdTitleName(title)},
                           {"duration_s", seconds(title.Duration)},
                           {"default", index == disc.DefaultTitle},
                           {"chapters", chapters},
                           {"audio", audio},
                           {"subtitles", subtitles},
                           {"angles", title.Angles}};
        // The key exists only for a title that cannot be made, so its presence is the sign to test
        // for.
        if (!title.Problem.empty()) entry["problem"] = title.Problem;
        titles.push_back(std::move(entry));
    }
    return {{"titles", titles}};
}

} // namespace korvath::disc
