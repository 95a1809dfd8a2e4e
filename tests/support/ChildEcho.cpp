// A small program the child-process tests start, doing what its first argument says:
//   echo CODE ARGS...  each ARG on a line of its own, a line on standard error, exit code CODE;
//   flood N            N numbered lines, each followed by 1 KiB on standard error;
//   input              the number of bytes its standard input holds;
//   forever            a line every 20 ms (for a minute at most, should nobody stop it);
//   pid                its process id on a line, then a minute's sleep.
// Its output is in text mode, so on Windows its lines end in "\r\n" as most programs' do, and
// its arguments are read as the system gives them (UTF-16 there), written out as UTF-8.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "ProcessIds.h"

namespace {

int run(const std::vector<std::string>& args) {
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "echo" && args.size() > 2) {
        for (std::size_t i = 3; i < args.size(); ++i) std::printf("%s\n", args[i].c_str());
        std::fprintf(stderr, "child echo: to standard error\n");
        return std::atoi(args[2].c_str());
    }
    if (mode == "flood" && args.size() > 2) {
        const std::string kibibyte(1023, 'e');
        for (int i = 0, n = std::atoi(args[2].c_str()); i < n; ++i) {
            std::printf("line %d\n", i);
            std::fprintf(stderr, "%s\n", kibibyte.c_str());
        }
        return 0;
    }
    if (mode == "input") {
        std::size_t bytes = 0;
        while (std::fgetc(stdin) != EOF) ++bytes;
        std::printf("%zu\n", bytes);
        return 0;
    }
    if (mode == "forever") {
        for (int i = 0; i < 3000; ++i) {
            std::printf("tick %d\n", i);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    if (mode == "pid") {
        std::printf("%lu\n", korvath::test::currentProcessId());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    std::fprintf(stderr, "usage: korvath-child-echo echo CODE ARGS... | flood N | input | forever | pid\n");
    return 64;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const int length = static_cast<int>(std::wcslen(argv[i]));
        std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, argv[i], length, nullptr, 0, nullptr, nullptr)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], length, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
        args.push_back(text);
    }
    return run(args);
}
#else
int main(int argc, char** argv) {
    return run(std::vector<std::string>(argv, argv + argc));
}
#endif
