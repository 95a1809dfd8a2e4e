#include "XplCommand.h"

#include "ChapterFile.h"

#include <stdexcept>

namespace korvath::cli {

void runXplCommand(Jobs& jobs, const Request& request) {
    jobs.setPlaylist(request.Playlist);
    jobs.runReadXpl();
    const XplPage& page = jobs.xpl();
    const std::string noTitle = "the playlist names no title that plays " + jobs.names().EVOname;
    // Without its title the playlist names no box, and a demux would have nothing to write.
    if (request.Cmd != Command::Xpl && !page.TitleFound) throw std::runtime_error(noTitle + ": no box takes a name from it");
    if (!request.ChaptersFile) return;
    if (!page.TitleFound) throw std::runtime_error(noTitle + ": no chapters to write");
    if (page.Title->Chapters.empty()) throw std::runtime_error("the title has no chapters: nothing to write");
    saveChapters(*page.Title, *request.ChaptersFile);
}

namespace {

nlohmann::ordered_json milliseconds(const std::string& timeCode, const std::optional<TimeBaseRate>& rate) {
    if (!rate) return nullptr;
    const auto ms = timeCodeMs(timeCode, *rate);
    return ms ? nlohmann::ordered_json(*ms) : nlohmann::ordered_json(nullptr);
}

} // namespace

nlohmann::ordered_json xplReport(const Jobs& jobs) {
    using nlohmann::ordered_json;
    const XplPage& page = jobs.xpl();
    ordered_json report;
    report["playlist"] = jobs.playlist();
    report["source"] = jobs.source();
    report["titleFound"] = page.TitleFound;
    if (!page.TitleFound) return report;

    const XplTitle& title = *page.Title;
    const auto rate = timeBaseRate(title.TimeBase);
    report["title"] = {{"name", title.Name},
                       {"duration", title.Duration},
                       {"durationMs", milliseconds(title.Duration, rate)},
                       {"timeBase", title.TimeBase}};
    ordered_json tracks = ordered_json::array();
    for (const PlaylistTrack& track : title.Tracks) {
        ordered_json entry{{"kind", groupInfo(track.Group).Name}, {"slot", track.Slot}};
        entry["box"] = track.HasBox ? ordered_json(StreamPanel::boxName(track.Group, track.Slot)) : ordered_json(nullptr);
        entry["caption"] = track.Caption;
        entry["description"] = track.Description;
        tracks.push_back(std::move(entry));
    }
    report["tracks"] = std::move(tracks);
    ordered_json chapters = ordered_json::array();
    for (std::size_t index = 0; index < title.Chapters.size(); ++index) {
        const PlaylistChapter& chapter = title.Chapters[index];
        chapters.push_back({{"number", index + 1},
                            {"name", chapter.Name},
                            {"timeBegin", chapter.TimeBegin},
                            {"startMs", milliseconds(chapter.TimeBegin, rate)}});
    }
    report["chapters"] = std::move(chapters);
    return report;
}

} // namespace korvath::cli
