#include "MatroskaPatch.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace korvath::mux {

std::string setChapterLanguage(const std::string& path, std::uint64_t offset, const std::string& language) {
    if (language.size() != 3) return "\"" + language + "\" is no three-letter code";
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return "cannot open the file";
    file.seekg(static_cast<std::streamoff>(offset));
    const std::vector<char> tail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // ChapLanguage (0x437C), a one-byte size of 3, "und". The bytes cannot occur inside a chapter
    // name: 0x83 after an ASCII character is no UTF-8.
    const char element[] = {0x43, 0x7C, static_cast<char>(0x83), 'u', 'n', 'd'};
    int changed = 0;
    for (auto at = tail.begin(); (at = std::search(at, tail.end(), std::begin(element), std::end(element))) != tail.end();
         at += sizeof element) {
        file.clear();
        file.seekp(static_cast<std::streamoff>(offset + static_cast<std::uint64_t>(at - tail.begin()) + 3));
        file.write(language.data(), 3);
        ++changed;
    }
    file.flush();
    if (!file) return "cannot write the file";
    return changed > 0 ? std::string() : "no chapter language in the file";
}

} // namespace korvath::mux
