#include "OutputNames.h"

#include "FolderPaths.h"

#include <string_view>

namespace korvath {

std::string outputBase(const std::string& outputFolder, const std::string& evoBase, bool continues) {
    std::string base = withFolderSeparator(outputFolder) + evoBase;
    if (continues) base += "_2";
    return base;
}

std::string sanitisedCaption(const std::string& caption) {
    constexpr std::string_view Refused = "/\\:*?\"<>|";
    std::string out = caption;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || Refused.find(c) != std::string_view::npos) c = '_';
    }
    return out;
}

// Most file systems take at most 255 bytes in a name. A long caption is cut to fit, at a
// character boundary of UTF-8 text, so a long playlist description still gives an output.
std::string outputName(const std::string& base, const std::string& caption, const std::string& extension) {
    constexpr std::size_t NameMax = 255;
    const std::size_t fixed = fileNamePart(base).size() + 2 + extension.size();
    std::string safe = sanitisedCaption(caption);
    if (fixed < NameMax && safe.size() > NameMax - fixed) {
        std::size_t keep = NameMax - fixed;
        while (keep > 0 && (static_cast<unsigned char>(safe[keep]) & 0xC0) == 0x80) --keep;
        safe.resize(keep);
    }
    return base + "." + safe + "." + extension;
}

} // namespace korvath
