// The Windows command line: every argument comes back unchanged and alone from the C runtime's
// way of splitting it, checked against the expected text, against a splitter written here from
// the runtime's documented rules (on every system), and on Windows against CommandLineToArgvW.

#include "WindowsCommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#ifdef _WIN32
#include "Win32Text.h"

#include <windows.h>
#include <shellapi.h>
#endif

namespace korvath {
namespace {

// The C runtime's rules: the program name runs to the next quote (when it starts with one) or to
// the first blank; then blanks outside quotes separate arguments, 2n backslashes and a quote give
// n backslashes and open or close the quotes, 2n+1 backslashes and a quote give n backslashes and
// a quote, other backslashes are themselves.
std::vector<std::string> splitAsTheCRuntime(const std::string& line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    if (n > 0 && line[0] == '"') {
        const std::size_t close = line.find('"', 1);
        args.push_back(line.substr(1, close - 1));
        i = close == std::string::npos ? n : close + 1;
    } else {
        i = line.find_first_of(" \t");
        args.push_back(line.substr(0, i));
        if (i == std::string::npos) i = n;
    }
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = line[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                std::size_t run = 0;
                for (; i < n && line[i] == '\\'; ++i) ++run;
                const bool quoteFollows = i < n && line[i] == '"';
                arg.append(quoteFollows ? run / 2 : run, '\\');
                if (quoteFollows && run % 2 == 1) {
                    arg += '"';
                    ++i;
                }
            } else if (c == '"') {
                quoted = !quoted;
                ++i;
            } else {
                arg += c;
                ++i;
            }
        }
        args.push_back(arg);
    }
    return args;
}

// Each argument as the command line carries it; backslashes written as in a raw string.
struct QuotingCase {
    std::string Argument;
    std::string Written;
};
const QuotingCase QuotingCases[] = {
    {"--gui-mode", "--gui-mode"},
    {"", R"("")"},
    {"two words", R"("two words")"},
    {"tab\there", "\"tab\there\""},
    {"new\nline", "\"new\nline\""},
    {R"(say "hi")", R"("say \"hi\"")"},
    {R"(")", R"("\"")"},
    {R"(\")", R"("\\\"")"},
    {R"(back\\"quote)", R"("back\\\\\"quote")"},
    {R"(trailing\)", R"(trailing\)"},
    {R"(C:\path with space\)", R"("C:\path with space\\")"},
    {R"(C:\two\\)", R"(C:\two\\)"},
    {R"(\\server\share\Teil 2.mkv)", R"("\\server\share\Teil 2.mkv")"},
    {"Café Teil 2", "\"Café Teil 2\""},
    {"@C:\\Work\\options.json", "@C:\\Work\\options.json"},
    {"a&b|c>d^%PATH%", "a&b|c>d^%PATH%"},
};

std::vector<std::string> programAnd(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {R"(C:\Program Files\MKVToolNix\mkvmerge.exe)"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Every string of up to four characters made of the ones the rules are about.
std::vector<std::string> awkwardArguments() {
    std::vector<std::string> all = {""};
    for (std::size_t from = 0, length = 0; length < 4; ++length) {
        const std::size_t to = all.size();
        for (std::size_t i = from; i < to; ++i)
            for (const char c : std::string("a \\\"\t")) all.push_back(all[i] + c);
        from = to;
    }
    return all;
}

#ifdef _WIN32
std::vector<std::string> splitByWindows(const std::string& line) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(utf16FromUtf8(line).value().c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(utf8FromUtf16(args[i]));
    LocalFree(args);
    return out;
}
#endif

TEST(WindowsCommandLine, EachArgumentIsWrittenByTheRuntimesRules) {
    for (const QuotingCase& c : QuotingCases) EXPECT_EQ(quoteWindowsArgument(c.Argument), c.Written) << c.Argument;
    EXPECT_EQ(windowsCommandLine(programAnd({"-J", "Teil 2.mkv"})), R"("C:\Program Files\MKVToolNix\mkvmerge.exe" -J "Teil 2.mkv")");
    EXPECT_EQ(windowsCommandLine({"mkvmerge"}), R"("mkvmerge")");
}

TEST(WindowsCommandLine, EveryArgumentComesBackUnchangedAndAlone) {
    std::vector<std::string> args;
    for (const QuotingCase& c : QuotingCases) args.push_back(c.Argument);
    const std::vector<std::string> awkward = awkwardArguments();
    args.insert(args.end(), awkward.begin(), awkward.end());
    const std::vector<std::string> argv = programAnd(args);
    const std::string line = windowsCommandLine(argv);
    EXPECT_EQ(splitAsTheCRuntime(line), argv);
    // One at a time too, so a fault shows which argument it is.
    for (const std::string& arg : args) EXPECT_EQ(splitAsTheCRuntime(windowsCommandLine(programAnd({arg, "next"}))), programAnd({arg, "next"})) << arg;
#ifdef _WIN32
    EXPECT_EQ(splitByWindows(line), argv);
#endif
}

TEST(WindowsCommandLine, WhatNoCommandLineCanCarryIsRefused) {
    EXPECT_THROW(windowsCommandLine({}), std::invalid_argument);
    EXPECT_THROW(windowsCommandLine({"mkvmerge", std::string("a\0b", 3)}), std::invalid_argument);
    EXPECT_THROW(windowsCommandLine({R"(C:\odd"name.exe)"}), std::invalid_argument);
}

} // namespace
} // namespace korvath
