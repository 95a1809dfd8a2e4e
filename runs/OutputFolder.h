#pragma once
// The output folder of demux and rebuild. korvath-cli checks it before the source is read, so
// that a long detection run does not end in an output that cannot be created; the runs make it
// (with its parents) only once there is something to write into it.

#include <string>

namespace korvath {

// Throws std::runtime_error when the folder is no folder, or cannot take new files, or when it
// is missing and its nearest existing parent is no folder or cannot take new folders. The
// current folder stands for an empty text.
void checkOutputFolder(const std::string& folder);

// Makes the folder with its missing parents; true when it did. Throws std::runtime_error when it
// cannot.
bool makeOutputFolder(const std::string& folder);

} // namespace korvath
