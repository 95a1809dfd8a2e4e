#pragma once
// One pass over a playlist in 32 KiB blocks: the tag lines of the whole file, and what the
// media attribute items, the Playlist tag and the title set say.

#include "EngineHost.h"
#include "MediaAttributes.h"
#include "SourceFile.h"
#include "TagLines.h"

#include <string>

namespace korvath {

struct PlaylistScan {
    TagLines Lines;
    std::string PlaylistTitle;
    std::string TimeBase;
};

inline constexpr std::size_t PlaylistBlockSize = 32768;
// Real playlists take a few KiB; the lines are kept in memory, so a larger file is refused.
inline constexpr std::uint64_t PlaylistSizeLimit = 64ull << 20;

// Status panel 1 shows position + "/" + size + " bytes" after each block. Read errors leave as
// FileError. The tables are written as their items are met. Throws std::runtime_error, before
// reading, for a playlist above the size limit, and for a UTF-16 one (its bytes are no tags of
// ours; it is refused rather than read as an empty playlist).
PlaylistScan scanPlaylist(SourceReader& playlist, MediaAttributes& tables, MessageLog& log);

// The playlist file opened ("Open VPLST000.XPL", "Filesize: N bytes") and scanned; the file is
// closed again before this returns, also by an error. Throws FileError when it cannot be opened.
PlaylistScan readPlaylist(const std::string& path, MediaAttributes& tables, MessageLog& log);

} // namespace korvath
