/*
 * Turns a playlist source into its tag lines plus the playlist title and time base. The source is
 * measured first, then read block by block; the first block alone decides whether the content is
 * acceptable. Each block goes through one scanner, and the element lines it completes go straight
 * to the attribute reader, which fills the caller's tables. Since the tables are written along the
 * way, an error in a later read leaves them partly updated.
 */
#include "PlaylistScan.h"

#include "FolderPaths.h"
#include "TagScanner.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace korvath {

namespace {

// A byte-order mark, or "<" as one of two bytes, of UTF-16 in either order.
bool looksUtf16(const std::uint8_t* bytes, std::size_t size) {
    if (size < 2) return false;
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) return true;
    return (bytes[0] == '<' && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == '<');
}

// A playlist is XML: after a UTF-8 byte-order mark and white space comes its first "<". Other
// files a user may name for one are said as what they are.
void refuseUnlessXml(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (text.starts_with("DVDVIDEO-"))
        throw std::runtime_error("\"" + name + "\" is a DVD's IFO file, not an XML playlist");
    // Skips the three bytes of the mark, so that the search for white space starts behind it.
    std::size_t first = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    first = text.find_first_not_of(" \t\r\n", first);
    // Only the first block is looked at, so a file with nothing but white space there is refused
    // too.
    if (first == std::string_view::npos || text[first] != '<')
        throw std::runtime_error("\"" + name + "\" is no XML playlist: it does not begin with \"<\"");
}

} // namespace

PlaylistScan scanPlaylist(SourceReader& playlist, MediaAttributes& tables, MessageLog& log) {
    const std::uint64_t size = playlist.size();
    const std::string name = fileNamePart(playlist.path());
    if (size > PlaylistSizeLimit)
        throw std::runtime_error("\"" + name + "\" is no playlist: it holds " + std::to_string(size) +
                                 " bytes, and a playlist is at most " + std::to_string(PlaylistSizeLimit >> 20) + " MiB");
    TagScanner scanner;
    MediaAttributeReader items(tables, log);
    std::array<std::uint8_t, PlaylistBlockSize> block;
    std::uint64_t position = 0;
    std::size_t linesRead = 0;
    // An empty file never enters the loop, so it meets neither format check and gives no lines and
    // the default time base.
    while (position < size) {
        const std::size_t got = playlist.read(block.data(), block.size());
        if (got == 0) break; // the file became shorter while it was read
        // Must come before the XML check: UTF-16 without a mark can start with the byte "<" and
        // would pass it.
        if (position == 0 && looksUtf16(block.data(), got))
            throw std::runtime_error("\"" + name + "\" is UTF-16 text, which is not read: convert it to UTF-8 "
                                     "(iconv -f UTF-16 -t UTF-8) and read that");
        if (position == 0) refuseUnlessXml(block.data(), got, name);
        position += got;
        log.slog(std::to_string(position) + "/" + std::to_string(size) + " bytes", 1);
        scanner.scan(std::span(block.data(), got));
        // linesRead lives outside the block loop, so each line is handled once, in the block that
        // completes it.
        for (; linesRead < scanner.lines().size(); ++linesRead)
            if (isElement(scanner.lines().kind(linesRead))) items.readLine(scanner.lines().text(linesRead));
    }
    return {scanner.takeLines(), items.playlistTitle(), items.timeBase()};
}

PlaylistScan readPlaylist(const std::string& path, MediaAttributes& tables, MessageLog& log) {
    SourceFile playlist(path);
    log.log("Open " + fileNamePart(path));
    log.log("Filesize: " + std::to_string(playlist.size()) + " bytes");
    return scanPlaylist(playlist, tables, log);
}

} // namespace korvath
