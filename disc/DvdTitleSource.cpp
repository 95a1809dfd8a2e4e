/*
 * Gathers what a run needs to read and name one title. The title's cells for the chosen angle are
 * walked once, in play order, to build the byte ranges, the file list, the total duration and the
 * time line starts together. Tracks then get their box, file suffix and readable name from the
 * helpers above, and chapters follow. Remarks for the log are collected along the way, with the
 * title's own notes last.
 */
#include "DvdTitleSource.h"

#include "DvdBoxes.h"
#include "DvdChains.h"
#include "DvdFolder.h"
#include "DvdListing.h"
#include "DvdStreams.h"
#include "FolderPaths.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace korvath::disc {

namespace {

struct LanguageEntry {
    std::string_view Code, Name;
};

// The languages discs are mostly authored in; any other is named by its code.
constexpr LanguageEntry Languages[] = {
    {"ar", "Arabic"},   {"bg", "Bulgarian"}, {"ca", "Catalan"},  {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},   {"el", "Greek"},     {"en", "English"},  {"es", "Spanish"},    {"et", "Estonian"},
    {"fi", "Finnish"},  {"fr", "French"},    {"he", "Hebrew"},   {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"}, {"is", "Icelandic"}, {"it", "Italian"}, {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"}, {"nl", "Dutch"},    {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sr", "Serbian"},  {"sv", "Swedish"},   {"th", "Thai"},     {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"zh", "Chinese"},
};

// "English" or, without a language, "Audio 2".
std::string languageOrNumber(const std::string& code, const char* kind, int number) {
    // "und" is the mark dvdLanguage leaves for a missing language, so the track number has to tell
    // such tracks apart.
    if (code == "und") return std::string(kind) + " " + std::to_string(number);
    const std::string name = languageName(code);
    return name.empty() ? code : name;
}

// "2.0", "5.1": six channels or more hold one low-frequency channel.
std::string layout(int channels) {
    // The low-frequency channel is taken out of the count: 6 channels give "5.1", while 5 give
    // "5.0".
    const int low = channels >= 6 ? 1 : 0;
    return std::to_string(channels - low) + "." + std::to_string(low);
}

// "DD.stream.00.en": the box's name and the track's language, if it has one.
PlaylistTrack trackOf(const DvdBox& box, const std::string& language, std::string name) {
    return {box.Group, box.Slot, box.Name + (language == "und" ? "" : "." + language), std::move(name), language, true};
}

// Keeps the order of first use. Several cells usually lie in the same VOB, which must be listed
// once.
void addFile(std::vector<std::string>& files, const std::string& path) {
    for (const std::string& known : files)
        if (known == path) return;
    files.push_back(path);
}

} // namespace

std::string languageName(const std::string& code) {
    for (const LanguageEntry& entry : Languages)
        if (entry.Code == code) return std::string(entry.Name);
    return {};
}

std::string dvdAudioName(const DvdAudioTrack& track) {
    std::string name = languageOrNumber(track.Language, "Audio", track.Number);
    if (track.Kind == DvdTrackKind::Commentary) name += ", commentary";
    if (track.Kind == DvdTrackKind::VisuallyImpaired) name += ", visually impaired";
    return name + " (" + audioFormatName(track.Format) + " " + layout(track.Channels) + ")";
}

std::string dvdSubtitleName(const DvdSubtitleTrack& track) {
    std::string name = languageOrNumber(track.Language, "Subtitle", track.Number);
    if (track.Forced) name += ", forced";
    if (track.Commentary) name += ", commentary";
    return name + " (VobSub)";
}

std::string dvdDiscName(const DvdDisc& disc) {
    std::filesystem::path folder(disc.VideoTsFolder);
    // Made absolute first, since a relative "VIDEO_TS/" has no parent folder to take a name from.
    folder = std::filesystem::absolute(folder).lexically_normal();
    // "/media/DISC/VIDEO_TS/" has an empty last part, so its parent_path is still VIDEO_TS.
    // Without this step the name would come out as "VIDEO_TS" and not "DISC".
    if (!folder.has_filename()) folder = folder.parent_path(); // the separator at its end
    const std::string name = folder.parent_path().filename().string();
    // A VIDEO_TS folder directly under the root has no named parent and falls back to "DVD".
    return name.empty() || name == "." || name == ".." ? "DVD" : name;
}

DvdTitleSource dvdTitleSource(const DvdDisc& disc, std::size_t index, int angle) {
    // The index counts from 0 and the message from 1: index 2 is reported as title 3.
    if (index >= disc.Titles.size()) throw std::runtime_error("the DVD has no title " + std::to_string(index + 1));
    const DvdTitle& title = disc.Titles[index];
    // A title with a Problem is refused before its cells or tracks are used, with the stored text
    // as the error.
    if (!title.Problem.empty()) throw std::runtime_error(title.Problem);
    DvdTitleSource source;
    source.Number = title.Number;
    source.Angle = angle;
    source.FileBase = dvdDiscName(disc) + " - " + dvdTitleName(title);
    source.Palette = title.Palette;
    const std::vector<DvdCell> cells = cellsOfAngle(title, angle);
    // The loop must go by reference, because the first cell is recognised by its address.
    for (const DvdCell& cell : cells) {
        // Must run before this cell's duration is added, so that the value is where the cell
        // begins. After cells of 10 s and 20 s, a third that starts a new time line is recorded at
        // 30 s.
        if (cell.NewTimeLine && &cell != &cells.front()) source.TimeLineStarts.push_back(source.Duration);
        source.Duration += cell.Duration;
        for (const SourceRange& range : cell.Ranges) {
            source.Ranges.push_back(range);
            addFile(source.Files, range.Path);
        }
        if (cell.NewTimeLine)
            source.Notes.push_back(dvdTitleName(title) + ": cell " + std::to_string(cell.Number) + " of chain " +
                                   std::to_string(cell.Chain) + " starts a new time line (VOB id " + std::to_string(cell.VobId) +
                                   (cell.Seamless ? "" : ", not seamless") + "); its streams are joined to the cell before");
    }
    const DvdFolder folder = DvdFolder::locate(disc.VideoTsFolder);
    // The IFO files come after the VOBs, under the path found on disc; one that is not found is
    // left out of the list without an error.
    for (const std::string& ifo : {std::string("VIDEO_TS.IFO"), titleSetFileName(title.TitleSet, 0, "IFO")})
        if (const auto path = folder.file(ifo)) addFile(source.Files, *path);

    // A reference into the result: the tracks and chapters added below go straight into
    // source.Title.
    XplTitle& named = source.Title;
    named.Number = static_cast<std::size_t>(title.Number);
    named.Name = source.FileBase;
    const DvdBox video = dvdVideoBox();
    // Video is the first track and carries no language.
    named.Tracks.push_back({video.Group, video.Slot, video.Name, std::string("MPEG-2 ") + (title.Wide ? "16:9" : "4:3"), "", true});
    for (const DvdAudioTrack& track : title.Audio)
        named.Tracks.push_back(trackOf(dvdAudioBox(track), track.Language, dvdAudioName(track)));
    for (const DvdSubtitleTrack& track : title.Subtitles) {
        named.Tracks.push_back(trackOf(dvdSubtitleBox(track), track.Language, dvdSubtitleName(track)));
        // A 4:3 picture has one shape: the chain's other fields for it mean nothing.
        if (std::string line = otherShapesLine(track); title.Wide && !line.empty()) source.Notes.push_back(std::move(line));
    }
    // Chapter starts are handed on in whole milliseconds, not in ticks.
    for (const DvdChapter& chapter : title.Chapters)
        named.Chapters.push_back({"", dvdChapterName(chapter), chapter.Start.wholeMs()});
    source.Notes.insert(source.Notes.end(), title.Notes.begin(), title.Notes.end());
    return source;
}

} // namespace korvath::disc
