/*
 * Turns what the user names into paths and a title index for the job. locateDisc sorts the input
 * into a folder, a playlist or a source file and fills a DiscInput. readPlaylistSilently makes the
 * XplPage that the title functions then read, and chooseTitle gives an index into its Titles.
 * titleParts and secondaryParts look up a title's clip names in the EVO folder. Names on the disc
 * are found through entryNamed, whose empty result is treated here as "not there".
 */
#include "DiscTitles.h"

#include "Attributes.h"
#include "EntryNames.h"
#include "ChapterFile.h"
#include "DiscFolders.h"
#include "FolderPaths.h"
#include "LoneFeature.h"
#include "NativeFile.h"
#include "PlaylistScan.h"
#include "SourceFile.h"
#include "SourceNames.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace korvath {

namespace {

namespace fs = std::filesystem;

// scanPlaylist asks for a log; this one drops its lines, so listing a disc prints nothing while
// errors still arrive as exceptions.
struct QuietLog final : MessageLog {
    void log(const std::string&) override {}
    void slog(const std::string&, int) override {}
};

// Empty when either the ADV_OBJ folder or the playlist in it is missing; the early return keeps
// the second lookup from running on an empty folder name.
std::string playlistIn(const fs::path& disc) {
    const std::string advObj = entryNamed(disc, PlaylistFolderName);
    return advObj.empty() ? std::string() : entryNamed(advObj, PlaylistName);
}

std::string folderWithSeparator(const std::string& folder) { return withFolderSeparator(folder); }

} // namespace

