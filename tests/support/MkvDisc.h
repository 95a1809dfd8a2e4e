#pragma once
// A small HD DVD disc folder for the Matroska job, from streams ffmpeg encodes: a feature split
// over FEATURE_1.EVO and FEATURE_2.EVO with H.264, E-AC-3, TrueHD, DTS and LPCM (each audio
// stream with its own delay against the video), a 2-bit and an 8-bit subpicture stream, and a
// playlist with a short title and the feature (named tracks, languages, a commentary, an
// original and an SDH track, two chapters, one name not ASCII).

#include "EncodedStreams.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvath::test {

inline constexpr std::uint64_t TicksPerMs = 90;

// The audio streams' delays against the video, in milliseconds.
struct MkvDiscDelays {
    int Eac3 = 0, TrueHd = 40, Dts = 120, Lpcm = 64;
};

// Writes DISC/HVDVD_TS/FEATURE_1.EVO, FEATURE_2.EVO and DISC/ADV_OBJ/VPLST000.XPL; returns disc.
// With `highSlots`, the feature also holds subpictures in slots 31 (8-bit, met first) and 16
// (2-bit); the playlist names the one of slot 31 ("Deutsch SDH", German), not that of slot 16.
std::filesystem::path writeMkvDisc(const std::filesystem::path& disc, bool highSlots = false);

// The same with the second file's time stamps JoinGap (whole frames) after the first file's end,
// the playlist placing its clip and chapter there.
struct MkvDiscForm {
    bool HighSlots = false;
    Ticks JoinGap;
};
std::filesystem::path writeMkvDisc(const std::filesystem::path& disc, const MkvDiscForm& form);

// A disc of one title whose EVO files each hold 1.6 s of H.264 and E-AC-3, their time stamps
// running on from one file into the next, with every text and name of the disc as given: the
// folder and file names in any letter case, the title's name, the audio track's description and
// langcode, the chapters. Cut: the file of that index keeps only that share of its bytes.
struct HdTitleDisc {
    std::vector<std::string> Files{"FEATURE_1.EVO", "FEATURE_2.EVO", "OTHER.EVO"};
    std::string VideoFolder = "HVDVD_TS";
    std::string PlaylistFolder = "ADV_OBJ";
    std::string PlaylistName = "VPLST000.XPL"; // empty: no playlist
    std::string Name = "Feature";
    std::string Description = "English";
    std::string Langcode = "en:01";
    std::vector<std::string> Chapters{"00:00:00:00"}; // titleTimeBegin at 25fps
    std::optional<std::pair<std::size_t, double>> Cut;
};
inline constexpr double HdTitlePartSeconds = 1.6;

// Writes the disc into `disc`; returns it.
std::filesystem::path writeHdTitleDisc(const std::filesystem::path& disc, const HdTitleDisc& form);

// The feature's secondary clips: COMMENT.EVO (MPEG-2 picture in picture and an AC-3 commentary,
// AudioMs after the EVO's first time stamp) from BeginMs on the title's time line, and GONE.EVO,
// which the disc lacks; and an ApplicationSegment.
struct SecondaryClipTimes {
    int BeginMs = 600; // titleTimeBegin 00:00:00:15 at 25 frames a second
    int AudioMs = 200;
};

// Adds those to a disc of writeMkvDisc: COMMENT.EVO, and the elements to the feature's playlist.
void addSecondaryClips(const std::filesystem::path& disc);

// Where the streams that not every part holds begin, against their part's video.
struct LaterStreamTimes {
    int CommentaryMs = 200; // AC-3 0x82, in parts 2 and 3
    int SubtitleMs = 500;   // subpicture 0x20, in part 2 alone
    int DtsMs = 80;         // DTS 0x89, in every part (or, with `later`, parts 1 and 3)
};

// Writes FOLDER/VTS_01_1.VOB to VTS_01_3.VOB, a DVD title set whose time stamps run on from one
// part into the next: MPEG-2, AC-3 and DTS (80 ms late) in each; returns the first part. With
// `later`, streams come and go: a second AC-3 stream begins in part 2, a subpicture stream is in
// part 2 alone, and the DTS stream is missing from part 2 (see LaterStreamTimes).
std::filesystem::path writeDvdTitleSet(const std::filesystem::path& folder, bool later = false);

// Writes FOLDER/VTS_01_1.VOB and VTS_01_2.VOB: a film flagged for 3:2 pulldown (EncodedStreams::Film)
// in each, one AC-3 sound over both (each part holding the frames that begin in it), a second
// AC-3 stream in part 2 alone, the time stamps running on from one part into the next; returns
// the first part.
inline constexpr Ticks FilmPartTicks{150150}; // 40 frames shown as 100 fields at 60000/1001
std::filesystem::path writeFilmTitleSet(const std::filesystem::path& folder);

// Writes FOLDER/VTS_01_1.VOB and VTS_01_2.VOB, each on a time line of its own (as a title set's
// VOBs of two encodes are): MPEG-2 and AC-3 that starts LeadMs before it and lasts longer than it,
// its frames that begin before LongerMs after the video's end; returns the first part.
struct EarlyAudioTimes {
    int LeadMs = 5;
    int LongerMs = 20; // a frame more than the video's 1.6 s
};
std::filesystem::path writeEarlyAudioTitleSet(const std::filesystem::path& folder);

} // namespace korvath::test
