#pragma once
// The work folder beside the Matroska file: the demuxed parts, the chapters and the options
// file live there while the job runs. It is made fresh, checked for room first, removed after a
// verified success (unless asked to keep it), and kept after a failure.

#include <cstdint>
#include <string>
#include <vector>

namespace korvath::mkv {

// "OUT.mkv" gives "OUT.mkv.work".
std::string workFolderFor(const std::string& output);

// The room the job needs beside the output: the demuxed parts (about the size of the sources)
// and the Matroska file (about the same again) exist together before the parts are removed;
// plus a margin for the headers and the file system.
std::uint64_t neededSpace(const std::vector<std::string>& sources);

// Throws std::runtime_error saying what is needed and what is free when the folder's file system
// has less room than `bytes`.
void checkFreeSpace(const std::string& folder, std::uint64_t bytes);

// Makes the folder (with its parents); one that exists is refused, so a kept work folder of an
// earlier run is never mixed into this one.
void makeWorkFolder(const std::string& folder);

// Removes the folder and what is in it; false when something stayed.
bool removeWorkFolder(const std::string& folder);

// Removes the folder when no file was written into it (folders alone do not count): kept
// empty, it would only stand in the way of the next run. True when it is gone.
bool removeWorkFolderIfEmpty(const std::string& folder);

} // namespace korvath::mkv
