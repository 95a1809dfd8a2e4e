#pragma once
// The names the runs take from the source path, and the rule that finds the second file of a
// feature split over two files (FEATURE_1.EVO, FEATURE_2.EVO).

#include <string>

namespace korvath {

struct SourceNames {
    std::string EVOname; // file name without folder
    std::string EVObase; // EVOname without its last four characters (".EVO"); empty if that short
    std::string EVOdir;  // folder with its trailing "/", empty when the path has none
};

// The folder part of a path ends at its last "/", which it keeps; ":" and "\" are ordinary
// characters of names here.
SourceNames EVOadj(const std::string& sourcePath);

// The file name part of a path.
std::string fileNamePart(const std::string& path);

// True when the source's name ends in "_1.EVO" (case-sensitive).
bool namesFirstOfPair(const std::string& evoName);

// The source path with its last five characters replaced by "2.EVO".
std::string SecondEvo(const std::string& sourcePath);

// Whether a path names an existing file (not a folder).
bool fileExists(const std::string& path);

} // namespace korvath
