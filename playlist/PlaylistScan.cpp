#include "PlaylistScan.h"

#include "TagScanner.h"

#include <array>

namespace korvath {

PlaylistScan scanPlaylist(SourceReader& playlist, MediaAttributes& tables, MessageLog& log) {
    const std::uint64_t size = playlist.size();
    TagScanner scanner;
    MediaAttributeReader items(tables, log);
    std::array<std::uint8_t, PlaylistBlockSize> block;
    std::uint64_t position = 0;
    std::size_t linesRead = 0;
    while (position < size) {
        const std::size_t got = playlist.read(block.data(), block.size());
        if (got == 0) break; // the file became shorter while it was read
        position += got;
        log.slog(std::to_string(position) + "/" + std::to_string(size) + " bytes", 1);
        scanner.scan(std::span(block.data(), got));
        for (; linesRead < scanner.lines().size(); ++linesRead) items.readLine(scanner.lines()[linesRead]);
    }
    return {scanner.takeLines(), items.playlistTitle(), items.timeBase()};
}

} // namespace korvath
