/*
 * Turns a DVD title into the page form that a playlist's title uses, and a whole disc into the
 * memo's lines. dvdPageTitle passes each audio and subtitle track through its own helper, both
 * built on trackOf, and puts the result in the track list and its caption in the tree. dvdPageText
 * works apart from that, from the disc's title list alone.
 */
#include "DvdPage.h"

#include "ClockText.h"
#include "DvdBoxes.h"
#include "DvdChains.h"
#include "DvdListing.h"
#include "DvdStreams.h"
#include "FolderPaths.h"

#include <algorithm>

namespace korvath {

namespace {

// "00:01:02.345", as the chapter file writes times.
std::string timeText(Ticks time) { return clockText(time.wholeMs()); }

// "DD.stream.01.de.Commentary": the box's name, the language (even "und") and the kind.
PlaylistTrack trackOf(const disc::DvdBox& box, const std::string& language) {
    // The empty fourth value is the Description, which audioTrack and subtitleTrack fill in
    // afterwards.
    return {box.Group, box.Slot, box.Name + "." + language, {}, language, true};
}

PlaylistTrack audioTrack(const disc::DvdAudioTrack& track) {
    PlaylistTrack out = trackOf(disc::dvdAudioBox(track), track.Language);
    if (track.Kind == disc::DvdTrackKind::Commentary) out.Caption += ".Commentary";
    if (track.Kind == disc::DvdTrackKind::VisuallyImpaired) out.Caption += ".VisuallyImpaired";
    out.Description = track.Language + " " + disc::audioFormatName(track.Format) + " " + std::to_string(track.Channels) + "ch";
    return out;
}

PlaylistTrack subtitleTrack(const disc::DvdSubtitleTrack& track) {
    PlaylistTrack out = trackOf(disc::dvdSubtitleBox(track), track.Language);
    // Forced and Commentary are separate flags, so a track with both ends in ".Forced.Commentary";
    // an audio track has one Kind and gets at most one suffix.
    if (track.Forced) out.Caption += ".Forced";
    if (track.Commentary) out.Caption += ".Commentary";
    out.Description = track.Language;
    return out;
}

} // namespace

XplTitle dvdPageTitle(const disc::DvdTitle& title) {
    XplTitle page;
    page.Number = static_cast<std::size_t>(title.Number);
    page.Name = disc::dvdTitleName(title);
    page.Duration = timeText(title.Duration);
    // Files holds each name once, in order of first use: ranges in VTS_01_1.VOB, VTS_01_2.VOB and
    // VTS_01_1.VOB again give two entries. Folders are dropped before the comparison.
    for (const disc::DvdCell& cell : disc::cellsOfAngle(title))
        for (const SourceRange& range : cell.Ranges)
            if (const std::string file = fileNamePart(range.Path); std::find(page.Files.begin(), page.Files.end(), file) == page.Files.end())
                page.Files.push_back(file);
    page.Tree = emptyTitleTree();
    // These values index page.Tree, so their order must match the branches emptyTitleTree() makes.
    enum Branch { Info, Video, Audio, Subtitle, Chapter };
    page.Tree[Info].Items = {"Name: " + page.Name, "Duration: " + page.Duration,
                             "Title set " + std::to_string(title.TitleSet) + ", " + std::to_string(title.Angles) +
                                 (title.Angles == 1 ? " angle" : " angles")};
    const char* standard = title.Standard == disc::DvdVideoStandard::Ntsc ? "NTSC" : "PAL";
    const disc::DvdBox box = disc::dvdVideoBox();
    PlaylistTrack video{box.Group, box.Slot, box.Name, std::string(standard) + (title.Wide ? " 16:9" : " 4:3"), {}, true};
    // The tree line is built first, because the next line moves the track's strings away.
    page.Tree[Video].Items.push_back(video.Caption + " (" + video.Description + ")");
    page.Tracks.push_back(std::move(video));
    for (const disc::DvdAudioTrack& track : title.Audio) {
        page.Tracks.push_back(audioTrack(track));
        page.Tree[Audio].Items.push_back(page.Tracks.back().Caption);
    }
    for (const disc::DvdSubtitleTrack& track : title.Subtitles) {
        page.Tracks.push_back(subtitleTrack(track));
        page.Tree[Subtitle].Items.push_back(page.Tracks.back().Caption);
    }
    for (const disc::DvdChapter& chapter : title.Chapters) {
        const std::string start = timeText(chapter.Start);
        // The start is kept as text and as whole milliseconds.
        page.Chapters.push_back({start, disc::dvdChapterName(chapter), chapter.Start.wholeMs()});
        page.Tree[Chapter].Items.push_back(start + ": " + disc::dvdChapterName(chapter));
    }
    return page;
}

std::vector<std::string> dvdPageText(const disc::DvdDisc& disc, std::size_t read) {
    std::vector<std::string> lines{"DVD: " + std::to_string(disc.Titles.size()) + (disc.Titles.size() == 1 ? " title" : " titles")};
    // `read` is a position in Titles counted from 0, not a title number; one past the end marks no
    // line.
    for (std::size_t index = 0; index < disc.Titles.size(); ++index)
        lines.push_back((index == read ? "* " : "  ") + disc::dvdTitleLine(disc.Titles[index]));
    return lines;
}

} // namespace korvath
