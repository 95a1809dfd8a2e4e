#include "SourceFile.h"

#include <algorithm>

namespace korvath {

SourceFile::SourceFile(std::string path) : SourceFile(SourceRange::wholeFile(std::move(path))) {}

// A range beyond the file's end reads nothing; one that runs past it, to the end.
SourceFile::SourceFile(const SourceRange& range)
    : File(NativeFile::openForReading(range.Path)), Opened(File.identity()) {
    const std::uint64_t first = std::min(range.First, File.size());
    Size = std::min(range.Bytes.value_or(File.size()), File.size() - first);
    Left = Size;
    if (first > 0) File.seek(first);
}

bool SourceFile::replaced() const {
    const std::optional<FileIdentity> now = fileIdentity(File.path());
    return Opened && now && *now != *Opened;
}

std::size_t SourceFile::read(std::uint8_t* buffer, std::size_t n) {
    const std::size_t got = File.read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(n, Left)));
    Left -= got;
    return got;
}

} // namespace korvath
