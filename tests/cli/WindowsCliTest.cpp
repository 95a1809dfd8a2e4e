// korvath-cli.exe on what Windows does its own way: names in UTF-16, 64-bit sizes, drive
// letters and "\", a second writer, and Ctrl-C through the console control handler.
#include "CliProcess.h"
#include "CliRun.h"
#include "ConsoleControl.h"
#include "EvoFixture.h"
#include "FileError.h"
#include "Interrupts.h"
#include "OutputFile.h"
#include "OutputFolderTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <csignal>
#include <fstream>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

EvoFixture featurePart() {
    EvoFixture fixture;
    fixture.vc1(0x55, 100, 0x10000).audio(0xC0, 0x10400);
    return fixture;
}

class WindowsCliTest : public OutputFolderTest {};

// A name the ANSI code page cannot hold opens, continues into its _2 file and reads right in
// the report and the outputs' names.
TEST_F(WindowsCliTest, NonAsciiSourceContinuesIntoItsSecondFile) {
    const fs::path first = Folder.path() / fs::path(u8"Ω映画_1.EVO");
    featurePart().write(first);
    featurePart().write(Folder.path() / fs::path(u8"Ω映画_2.EVO"));
    const CliResult result = runCli({"demux", utf8(first), "-o", utf8(Out), "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("Continue on \xCE\xA9\xE6\x98\xA0\xE7\x94\xBB_2.EVO\n"), std::string::npos) << result.Err;
    const json report = json::parse(result.Out);
    EXPECT_EQ(report["source"], utf8(first));
    const fs::path video = Out / fs::path(u8"Ω映画_1_2.VC-1.stream.0.mpv");
    ASSERT_TRUE(fs::exists(video));
    EXPECT_EQ(fs::file_size(video), 2 * featurePart().payload(EvoFixture::vc1Key(0x55)).size());
}

// The output folder is joined with "\", and a folder given with its drive and "/" still works.
TEST_F(WindowsCliTest, OutputFolderTakesABackslash) {
    const fs::path source = Folder.file("FEATURE_1.EVO");
    featurePart().write(source);
    std::string out = Out.string(); // C:\...\out
    for (char& c : out)
        if (c == '/') c = '\\';
    const CliResult result = runCli({"demux", source.string(), "-o", out, "--streams", "audio00"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("Creating " + out + "\\FEATURE_1.DD+.stream.00.mpa"), std::string::npos) << result.Out;
    EXPECT_TRUE(fs::exists(Out / "FEATURE_1.DD+.stream.00.mpa"));
}

TEST_F(WindowsCliTest, ThreeGiBSourceReportsItsTrueSize) {
    const fs::path source = Folder.file("LARGE.EVO");
    writeSparse(source, featurePart().bytes(), 3ull << 30, {}, 0, 0); // one hole: cheap to make
    const CliResult result = runCli({"read", source.string()});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Out.find("File size: 3072 Mbytes.\n"), std::string::npos) << result.Out;
}

TEST_F(WindowsCliTest, ASecondWriterIsRefusedWhileTheFirstHoldsTheFile) {
    const fs::path source = Folder.file("FEATURE_1.EVO");
    featurePart().write(source);
    const std::string held = (Out / "FEATURE_1.VC-1.stream.0.mpv").string();
    OutputFile first(held);
    const CliResult result = runCli({"demux", source.string(), "-o", Out.string(), "--streams", "video0"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_NE(result.Err.find("Cannot create file \"" + held + "\": already in use by another writer"), std::string::npos)
        << result.Err;
}

// A child run without a console of its own takes no console events, so the handler is given
// the event here, as the console would give it, and the run in this process stops.
TEST_F(WindowsCliTest, CtrlCEndsTheRunAfterDoneWithStatus130) {
    const fs::path source = Folder.file("FEATURE_1.EVO");
    featurePart().write(source);
    cli::Interrupts::install();
    EXPECT_FALSE(cli::consoleControl(CTRL_CLOSE_EVENT));
    EXPECT_EQ(cli::Interrupts::pending(), 0);
    ASSERT_TRUE(cli::consoleControl(CTRL_C_EVENT));
    EXPECT_EQ(cli::Interrupts::pending(), SIGINT);

    const std::string sourceText = source.string(), outText = Out.string();
    const char* argv[] = {"korvath-cli", "demux", sourceText.c_str(), "-o", outText.c_str()};
    ::testing::internal::CaptureStdout();
    const int status = cli::runCli(5, argv);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 130);
    EXPECT_NE(log.find("Done."), std::string::npos) << log;
    EXPECT_TRUE(fs::is_empty(Out)) << "the demux did not start";
}

// mkvmerge is looked for in the PATH's folders only: an mkvmerge.exe in the current folder,
// beside the disc, is not started; one on the PATH is (here the tests' echo program, which says
// no version), and both errors tell where MKVToolNix for Windows comes from.
// This build reads no IFO files: a DVD folder's titles are refused saying so, nothing made.
TEST_F(WindowsCliTest, MkvOfADvdSaysItReadsNoIfo) {
    const fs::path videoTs = Folder.file("disc") / "VIDEO_TS";
    fs::create_directories(videoTs);
    std::ofstream(videoTs / "VIDEO_TS.IFO").put('\0');
    for (const std::vector<std::string>& args : {std::vector<std::string>{"mkv", utf8(Folder.file("disc")), "--list"},
                                                 std::vector<std::string>{"mkv", utf8(videoTs), "--all", "-o", utf8(Out)}}) {
        const CliResult result = runCli(args);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_NE(result.Err.find("this build reads no IFO files"), std::string::npos) << result.Err;
        EXPECT_TRUE(fs::is_empty(Out));
    }
}

TEST_F(WindowsCliTest, MkvStartsMkvmergeFromThePathOnly) {
    const fs::path source = Folder.file("FEATURE_1.EVO");
    featurePart().write(source);
    fs::copy_file(KORVATH_CHILD_ECHO, Folder.file("mkvmerge.exe"));
    const fs::path bin = Folder.file("bin");
    fs::create_directory(bin);
    std::vector<wchar_t> oldPath(32768);
    oldPath.resize(GetEnvironmentVariableW(L"PATH", oldPath.data(), static_cast<DWORD>(oldPath.size())));
    oldPath.push_back(L'\0');
    SetEnvironmentVariableW(L"PATH", bin.wstring().c_str());
    const CliResult planted = runCli({"mkv", utf8(source), "--dry-run"}, Folder.path());
    fs::copy_file(KORVATH_CHILD_ECHO, bin / "mkvmerge.exe");
    const CliResult onThePath = runCli({"mkv", utf8(source), "--dry-run"}, Folder.path());
    SetEnvironmentVariableW(L"PATH", oldPath.data());

    const std::string where = ": install MKVToolNix for Windows and add its folder to the PATH";
    EXPECT_EQ(planted.ExitCode, 1);
    EXPECT_NE(planted.Err.find("mkvmerge was not found" + where), std::string::npos) << planted.Err;
    EXPECT_EQ(onThePath.ExitCode, 1);
    EXPECT_NE(onThePath.Err.find("mkvmerge --version did not say its version" + where), std::string::npos) << onThePath.Err;
    EXPECT_FALSE(fs::exists(Folder.file("FEATURE_1.mkv.work")));
}

} // namespace
} // namespace korvath::test