DiscInput locateDisc(const std::string& input) {
    std::error_code error;
    fs::path path(input);
    // "disc/HVDVD_TS/" is the folder "disc/HVDVD_TS".
    while (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    // With the error_code overload a failed check gives false, so an unreadable path ends in this
    // message too and not in a filesystem_error.
    if (!fs::exists(path, error)) throw std::runtime_error("\"" + input + "\" does not exist");
    DiscInput disc;
    if (fs::is_directory(path, error)) {
        // The disc folder itself, or its HVDVD_TS folder.
        fs::path root = path;
        // Goes up one level only when the folder holds no HVDVD_TS itself and its parent holds
        // ADV_OBJ: "disc/HVDVD_TS" becomes "disc", while "disc" stays as it is.
        if (entryNamed(root, VideoFolderName).empty() && !entryNamed(root.parent_path(), PlaylistFolderName).empty()) root = root.parent_path();
        disc.Playlist = playlistIn(root);
        if (disc.Playlist.empty()) {
            // The feature is looked for in the folder the user named, not in root, which may by
            // now be its parent.
            const std::optional<LoneFeature> feature = loneFeature(path.string());
            if (!feature) throw std::runtime_error("\"" + input + "\" holds no ADV_OBJ/VPLST000.XPL: name a source file");
            disc.Source = feature->Source;
            disc.EvoFolder = folderPart(feature->Source);
            disc.Chosen = "\"" + input + "\" holds no ADV_OBJ/VPLST000.XPL: its feature is " + feature->Why;
            return disc;
        }
        const std::string evo = entryNamed(root, VideoFolderName);
        // Without an HVDVD_TS folder the EVO files are expected in the root folder itself.
        disc.EvoFolder = folderWithSeparator(evo.empty() ? root.string() : evo);
        return disc;
    }
    const std::string name = fileNamePart(input);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // The length test comes first: it keeps substr in range and means a bare ".XPL" is not taken
    // for a playlist.
    if (name.size() > 4 && (name.substr(name.size() - 4) == ".XPL" || name.substr(name.size() - 4) == ".xpl")) {
        disc.Playlist = input;
        const std::string evo = entryNamed(folder.parent_path().empty() ? fs::path("..") : folder.parent_path(), VideoFolderName);
        // A playlist with no HVDVD_TS beside its folder is taken to lie among its EVO files.
        disc.EvoFolder = folderWithSeparator(evo.empty() ? folder.string() : evo);
        return disc;
    }
    // The source is kept as the user typed it. Finding no playlist for it is no error; Playlist
    // then stays empty.
    disc.Source = input;
    disc.EvoFolder = folderPart(input);
    disc.Playlist = playlistIn(folder.parent_path().empty() ? fs::path("..") : folder.parent_path());
    return disc;
}

XplPage readPlaylistSilently(const std::string& playlist) {
    QuietLog quiet;
    XplPage page;
    SourceFile file(playlist);
    PlaylistScan scan = scanPlaylist(file, page.Tables, quiet);
    page.Lines = std::move(scan.Lines);
    // Has to follow the move of the lines: the spans it returns are line indexes into page.Lines.
    page.Titles = findTitles(page.Lines);
    page.PlaylistTitle = std::move(scan.PlaylistTitle);
    page.TimeBase = std::move(scan.TimeBase);
    return page;
}

// Keeps the order of page.Titles, so an index into the result is also an index into the page.
std::vector<XplTitle> playlistTitles(const XplPage& page) {
    std::vector<XplTitle> titles;
    for (std::size_t index = 0; index < page.Titles.size(); ++index) titles.push_back(titleSummary(page, index));
    return titles;
}

std::optional<std::int64_t> titleLengthMs(const XplTitle& title) {
    // An unknown time base gives no rate, and without a rate no duration can be turned into
    // milliseconds.
    const auto rate = timeBaseRate(title.TimeBase);
    return rate ? timeCodeMs(title.Duration, *rate) : std::nullopt;
}

std::optional<std::int64_t> titlePlaysMs(const XplPage& page, std::size_t index) {
    const XplTitle title = titleSummary(page, index);
    if (const auto ms = titleLengthMs(title)) return ms;
    const auto rate = timeBaseRate(title.TimeBase);
    if (!rate) return std::nullopt;
    std::optional<std::int64_t> end;
    const TitleSpan& span = page.Titles.at(index);
    for (std::size_t line = span.First; line < span.End; ++line) {
        const auto timeEnd = attribute(page.Lines.text(line), "titleTimeEnd");
        const auto ms = timeEnd ? timeCodeMs(*timeEnd, *rate) : std::nullopt;
        // Takes the latest end, not the last one read, as elements need not be ordered by end:
        // 90000, 120000 and 60000 ms give 120000.
        if (ms && (!end || *ms > *end)) end = ms;
    }
    return end;
}

std::string baseAsPlaylistSpells(const XplPage& page, const std::string& base) {
    // The name as written first: a playlist may hold both spellings.
    std::optional<std::string> spelled;
    for (std::size_t line = 0; line < page.Lines.size(); ++line) {
        const auto src = attribute(page.Lines.text(line), "src");
        if (!src) continue;
        const std::string clip = srcBaseName(*src);
        if (clip == base) return base;
        // Only remembered, because an exact match may still follow: for "feature_1", the clips
        // "FEATURE_1" and then "feature_1" give "feature_1".
        if (!spelled && upperAscii(clip) == upperAscii(base)) spelled = clip;
    }
    return spelled.value_or(base);
}

std::size_t chooseTitle(const XplPage& page, std::optional<std::size_t> asked, const std::string& sourceBase) {
    if (page.Titles.empty()) throw std::runtime_error("the playlist has no title");
    if (asked) {
        // Must run before the subtraction below, where an unsigned 0 would wrap round to a huge
        // index.
        if (*asked < 1 || *asked > page.Titles.size())
            throw std::runtime_error("the playlist has " + std::to_string(page.Titles.size()) + " titles: there is no title " +
                                     std::to_string(*asked));
        return *asked - 1;
    }
    // A source that no title plays is an error; falling back to the longest title would make a
    // file the user did not name.
    if (!sourceBase.empty()) {
        if (const auto playing = titlePlaying(page.Lines, page.Titles, sourceBase)) return *playing;
        throw std::runtime_error("no title of the playlist plays \"" + sourceBase + "\"");
    }
    std::size_t longest = 0;
    // Below any length counted here, so a first title of unknown length, counted as 0, is still
    // taken. The strict comparison keeps the first of equals: unknown, 5000 and 5000 ms choose
    // index 1.
    std::int64_t longestMs = -1;
    for (std::size_t index = 0; index < page.Titles.size(); ++index) {
        const std::int64_t ms = titleLengthMs(titleSummary(page, index)).value_or(0);
        if (ms > longestMs) {
            longest = index;
            longestMs = ms;
        }
    }
    return longest;
}

// Finds every path before it makes any part, so a missing file throws first. An empty EVO folder
// means the current one.
std::vector<SourcePart> titleParts(const std::vector<std::string>& files, const std::string& evoFolder) {
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        const std::string path = entryNamed(evoFolder.empty() ? fs::path(".") : fs::path(evoFolder), file);
        if (path.empty()) throw std::runtime_error("the title plays " + file + ", which is not in \"" + evoFolder + "\"");
        paths.push_back(path);
    }
    std::vector<SourcePart> parts;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The demux run goes on into the second part as spelled like the first; a title that plays
        // them one after the other is that one run.
        const bool pair = i + 1 < paths.size() && namesFirstOfPair(fileNamePart(paths[i])) &&
                          secondPartPath(paths[i]) == paths[i + 1];
        // FEATURE_1.EVO, FEATURE_2.EVO and EXTRA.EVO give two parts: FEATURE_1.EVO with Continues
        // set, and EXTRA.EVO. The second file of a pair is skipped below, or it would be demuxed
        // twice.
        parts.push_back({paths[i], pair});
        if (pair) ++i;
    }
    return parts;
}

