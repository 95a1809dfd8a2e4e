// Running another program: its lines in order as they come, its standard error, its exit code,
// arguments that reach it unchanged, a clear error when it is missing, the PATH as the only
// place a bare name is looked for, a stop that ends it, and its death with the program that
// started it, however that one ends. The program is the tests' own (tests/support/ChildEcho.cpp),
// started by its absolute path (under wine too).

#include "ChildProcess.h"
#include "ProcessIds.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include "Win32Text.h"

#include <windows.h>
#endif

namespace korvath {
namespace {

namespace fs = std::filesystem;

const std::string ChildEcho = KORVATH_CHILD_ECHO;
const std::string ChildParent = KORVATH_CHILD_PARENT;

struct Ran {
    ChildResult Result;
    std::vector<std::string> Lines;
};

Ran run(const std::vector<std::string>& argv, const std::function<bool()>& stop = {}) {
    Ran ran;
    ran.Result = runChild(argv, [&ran](const std::string& line) { ran.Lines.push_back(line); }, stop);
    return ran;
}

std::vector<std::string> echo(int exitCode, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ChildEcho, "echo", std::to_string(exitCode)};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// PATH set for one test and put back after it.
class PathForTheTest {
public:
    explicit PathForTheTest(const fs::path& folder) {
        if (const char* old = std::getenv("PATH")) Old = old;
        set(folder.string());
    }
    ~PathForTheTest() { set(Old); }
    PathForTheTest(const PathForTheTest&) = delete;
    PathForTheTest& operator=(const PathForTheTest&) = delete;

private:
    static void set(const std::string& value) {
#ifdef _WIN32
        SetEnvironmentVariableW(L"PATH", utf16FromUtf8(value).value().c_str());
#else
        ::setenv("PATH", value.c_str(), 1);
#endif
    }
    std::string Old;
};

class CurrentFolderForTheTest {
public:
    explicit CurrentFolderForTheTest(const fs::path& folder) : Old(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolderForTheTest() { fs::current_path(Old); }
    CurrentFolderForTheTest(const CurrentFolderForTheTest&) = delete;
    CurrentFolderForTheTest& operator=(const CurrentFolderForTheTest&) = delete;

private:
    fs::path Old;
};

TEST(ChildProcess, LinesInOrderItsErrorsAndItsExitCode) {
    const Ran ran = run(echo(3, {"first", "second", "third"}));
    EXPECT_EQ(ran.Lines, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(ran.Result.Errors, "child echo: to standard error\n");
    EXPECT_EQ(ran.Result.ExitCode, 3);
    EXPECT_FALSE(ran.Result.Stopped);
    EXPECT_EQ(run(echo(0, {})).Result.ExitCode, 0);
}

TEST(ChildProcess, EveryArgumentArrivesUnchangedAndAlone) {
    const std::vector<std::string> args = {
        "Café Teil 2", "two words", "", "tab\there", R"(say "hi")", R"(")", R"(\")", R"(back\\"quote)", R"(trailing\)",
        R"(C:\path with space\)", R"(\\server\share)", "a&b|c>d^%PATH%", "$HOME `ls` *", "--sync", "1:-40",
    };
    const Ran ran = run(echo(0, args));
    EXPECT_EQ(ran.Lines, args);
    EXPECT_EQ(ran.Result.ExitCode, 0);
}

// Standard error read while standard output is: a child that fills the one pipe while we wait
// on the other would never end.
TEST(ChildProcess, MuchOnBothStreamsNeverStallsTheChild) {
    const Ran ran = run({ChildEcho, "flood", "1000"});
    ASSERT_EQ(ran.Lines.size(), 1000u);
    for (std::size_t i = 0; i < ran.Lines.size(); ++i) ASSERT_EQ(ran.Lines[i], "line " + std::to_string(i));
    EXPECT_EQ(ran.Result.Errors.size(), 1000u * 1024u);
    EXPECT_EQ(ran.Result.ExitCode, 0);
}

TEST(ChildProcess, ItsStandardInputIsEmpty) {
    EXPECT_EQ(run({ChildEcho, "input"}).Lines, std::vector<std::string>{"0"});
}

TEST(ChildProcess, AMissingProgramIsNamed) {
    for (const std::string& missing : {std::string("korvath-no-such-program"), ChildEcho + "-missing"}) {
        try {
            runChild({missing, "--version"}, {});
            ADD_FAILURE() << missing << " was started";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), missing + " was not found");
        }
    }
}

// A bare name is found in a folder the PATH names, and not in the current folder, where a
// program of the same name could have been put by anyone who could write there.
TEST(ChildProcess, ABareNameIsLookedForOnThePathOnly) {
    test::TempFolder folder("korvath-child");
    const fs::path planted = folder.path() / "planted";
    const fs::path installed = folder.path() / "installed";
    fs::create_directories(planted);
    fs::create_directories(installed);
    const std::string file = fs::path(ChildEcho).filename().string();
    fs::copy_file(ChildEcho, planted / file);
    const std::string name = fs::path(ChildEcho).stem().string();
    {
        const PathForTheTest path(installed);
        const CurrentFolderForTheTest current(planted);
        EXPECT_THROW(runChild({name, "echo", "0"}, {}), std::runtime_error);
        fs::copy_file(ChildEcho, installed / file);
        EXPECT_EQ(run({name, "echo", "0", "from the PATH"}).Lines, std::vector<std::string>{"from the PATH"});
    }
}

TEST(ChildProcess, AStopEndsTheChildAndWaitsForIt) {
    std::size_t linesWhenAsked = 0;
    const auto start = std::chrono::steady_clock::now();
    Ran ran;
    ran.Result = runChild({ChildEcho, "forever"}, [&ran](const std::string& line) { ran.Lines.push_back(line); },
                          [&] {
                              linesWhenAsked = ran.Lines.size();
                              return linesWhenAsked >= 3;
                          });
    EXPECT_TRUE(ran.Result.Stopped);
    EXPECT_EQ(ran.Result.ExitCode, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_GE(ran.Lines.size(), 3u);
    EXPECT_EQ(ran.Lines.front(), "tick 0");
}

// The parent says its process id, then its child's; the parent is killed (SIGKILL, or
// TerminateProcess on Windows: nothing of it runs after), and its child must end with it. It is
// watched while the parent's own runner still runs here: on Windows, that runner's job would
// end the child too once it closes.
TEST(ChildProcess, AChildDiesWithTheProgramThatStartedIt) {
    std::vector<std::string> ids;
    bool outlived = false;
    const ChildResult parent = runChild({ChildParent, ChildEcho, "pid"}, [&](const std::string& line) {
        ids.push_back(line);
        if (ids.size() != 2) return;
        const unsigned long child = std::stoul(ids[1]);
        EXPECT_TRUE(test::processRunning(child));
        test::killProcess(std::stoul(ids[0]));
        const auto killed = std::chrono::steady_clock::now();
        while (test::processRunning(child) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        outlived = test::processRunning(child);
        test::killProcess(child);
    });
    ASSERT_EQ(ids.size(), 2u) << parent.Errors;
    EXPECT_NE(parent.ExitCode, 0);
    EXPECT_FALSE(outlived) << "the child outlived its parent";
}

} // namespace
} // namespace korvath
