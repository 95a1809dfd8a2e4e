/*
 * Reads a playlist, prints its titles and builds its JSON report. runXplCommand must come first:
 * it has Jobs read the playlist, and writeXplReport and xplReport then only look at the page kept
 * there. Text listings are printed during the command itself, while a JSON listing is left to
 * writeXplReport, which adds the titles to what xplReport returns. titleJson gives the fields that
 * a listed title and the chosen title have in common.
 */
#include "XplCommand.h"

#include "ChapterFile.h"
#include "StderrNotes.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace korvath::cli {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The separator goes in front of an item once there is text before it, so none is left at the end.
std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
    return text;
}

nlohmann::ordered_json seconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }

// Null when the time base gives no rate or the duration cannot be turned into milliseconds with
// it; a reader can then tell an unknown length from zero.
nlohmann::ordered_json durationMs(const XplTitle& title) {
    const auto rate = timeBaseRate(title.TimeBase);
    const auto ms = rate ? timeCodeMs(title.Duration, *rate) : std::nullopt;
    return ms ? nlohmann::ordered_json(*ms) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json titleJson(const XplTitle& title) {
    nlohmann::ordered_json entry{{"number", title.Number}, {"name", title.Name}, {"duration", title.Duration}};
    entry["durationMs"] = durationMs(title);
    // Derived from the value just stored, so the two durations agree: 1500 ms gives 1.5. The null
    // test must come first, since get on a null value would throw.
    entry["duration_s"] = entry["durationMs"].is_null() ? nullptr : seconds(entry["durationMs"].get<std::int64_t>());
    entry["timeBase"] = title.TimeBase;
    entry["files"] = title.Files;
    nlohmann::ordered_json secondary = nlohmann::ordered_json::array();
    for (const SecondaryClip& clip : title.SecondaryClips)
        secondary.push_back({{"file", clip.File}, {"titleTimeBegin", clip.TimeBegin}, {"description", clip.Description},
                             {"language", clip.Language.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(clip.Language)}});
    entry["secondaryClips"] = std::move(secondary);
    nlohmann::ordered_json others = nlohmann::ordered_json::array();
    for (const OtherClip& clip : title.OtherClips) others.push_back({{"element", clip.Element}, {"src", clip.Src}});
    entry["otherClips"] = std::move(others);
    return entry;
}

// The short form of a title for a listing: tracks are captions only and "chapters" is a number,
// where xplReport gives an object for each.
nlohmann::ordered_json listEntry(const XplPage& page, std::size_t index) {
    const XplTitle title = titleSummary(page, index);
    nlohmann::ordered_json entry = titleJson(title);
    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    for (const PlaylistTrack& track : title.Tracks) tracks.push_back(track.Caption);
    entry["tracks"] = std::move(tracks);
    entry["chapters"] = title.Chapters.size();
    return entry;
}

// A value as dump(2) writes it at this depth of nesting: a string never holds a raw line end, so
// every line end of the text is one of the layout's.
std::string dumpAt(const nlohmann::ordered_json& value, int depth) {
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string out;
    for (const char c : text) {
        out += c;
        // Added after each line end and not before the first line, because the caller has already
        // placed the start of the value. Depth 2 adds four spaces.
        if (c == '\n') out += indent;
    }
    return out;
}

} // namespace

std::string titleListLine(const XplTitle& title) {
    // Indexed by the numeric value of the track's group. The line below reads slots 0, 1 and 2 as
    // video, audio and subtitle, so the order of the StreamGroup values matters here, and a fourth
    // group would need a larger array.
    std::size_t counts[3] = {};
    for (const PlaylistTrack& track : title.Tracks) ++counts[static_cast<std::size_t>(track.Group)];
    std::string line = "Title " + std::to_string(title.Number) + ": " + quoted(title.Name) + ", " +
                       (title.Duration.empty() ? "no duration" : title.Duration) + ", plays " +
                       (title.Files.empty() ? "no EVO file" : joined(title.Files, " ")) + "; ";
    // Said only for a title that has them, so the lines of other titles stay as they were.
    if (!title.SecondaryClips.empty()) {
        std::vector<std::string> clips;
        for (const SecondaryClip& clip : title.SecondaryClips) clips.push_back(clip.File + " from " + clip.TimeBegin);
        line += "secondary clips " + joined(clips, ", ") + "; ";
    }
    if (!title.OtherClips.empty()) {
        std::vector<std::string> others;
        for (const OtherClip& clip : title.OtherClips) others.push_back(clip.Element + " " + clip.Src);
        line += "no audio or video: " + joined(others, ", ") + "; ";
    }
    line += std::to_string(counts[0]) + " video, " + std::to_string(counts[1]) + " audio, " + std::to_string(counts[2]) +
            " subtitle tracks; " + std::to_string(title.Chapters.size()) + " chapters";
    return line;
}

