/*
 * Finds a folder's entry by trying the exact spelling first and then comparing upper-case forms of
 * each entry's name.
 */
#include "EntryNames.h"

#include <cctype>

namespace korvath {

namespace fs = std::filesystem;

std::string upperCase(std::string text) {
    // The cast is needed because toupper is undefined for negative values, which non-ASCII bytes
    // can be.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string entryNamed(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(folder / name, error)) return (folder / name).string();
    const std::string wanted = upperCase(name);
    // A folder that cannot be opened gives an empty loop, and so an empty result.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (upperCase(entry.path().filename().string()) == wanted) return entry.path().string();
    return {};
}

} // namespace korvath
