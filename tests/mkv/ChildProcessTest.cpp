// mkvmerge's runner: its output line by line, its errors and exit code; and a stop that ends the
// program whatever it does (SIGTERM, then SIGKILL when it ignores that), without waiting for a
// program it started that holds its pipes.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace korvath {
namespace {

TEST(ChildProcess, LinesErrorsAndExitCode) {
    std::vector<std::string> lines;
    const ChildResult run = runChild({"sh", "-c", "echo one; printf 'two\\r\\n'; echo oops >&2; printf three; exit 3"},
                                     [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(run.Errors, "oops\n");
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_FALSE(run.Stopped);
}

TEST(ChildProcess, AStoppedProgramEndsWhateverItDoes) {
    test::TempFolder folder;
    const std::string helperPid = folder.file("helper.pid").string();
    const struct Case {
        const char* What;
        std::string Script; // says its process id first
        int AtLeast, AtMost; // seconds the stop takes
    } cases[] = {
        {"it ends on SIGTERM", "echo $$; exec sleep 60", 0, 3},
        {"it ignores SIGTERM", "trap '' TERM; echo $$; exec sleep 60", 4, 9},
        {"a program it started holds its pipes", "sleep 60 & echo $! > '" + helperPid + "'; echo $$; exec sleep 60", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> lines;
        const auto started = std::chrono::steady_clock::now();
        const ChildResult run = runChild({"sh", "-c", c.Script}, [&lines](const std::string& line) { lines.push_back(line); },
                                         [&lines] { return !lines.empty(); });
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_TRUE(run.Stopped);
        EXPECT_EQ(run.ExitCode, -1) << "ended by a signal";
        EXPECT_GE(took, std::chrono::seconds(c.AtLeast));
        EXPECT_LE(took, std::chrono::seconds(c.AtMost));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(::kill(std::stoi(lines.front()), 0), -1) << "gone, and waited for";
        EXPECT_EQ(errno, ESRCH);
    }
    // The helper is the test's to end.
    const test::Bytes pid = test::readFile(helperPid);
    ::kill(std::stoi(std::string(pid.begin(), pid.end())), SIGKILL);
}

} // namespace
} // namespace korvath
