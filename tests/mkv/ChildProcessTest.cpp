// mkvmerge's runner: its output line by line, its errors and exit code; a stop that ends the
// program whatever it does (SIGTERM, then SIGKILL after the grace asked for when it ignores
// that), without waiting for a program it started that holds its pipes; how it ended, said by
// the signal's name; an interrupt that ended it told apart; and a line without end that is
// longer than any a program writes, kept to its first mebibyte.
#include "ChildLines.h"
#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/resource.h>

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
        std::chrono::milliseconds Grace;
        std::chrono::milliseconds AtLeast, AtMost; // the stop takes
    } cases[] = {
        {"it ends on SIGTERM", "echo $$; exec sleep 60", std::chrono::seconds(5), {}, std::chrono::seconds(3)},
        {"it ignores SIGTERM", "trap '' TERM; echo $$; exec sleep 60", std::chrono::milliseconds(300), std::chrono::milliseconds(300),
         std::chrono::seconds(3)},
        {"a program it started holds its pipes", "sleep 60 & echo $! > '" + helperPid + "'; echo $$; exec sleep 60",
         std::chrono::seconds(5), {}, std::chrono::seconds(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> lines;
        ChildRequest request{.Argv = {"sh", "-c", c.Script}, .OnLine = [&lines](const std::string& line) { lines.push_back(line); }};
        request.Stop = [&lines] { return !lines.empty(); };
        request.StopGrace = c.Grace;
        const auto started = std::chrono::steady_clock::now();
        const ChildResult run = runChild(request);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_TRUE(run.Stopped);
        EXPECT_FALSE(run.Interrupted) << "our own stop";
        EXPECT_EQ(run.ExitCode, -1) << "ended by a signal";
        EXPECT_GE(took, c.AtLeast);
        EXPECT_LE(took, c.AtMost);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(::kill(std::stoi(lines.front()), 0), -1) << "gone, and waited for";
        EXPECT_EQ(errno, ESRCH);
    }
    // The helper is the test's to end.
    const test::Bytes pid = test::readFile(helperPid);
    ::kill(std::stoi(std::string(pid.begin(), pid.end())), SIGKILL);
}

TEST(ChildProcess, ItsEndIsSaidByTheSignalsNameAndAnInterruptIsToldApart) {
    const struct Case {
        const char* Script;
        const char* Said;
        int Signal;
        bool Interrupted;
    } cases[] = {
        {"exit 2", "exit status 2", 0, false},
        {"exit 0", "exit status 0", 0, false},
        {"kill -KILL $$", "killed by SIGKILL", SIGKILL, false},
        {"kill -SEGV $$", "killed by SIGSEGV", SIGSEGV, false},
        {"kill -INT $$", "killed by SIGINT", SIGINT, true},
        {"kill -TERM $$", "killed by SIGTERM", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        const ChildResult run = runChild({"sh", "-c", c.Script}, {});
        EXPECT_EQ(childEndText(run), c.Said);
        EXPECT_EQ(run.Signal, c.Signal);
        EXPECT_EQ(run.Interrupted, c.Interrupted);
        EXPECT_FALSE(run.Stopped);
    }
}

long peakMemoryKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A program that writes 50 MB without a line end: one line, its first mebibyte and a note, and
// no more than that held at any time.
TEST(ChildProcess, AVeryLongLineIsCutAtAMebibyte) {
    const long before = peakMemoryKiB();
    std::vector<std::string> lines;
    const ChildResult run = runChild({"sh", "-c", "head -c 52428800 /dev/zero | tr '\\0' a; echo; echo after"},
                                     [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), MaxChildLine + cutLineNote(52428800).size());
    EXPECT_EQ(lines[0].find_first_not_of('a'), MaxChildLine);
    EXPECT_TRUE(lines[0].ends_with(" [line cut: 52428800 bytes in all]")) << lines[0].substr(MaxChildLine);
    EXPECT_EQ(lines[1], "after");
    EXPECT_LT(peakMemoryKiB() - before, 16 * 1024) << "the whole line was held";
}

} // namespace
} // namespace korvath
