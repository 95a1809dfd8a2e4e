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

SourceNames sourceNameParts(const std::string& sourcePath) {
    SourceNames names;
    names.EVOname = fileNamePart(sourcePath);
    names.EVOdir = folderPart(sourcePath);
    if (names.EVOname.size() > 4) names.EVObase = names.EVOname.substr(0, names.EVOname.size() - 4);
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
