#pragma once
// One pass over a playlist in 32 KiB blocks: the tag lines of the whole file, and what the
// media attribute items, the Playlist tag and the title set say.

#include "EngineHost.h"
#include "MediaAttributes.h"
#include "SourceFile.h"

#include <string>
#include <vector>

namespace korvath {

struct PlaylistScan {
    std::vector<std::string> Lines;
    std::string PlaylistTitle;
    std::string TimeBase;
};

inline constexpr std::size_t PlaylistBlockSize = 32768;

// Status panel 1 shows position + "/" + size + " bytes" after each block. Read errors leave as
// FileError. The tables are written as their items are met.
PlaylistScan scanPlaylist(SourceReader& playlist, MediaAttributes& tables, MessageLog& log);

} // namespace korvath
