#pragma once
// Where the job's streams come from: a disc folder (its ADV_OBJ/VPLST000.XPL and HVDVD_TS), the
// playlist itself, or one source file (with the playlist of its disc when there is one). And
// which title of the playlist is made into the file: the one asked for, the one that plays the
// source, or the longest.

#include "XplPage.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct DiscInput {
    std::string Playlist;  // VPLST000.XPL; empty: none found
    std::string EvoFolder; // the folder of the title's EVO files, with its separator
    std::string Source;    // the source named by the user (or a folder's feature); empty for a folder or a playlist
    std::string Chosen;    // a folder without a playlist: which of its files is the feature, and why
};

// A folder may be given with a trailing separator, and its folders and files be named in any
// letter case. A folder without a playlist gives its feature (see LoneFeature). Throws
// std::runtime_error when the input does not exist, or is a folder with neither.
DiscInput locateDisc(const std::string& input);

// The playlist's lines and titles, read without a log. Throws FileError or std::runtime_error
// as the playlist reader does.
XplPage readPlaylistSilently(const std::string& playlist);

// Every title of the page, as --list shows them.
std::vector<XplTitle> playlistTitles(const XplPage& page);

// A title's length in milliseconds; nullopt when its duration is no time code of its time base.
std::optional<std::int64_t> titleLengthMs(const XplTitle& title);

// How long title `index` (from 0) plays, in milliseconds: its titleDuration, else where its last
// clip ends (the latest titleTimeEnd of its elements); nullopt when neither is a time code of the
// time base. A value of the title, whatever source it is read for.
std::optional<std::int64_t> titlePlaysMs(const XplPage& page, std::size_t index);

// The source's base name as the playlist's clips spell it: a disc copied with lower-case names
// ("feature_1") finds the title of "FEATURE_1". The base as given when no clip names it so.
std::string baseAsPlaylistSpells(const XplPage& page, const std::string& base);

// The index (from 0) of the title the job makes: `asked` (from 1) when given (std::runtime_error
// when the playlist has no such title), else the first that plays the source's base name,
// else the longest (the first of equals).
std::size_t chooseTitle(const XplPage& page, std::optional<std::size_t> asked, const std::string& sourceBase);

// A file the job demuxes on its own, and whether the demux run may go on from it into its second
// part (FEATURE_1.EVO into FEATURE_2.EVO) as a demux does.
struct SourcePart {
    std::string Path;
    bool Continues = false;
};

// The files a title plays (as its clips name them, in the playlist's order), found in the EVO
// folder in any letter case: a FEATURE_1.EVO that the title plays on into its FEATURE_2.EVO is one
// part continued into the second; every other file is a part of its own. Throws
// std::runtime_error naming a file the folder lacks.
std::vector<SourcePart> titleParts(const std::vector<std::string>& files, const std::string& evoFolder);

// A secondary clip of the title whose EVO the folder holds, and where it plays.
struct SecondaryPart {
    std::string Path;
    std::int64_t BeginMs = 0; // its titleTimeBegin, from the title's start
    SecondaryClip Clip;
};

// The title's secondary clips found in the EVO folder (any letter case). Each one the folder
// lacks or whose titleTimeBegin is no time code of the title's time base, and each of the title's
// other clips (an ApplicationSegment ...), is left out with a line in `notes`.
std::vector<SecondaryPart> secondaryParts(const XplTitle& title, const std::string& evoFolder, std::vector<std::string>& notes);

// The parts of a DVD title set in order: VTS_01_1.VOB, VTS_01_2.VOB ... as long as they exist
// (any letter case, spelled as the first); a source of another name is one part.
std::vector<std::string> titleSetParts(const std::string& source);

} // namespace korvath
