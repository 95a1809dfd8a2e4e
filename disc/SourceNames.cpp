#include "SourceNames.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace korvath {

namespace {

// The end of the first part's name: "_1.EVO" in any letter case.
constexpr std::string_view FirstPartEnd = "_1.EVO";

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace

// A leading "." starts a hidden file's name, not an extension: ".EVO" keeps its whole name.
std::string nameStem(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return fileName;
    return fileName.substr(0, dot);
}

SourceNames sourceNameParts(const std::string& sourcePath) {
    SourceNames names;
    names.EVOname = fileNamePart(sourcePath);
    names.EVOdir = folderPart(sourcePath);
    names.EVObase = nameStem(names.EVOname);
    return names;
}

bool namesFirstOfPair(const std::string& evoName) {
    return evoName.size() >= FirstPartEnd.size() &&
           equalIgnoringCase(std::string_view(evoName).substr(evoName.size() - FirstPartEnd.size()), FirstPartEnd);
}

// Only the "1" changes: the extension keeps the letter case of the first part's name, which is
// how a disc copied with lower-case names (feature_1.evo) names its second part.
std::string secondPartPath(const std::string& sourcePath) {
    if (sourcePath.size() < 5) return "2.EVO";
    std::string second = sourcePath;
    second[second.size() - 5] = '2';
    return second;
}

} // namespace korvath
