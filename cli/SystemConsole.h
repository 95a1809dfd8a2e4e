#pragma once
// korvath-cli's arguments and console in UTF-8 on every system. On Windows the arguments come
// from the wide command line (the ANSI one cannot hold every name), the console is switched to
// UTF-8 and told to take the progress bar's escape codes.

#include <string>
#include <vector>

namespace korvath::cli {

std::vector<std::string> utf8Arguments(int argc, char** argv);
void prepareConsole();

} // namespace korvath::cli
