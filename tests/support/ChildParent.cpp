// A program that runs another through the runner, for the tests of a child's death with its
// parent: says its own process id on a line, then passes on each line of the program it runs
// (its arguments), and ends as that one ends.

#include "ChildProcess.h"
#include "ProcessIds.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    std::printf("%lu\n", korvath::test::currentProcessId());
    std::fflush(stdout);
    try {
        const korvath::ChildResult run = korvath::runChild(std::vector<std::string>(argv + 1, argv + argc), [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        return run.ExitCode < 0 ? 1 : run.ExitCode;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
