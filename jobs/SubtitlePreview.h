#pragma once
// The first subtitles of one subpicture stream, decoded by the converter's own code, for a look
// at which stream is which language ("Preview..." on the Subpicture page).

#include "SubpictureUnit.h"
#include "Ticks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct PreviewSubtitle {
    SubpictureImage Image;
    std::uint32_t Pts = 0;      // the unit's time stamp
    std::uint32_t Start = 0;    // on video stream 0's time line when timeBase is given
    std::optional<std::uint32_t> Stop;
};

// Reads source from its start until count subtitles of the stream in subpicture slot (0-15) are
// decoded, or the file ends. Units that cannot be decoded are passed over. Throws FileError
// when the source cannot be read.
std::vector<PreviewSubtitle> previewSubtitles(const std::string& source, int slot, std::size_t count,
                                              std::optional<Pts32> timeBase);

} // namespace korvath
