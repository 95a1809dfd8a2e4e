#pragma once
// The names the runs take from the source path, and the rule that finds the second file of a
// feature split over two files (FEATURE_1.EVO, FEATURE_2.EVO).

#include "FolderPaths.h"
#include "NativeFile.h"

#include <string>

namespace korvath {

struct SourceNames {
    std::string EVOname; // file name without folder
    std::string EVObase; // EVOname without its last four characters (".EVO"); empty if that short
    std::string EVOdir;  // folder with its trailing separator, empty when the path has none
};

// The folder and name parts as FolderPaths.h splits them.
SourceNames EVOadj(const std::string& sourcePath);

// True when the source's name ends in "_1.EVO" (case-sensitive).
bool namesFirstOfPair(const std::string& evoName);

// The source path with its last five characters replaced by "2.EVO".
std::string SecondEvo(const std::string& sourcePath);

} // namespace korvath
