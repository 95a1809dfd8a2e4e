#pragma once
// The names the runs take from the source path, and the rule that finds the second file of a
// feature split over two files (FEATURE_1.EVO, FEATURE_2.EVO; feature_1.evo, feature_2.evo).

#include "FolderPaths.h"
#include "NativeFile.h"

#include <string>

namespace korvath {

struct SourceNames {
    std::string EVOname; // file name without folder
    std::string EVObase; // EVOname without its extension (nameStem); empty only for an empty name
    std::string EVOdir;  // folder with its trailing separator, empty when the path has none
};

// A file name without its extension, the text from its last "." on: "FEATURE_1.EVO" gives
// "FEATURE_1", "clip.mpeg" "clip", "x.ps" "x"; a name with no "." but a leading one is whole
// ("movie", ".EVO"), so the outputs named after it are never hidden or nameless.
std::string nameStem(const std::string& fileName);

// The folder and name parts as FolderPaths.h splits them.
SourceNames sourceNameParts(const std::string& sourcePath);

// True when the source's name ends in "_1.EVO" in any letter case (FEATURE_1.EVO, feature_1.evo,
// Feature_1.Evo).
bool namesFirstOfPair(const std::string& evoName);

// The second part of a split feature: the source path with the "1" of its "_1.EVO" replaced by
// "2", every other character as written (feature_1.evo gives feature_2.evo).
std::string secondPartPath(const std::string& sourcePath);

} // namespace korvath
