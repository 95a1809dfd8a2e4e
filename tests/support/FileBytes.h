#pragma once
// Whole files as bytes, for fixtures and for checking outputs.

#include "PsBuilder.h"

#include <filesystem>

namespace korvath::test {

// Both throw std::runtime_error naming the file when it cannot be read or written.
Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& data);

} // namespace korvath::test
