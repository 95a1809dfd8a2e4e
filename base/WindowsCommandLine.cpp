/*
 * Builds one command line string from separate arguments. windowsCommandLine() rejects what cannot
 * be carried, quotes the program name itself and leaves the other arguments to
 * quoteWindowsArgument().
 */
#include "WindowsCommandLine.h"

#include <stdexcept>

namespace korvath {

std::string quoteWindowsArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(argument);
    std::string quoted = "\"";
    // Length of the current run of backslashes, held back until the next character shows whether
    // to double it: one backslash before a quote becomes three.
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are taken literally unless a quote follows them.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // A run at the end stands before the closing quote, so one backslash becomes two.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string windowsCommandLine(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("no program given");
    for (const std::string& argument : argv)
        if (argument.find('\0') != std::string::npos) throw std::invalid_argument("an argument holds a NUL character");
    if (argv[0].find('"') != std::string::npos) throw std::invalid_argument("the program name holds a double quote");
    std::string line = '"' + argv[0] + '"';
    for (std::size_t i = 1; i < argv.size(); ++i) line += ' ' + quoteWindowsArgument(argv[i]);
    return line;
}

} // namespace korvath
