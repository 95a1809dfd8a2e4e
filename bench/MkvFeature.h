#pragma once
// A feature mkvmerge can mux, for the `korvath-cli mkv` row: a short real clip (H.264 1920x1080
// at about 25 Mbit/s, E-AC-3 5.1, AC-3 5.1, LPCM stereo, a 2-bit and an 8-bit subpicture) encoded
// once by ffmpeg, packed into EVO packs once, and written again and again with its time stamps
// moved on by the clip's length. The clip is 1.92 s: 48 frames at 25 fps and 60 Dolby frames
// of 1536 samples, so the video and audio of every copy join without a gap. The audio streams
// take slots 0, 1 and 2, as a disc's languages do.

#include <cstdint>
#include <string>

namespace korvath::bench {

struct MkvFeature {
    std::string Path;
    std::uint64_t Bytes = 0;
};

// The feature of about sizeMiB (whole clips, at least one) in folder, named after the size; an
// existing one of that name is reused. Throws std::runtime_error when ffmpeg is missing or
// fails, or the file cannot be written.
MkvFeature prepareMkvFeature(const std::string& folder, std::uint64_t sizeMiB);

} // namespace korvath::bench
