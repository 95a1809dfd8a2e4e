/*
 * Replaces the palette line in each .idx file that a run's outputs list. Each index is read whole,
 * changed as text in memory and written back under its own path.
 */
#include "VobSubPalette.h"

#include "NativeFile.h"
#include "VobSubWriter.h"

#include <vector>

namespace korvath::mkv {

namespace {

std::string readAll(const std::string& path) {
    NativeFile file = NativeFile::openForReading(path);
    std::string text;
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (const std::size_t n = file.read(buffer.data(), buffer.size())) text.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    return text;
}

} // namespace

std::string withPalette(const std::string& indexText, const std::array<Rgba, 16>& colours) {
    const std::string key = "palette: ";
    // The key counts only at the start of a line, so the same words further along a line are not
    // matched.
    std::size_t at = indexText.starts_with(key) ? 0 : indexText.find("\n" + key);
    if (at == std::string::npos) return indexText;
    if (at > 0) ++at;
    // The old line's newline stays in the tail; a last line without one has no tail.
    const std::size_t end = indexText.find('\n', at);
    return indexText.substr(0, at) + vobSubPaletteLine(colours) + (end == std::string::npos ? "" : indexText.substr(end));
}

std::size_t paletteIntoIndexes(const RunSummary& run, const std::array<Rgba, 16>& colours) {
    std::size_t rewritten = 0;
    for (const WrittenOutput& output : run.Outputs)
        for (const WrittenOutput& file : output.Files) {
            if (!file.Path.ends_with(".idx")) continue;
            // The old text must be fully in memory before the same path is opened for writing.
            const std::string text = withPalette(readAll(file.Path), colours);
            NativeFile written = NativeFile::createForWriting(file.Path);
            const WritePiece piece{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
            written.write({&piece, 1});
            written.close();
            // An index without a palette line is written back unchanged and still counted.
            ++rewritten;
        }
    return rewritten;
}

} // namespace korvath::mkv
