#pragma once
// Whether a file's first bytes open a stream of "SP" records, as the demux writes them for a
// subpicture stream; what it looks like instead, for the error that refuses it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvath {

// Empty when the bytes open "SP" records; otherwise what the file is taken for, said of it ("is a
// PGS subtitle file (.sup), ...", "holds no subpicture records ...").
std::optional<std::string> notSpRecords(const std::uint8_t* head, std::size_t n);

} // namespace korvath