void runXplCommand(Jobs& jobs, const Request& request) {
    jobs.setPlaylist(request.Playlist);
    jobs.runReadXpl(request.Title);
    // Taken only after runReadXpl, so that it shows the playlist just read.
    const XplPage& page = jobs.xpl();
    if (request.Cmd == Command::Xpl && page.Title)
        for (const std::string& text : page.Title->ChapterNotes) note(text);
    // Each summary is made, printed and dropped in turn. This comes before the TitleFound test, so
    // the list is shown even when no title matches the source.
    if (request.ListTitles && !request.Json)
        for (std::size_t index = 0; index < page.Titles.size(); ++index)
            std::cout << titleListLine(titleSummary(page, index)) << '\n' << std::flush;
    // A listing without a source asked for no particular title, so finding none is no error. With
    // a source, or without --list, it is.
    if (!page.TitleFound) {
        if (request.ListTitles && request.Source.empty()) return;
        throw std::runtime_error("no title of " + quoted(request.Playlist) + " plays " + quoted(request.Source));
    }
    if (!request.ChaptersFile) return;
    // Checked before saveChapters is called, so a title without chapters leads to an error and not
    // to an empty file.
    if (page.Title->Chapters.empty()) throw std::runtime_error("the title has no chapters: nothing to write");
    saveChapters(*page.Title, *request.ChaptersFile);
}

// Without --list the report is written as one value. With it, the outer object is laid out by
// hand, and the line breaks and indents must match those of dump(2) for the text to look the same.
void writeXplReport(std::ostream& out, const Jobs& jobs, const Request& request) {
    const nlohmann::ordered_json report = xplReport(jobs);
    if (!request.ListTitles) {
        out << dumpAt(report, 0) << std::endl;
        return;
    }
    // The titles go after "titleFound", each made into text and let go before the next: as one
    // tree of JSON values, those of a playlist of many titles would take many times its size.
    const XplPage& page = jobs.xpl();
    out << "{";
    std::size_t key = 0;
    // Goes through the keys in the order xplReport set them, which decides where the titles land.
    for (const auto& [name, value] : report.items()) {
        // The counter leaves out the comma before the first key only. Dumping the name adds its
        // quotes and any escapes; values sit one level deep, hence depth 1.
        out << (key++ == 0 ? "\n  " : ",\n  ") << nlohmann::ordered_json(name).dump() << ": " << dumpAt(value, 1);
        // xplReport sets this key even when no title was found, so the list is written in that
        // case too.
        if (name != "titleFound") continue;
        out << ",\n  \"titles\": [";
        for (std::size_t index = 0; index < page.Titles.size(); ++index)
            out << (index == 0 ? "\n    " : ",\n    ") << dumpAt(listEntry(page, index), 2);
        // An empty list closes on the same line as "[]", as dump writes an empty array.
        out << (page.Titles.empty() ? "]" : "\n  ]");
    }
    out << "\n}" << std::endl;
}

nlohmann::ordered_json xplReport(const Jobs& jobs) {
    using nlohmann::ordered_json;
    const XplPage& page = jobs.xpl();
    ordered_json report;
    report["playlist"] = jobs.playlist();
    report["source"] = jobs.source();
    report["titleFound"] = page.TitleFound;
    // Without a title the report ends here, with just "playlist", "source" and "titleFound"; a
    // reader must not count on the later keys.
    if (!page.Title) return report;

    const XplTitle& title = *page.Title;
    report["title"] = titleJson(title);
    ordered_json tracks = ordered_json::array();
    for (const PlaylistTrack& track : title.Tracks) {
        ordered_json entry{{"kind", groupInfo(track.Group).Name}, {"slot", track.Slot}};
        // Null marks a track that has no box in the panel; its slot is still given.
        entry["box"] = track.HasBox ? ordered_json(StreamPanel::boxName(track.Group, track.Slot)) : ordered_json(nullptr);
        entry["caption"] = track.Caption;
        entry["description"] = track.Description;
        entry["language"] = track.Language.empty() ? ordered_json(nullptr) : ordered_json(track.Language);
        tracks.push_back(std::move(entry));
    }
    report["tracks"] = std::move(tracks);
    ordered_json chapters = ordered_json::array();
    for (std::size_t index = 0; index < title.Chapters.size(); ++index) {
        const PlaylistChapter& chapter = title.Chapters[index];
        // Numbers count from 1 while the index counts from 0. The start is given three ways: the
        // playlist's own time text, milliseconds and seconds, so a startMs of 90500 comes with a
        // start_s of 90.5.
        chapters.push_back({{"number", index + 1},
                            {"name", chapter.Name},
                            {"timeBegin", chapter.TimeBegin},
                            {"startMs", chapter.StartMs},
                            {"start_s", seconds(chapter.StartMs)}});
    }
    report["chapters"] = std::move(chapters);
    report["chapter_notes"] = title.ChapterNotes;
    return report;
}

} // namespace korvath::cli
