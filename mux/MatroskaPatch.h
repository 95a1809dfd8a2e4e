#pragma once
// Changes to a written Matroska file that libavformat's muxer has no option for, made in place
// without changing its size.

#include <cstdint>
#include <string>

namespace korvath::mux {

// libavformat names every chapter display's language "und": sets it to language (an ISO 639-2
// code, three letters) in the bytes of the file from offset on (where the chapters were written).
// Returns why it could not, or empty.
std::string setChapterLanguage(const std::string& path, std::uint64_t offset, const std::string& language);

} // namespace korvath::mux
