/*
 * Remembers the inputs by file identity and by normalised name, and refuses an output path that
 * matches either. Inputs must be added before the check, which compares only with what is held by
 * then.
 */
#include "RunInputs.h"

#include "FileError.h"

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include "Win32Text.h"
#endif

namespace korvath {

namespace {

// The name as the system spells it, absolute and without "." or "..": two spellings of one
// name compare equal.
std::filesystem::path normalName(const std::string& path) {
#ifdef _WIN32
    const std::filesystem::path named(utf16FromUtf8(path).value_or(std::wstring()));
#else
    const std::filesystem::path named(path);
#endif
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(named, error);
    // When the absolute path cannot be had, the name as given is still normalised, so "a/./b" and
    // "a/b" compare equal either way.
    return (error ? named : absolute).lexically_normal();
}

} // namespace

void RunInputs::add(const std::string& path) {
    if (const auto identity = fileIdentity(path)) Files.push_back(*identity);
    Names.push_back(normalName(path));
}

void RunInputs::refuseAsOutput(const std::string& path) const {
    const auto identity = fileIdentity(path);
    if ((identity && std::find(Files.begin(), Files.end(), *identity) != Files.end()) ||
        std::find(Names.begin(), Names.end(), normalName(path)) != Names.end())
        throw FileError(FileError::Action::Create, path, "is a source of this run");
}

} // namespace korvath
