#pragma once
// The one place that knows how this system writes folders in a path. On Windows the folder part
// of a path ends at its last "\" or ":" (a drive letter), and "/", which no Windows name can
// hold, is taken as a "\"; elsewhere it ends at its last "/", and "\" and ":" are ordinary
// characters of names.

#include <string>
#include <string_view>

namespace korvath {

#ifdef _WIN32
inline constexpr char FolderSeparator = '\\';
inline constexpr std::string_view FolderSeparators = "\\/";
inline constexpr std::string_view FolderPartEnds = "\\/:";
#else
inline constexpr char FolderSeparator = '/';
inline constexpr std::string_view FolderSeparators = "/";
inline constexpr std::string_view FolderPartEnds = "/";
#endif

// The file name part of a path: what follows the folder part.
std::string fileNamePart(const std::string& path);

// The folder part of a path, keeping the character it ends with; empty when the path has none.
std::string folderPart(const std::string& path);

// A folder to put a name after: the separator appended unless it already ends in one; an empty
// folder stays empty (the current folder).
std::string withFolderSeparator(const std::string& folder);

} // namespace korvath
