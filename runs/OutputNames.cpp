#include "OutputNames.h"

#include "FolderPaths.h"

#include <algorithm>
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

namespace {

constexpr std::size_t NameMax = 255; // bytes in a file name, on most file systems

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a caption's kind and number ("DD+.6ch.stream.00", "Ext.Subpicture.03"): the digits
// after "stream." or "Subpicture." that end the caption or are followed by the description's
// ".". npos when the caption has no number (a reset caption).
std::size_t endOfNumber(const std::string& caption) {
    for (const std::string_view mark : {std::string_view("stream."), std::string_view("Subpicture.")}) {
        for (std::size_t at = caption.find(mark); at != std::string::npos; at = caption.find(mark, at + 1)) {
            std::size_t end = at + mark.size();
            while (end < caption.size() && isDigit(caption[end])) ++end;
            if (end > at + mark.size() && (end == caption.size() || caption[end] == '.')) return end;
        }
    }
    return std::string::npos;
}

// Text cut to at most size bytes, at a character boundary of UTF-8 text.
void cutTo(std::string& text, std::size_t size) {
    if (text.size() <= size) return;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    text.resize(size);
}

// The bytes of the first UTF-8 character of text.
std::size_t firstCharacter(const std::string& text) {
    std::size_t end = text.empty() ? 0 : 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

// Text that loses at least count bytes at its front, at a character boundary.
void cutFront(std::string& text, std::size_t count) {
    count = std::min(count, text.size());
    while (count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) ++count;
    text.erase(0, count);
}

} // namespace

// A name over 255 bytes loses, in this order, the end of the caption's description, the end of
// the source's base name, and only then the front of the kind (a playlist's codec name can be
// of any length): the kind, the stream number and the extension keep two outputs of one run
// apart and say what they hold.
std::string outputName(const std::string& base, const std::string& caption, const std::string& extension) {
    const std::string safe = sanitisedCaption(caption);
    const std::size_t numberEnd = endOfNumber(safe);
    // Without a number, the whole caption is cut like a description.
    const bool numbered = numberEnd != std::string::npos;
    std::string head = numbered ? safe.substr(0, numberEnd) : std::string();
    std::string description = numbered ? safe.substr(numberEnd) : safe;
    const std::string folder = folderPart(base);
    std::string name = fileNamePart(base);
    const auto size = [&] { return name.size() + 1 + head.size() + description.size() + 1 + extension.size(); };

    if (size() > NameMax) cutTo(description, description.size() - std::min(description.size(), size() - NameMax));
    if (numbered && description == ".") description.clear(); // no "." before nothing
    // The base name keeps its first character: a name starting with "." is hidden.
    if (size() > NameMax) cutTo(name, std::max(name.size() - std::min(name.size(), size() - NameMax), firstCharacter(name)));
    if (size() > NameMax) cutFront(head, size() - NameMax);
    return folder + name + "." + head + description + "." + extension;
}

} // namespace korvath
