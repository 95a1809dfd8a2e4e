#pragma once
// Names of a disc's files in any letter case: discs copied from Windows or with lower-case names
// spell them differently from the disc.

#include <filesystem>
#include <string>

namespace korvath {

// The path of `folder`'s entry named `name`, the name as written first (a folder may hold both
// spellings), else in any letter case; empty when there is none.
std::string entryNamed(const std::filesystem::path& folder, const std::string& name);

// ASCII letters in upper case, the rest as they are.
std::string upperCase(std::string text);

} // namespace korvath
