#pragma once
// The Dolby analyser: confirms two consecutive sync frames in a stream's first chunk and
// reports the first frame's header as Dolby Digital or Dolby Digital Plus.

#include "EngineHost.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvath {

struct DolbyDetails {
    bool Plus = false;       // bsid 11 to 16: Dolby Digital Plus
    int FrameSize = 0;       // bytes, Dolby Digital Plus only
    int Blocks = 0;          // audio blocks per frame, Dolby Digital Plus only
    std::uint32_t BitRate = 0;
    int SampleRate = 0;
    int Acmod = 0;
    const char* Mode = "";   // channel-mode name of acmod
    int Bsid = 0;
    int Bsmod = 0;           // Dolby Digital only
    int LfeOn = 0;           // Dolby Digital Plus only
};

// Logs "no sync" lines and at most one report for the chunk; details is set when the report
// was logged.
void DolbyInfo(const std::uint8_t* chunk, std::size_t length, int slot, MessageLog& log,
               std::optional<DolbyDetails>& details);

} // namespace korvath
