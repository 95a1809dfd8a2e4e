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
// copies: 2 for the two-pass path; the one-pass path writes the Matroska file alone (1).
std::uint64_t neededSpace(const std::vector<std::string>& sources, unsigned copies = 2);

// Throws std::runtime_error saying what is needed and what is free when the folder's file system
// has less room than `bytes`.
void checkFreeSpace(const std::string& folder, std::uint64_t bytes);

// The stamp file that marks a work folder as Korvath's, and its text: the title it was made for
// and each source with its size.
inline constexpr const char* WorkFolderStampName = "korvath-work-folder.txt";
std::string workFolderStamp(const std::string& title, const std::vector<std::string>& sources);

// Makes the folder (with its parents) and writes its stamp. A folder that exists is never mixed
// into this run: one with Korvath's stamp (left by a dry run, an error or an interrupt) is
// removed first and true returned; any other is refused (std::runtime_error).
bool makeWorkFolder(const std::string& folder, const std::string& stamp);

// Removes the folder and what is in it; false when something stayed.
bool removeWorkFolder(const std::string& folder);

// Removes the folder when no file was written into it (folders and the stamp do not count): kept
// empty, it would only stand in the way of the next run. True when it is gone.
bool removeWorkFolderIfEmpty(const std::string& folder);

} // namespace korvath::mkv
