#pragma once
// The Dolby analyser: confirms two consecutive sync frames in a stream's first chunk and
// reports the first frame's header as Dolby Digital or Dolby Digital Plus.

#include "EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

// The header of the confirmed frame. Every field is taken from every header, whatever its
// kind; the report shows those that count for the kind.
struct DolbyDetails {
    bool Plus = false;       // bsid 11 to 16: Dolby Digital Plus
    int FrameSize = 0;       // bytes from one sync word to the next; reported for Dolby Digital Plus
    int Blocks = 0;          // audio blocks per frame (numblkscod); reported for Dolby Digital Plus
    std::uint32_t BitRate = 0; // bits per second, from the table or, for Dolby Digital Plus, computed
    int SampleRate = 0;      // Hz
    int Acmod = 0;
    const char* Mode = "";   // channel-mode name of acmod
    int Bsid = 0;
    int Bsmod = 0;           // reported for Dolby Digital
    int LfeOn = 0;           // reported for Dolby Digital Plus
};

// Logs "no sync" lines and at most one report for the chunk; details is set when the report
// was logged and cleared otherwise. Reads only the chunk.
void DolbyInfo(const std::uint8_t* chunk, std::size_t length, int slot, MessageLog& log,
               std::optional<DolbyDetails>& details);

} // namespace korvath
