/*
 * Derives a run's file names from the source path by counting characters, without checking the
 * extension.
 */
#include "SourceNames.h"

namespace korvath {

SourceNames EVOadj(const std::string& sourcePath) {
    SourceNames names;
    names.EVOname = fileNamePart(sourcePath);
    names.EVOdir = folderPart(sourcePath);
    if (names.EVOname.size() > 4) names.EVObase = names.EVOname.substr(0, names.EVOname.size() - 4);
    return names;
}

bool namesFirstOfPair(const std::string& evoName) {
    return evoName.ends_with("_1.EVO");
}

// "disc/FEATURE_1.EVO" loses "1.EVO" and becomes "disc/FEATURE_2.EVO"; five characters or fewer
// give just "2.EVO".
std::string SecondEvo(const std::string& sourcePath) {
    const std::size_t keep = sourcePath.size() > 5 ? sourcePath.size() - 5 : 0;
    return sourcePath.substr(0, keep) + "2.EVO";
}

} // namespace korvath
