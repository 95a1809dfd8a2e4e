#include "SourceFile.h"

namespace korvath {

SourceFile::SourceFile(std::string path) : File(NativeFile::openForReading(path)), Opened(File.identity()) {}

bool SourceFile::replaced() const {
    const std::optional<FileIdentity> now = fileIdentity(File.path());
    return Opened && now && *now != *Opened;
}

std::size_t SourceFile::read(std::uint8_t* buffer, std::size_t n) {
    return File.read(buffer, n);
}

} // namespace korvath
