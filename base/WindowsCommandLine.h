#pragma once
// The command line a Windows program is started with. Windows hands a program one string; the C
// runtime (and CommandLineToArgvW) split it back into arguments by their own rules, so each
// argument is written so that it comes back unchanged and never becomes two. Plain text work,
// built on every system so its rules are tested everywhere: the rules concern only ASCII
// characters, so the UTF-8 line is converted to UTF-16 as a whole.

#include <string>
#include <string_view>
#include <vector>

namespace korvath {

// One argument after the program name: as it is when it holds no space, tab, newline or double
// quote (and is not empty), else in double quotes, with each quote inside escaped by a
// backslash and the backslashes before a quote (or before the closing quote) doubled.
std::string quoteWindowsArgument(std::string_view argument);

// argv[0] in double quotes (the program name is split by a simpler rule: up to the next quote,
// backslashes taken as they are), then each further argument quoted, separated by spaces.
// Throws std::invalid_argument when an argument cannot be carried: it holds a NUL character, or
// the program name holds a double quote (no Windows file name does).
std::string windowsCommandLine(const std::vector<std::string>& argv);

} // namespace korvath