// Unlike titleParts it does not throw for a missing file: a secondary clip is extra, so the title
// is made without it and the note tells why.
std::vector<SecondaryPart> secondaryParts(const XplTitle& title, const std::string& evoFolder, std::vector<std::string>& notes) {
    std::vector<SecondaryPart> parts;
    const auto rate = timeBaseRate(title.TimeBase);
    for (const SecondaryClip& clip : title.SecondaryClips) {
        const std::string path = entryNamed(evoFolder.empty() ? fs::path(".") : fs::path(evoFolder), clip.File);
        const std::string which = "The secondary clip " + clip.File;
        if (path.empty()) {
            notes.push_back(which + " is not in \"" + evoFolder + "\": it is left out");
            continue;
        }
        // When the time base has no rate, every clip that was found ends in the note below.
        const auto begin = rate ? timeCodeMs(clip.TimeBegin, *rate) : std::nullopt;
        if (!begin) {
            notes.push_back(which + " begins at \"" + clip.TimeBegin + "\", which is no time code HH:MM:SS:FF at " +
                            title.TimeBase + ": it is left out");
            continue;
        }
        parts.push_back({path, *begin, clip});
    }
    for (const OtherClip& other : title.OtherClips)
        notes.push_back(other.Element + " " + other.Src + " is no audio or video of an EVO: it is left out");
    return parts;
}

std::vector<std::string> titleSetParts(const std::string& source) {
    const std::string name = fileNamePart(source);
    // VTS_nn_k.VOB with k from 1 to 9.
    const auto isPart = [](const std::string& n) {
        // "VTS_01_1.VOB" has 12 characters; the check must come first because the fixed positions
        // 4 to 7 are read next.
        if (n.size() != 12) return false;
        const std::string upper = upperCase(n);
        return upper.starts_with("VTS_") && std::isdigit(static_cast<unsigned char>(upper[4])) &&
               std::isdigit(static_cast<unsigned char>(upper[5])) && upper[6] == '_' && upper[7] >= '1' && upper[7] <= '9' &&
               upper.ends_with(".VOB");
    };
    std::vector<std::string> parts{source};
    // Only part 1 opens a run: VTS_01_3.VOB is returned alone, even when VTS_01_4.VOB exists.
    if (!isPart(name) || name[7] != '1') return parts;
    const std::string folder = folderPart(source);
    for (char k = '2'; k <= '9'; ++k) {
        std::string next = name;
        next[7] = k;
        // Stops at the first gap: with parts 1, 2 and 4 on the disc, the result is 1 and 2.
        if (!fileExists(folder + next)) break;
        parts.push_back(folder + next);
    }
    return parts;
}

} // namespace korvath
