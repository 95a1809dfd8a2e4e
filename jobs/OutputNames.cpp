#include "OutputNames.h"

#include <string_view>

namespace korvath {

std::string outputBase(const std::string& outputFolder, const std::string& evoBase, bool continues) {
    std::string base;
    if (!outputFolder.empty()) {
        base = outputFolder;
        if (base.back() != '/') base += '/';
    }
    base += evoBase;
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

std::string outputName(const std::string& base, const std::string& caption, const std::string& extension) {
    return base + "." + sanitisedCaption(caption) + "." + extension;
}

} // namespace korvath
