// korvath-cli mkv end to end: discs built here from streams ffmpeg encodes (a split HD DVD
// feature with its playlist; a DVD title set of three VOBs without one), made into Matroska files
// by mkvmerge, and read back with mkvmerge -J, mkvextract and ffmpeg.
#include "CliProcess.h"
#include "EncodedStreams.h"
#include "EvoPacker.h"
#include "MkvDisc.h"
#include "MkvJob.h"
#include "ProcessIds.h"
#include "Pulldown.h"
#include "RunTool.h"
#include "SpuBuilder.h"
#include "StandInMkvmerge.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// MKVToolNix and x264 say their version with --version, not ffmpeg's -version.
bool saysItsVersion(const char* tool) {
    try {
        return runTool({tool, "--version"}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool toolsAvailable() {
    return toolAvailable("ffmpeg") && toolAvailable("ffprobe") && saysItsVersion("mkvmerge") && saysItsVersion("mkvextract");
}

json identify(const fs::path& mkv) {
    const ToolRun run = runTool({"mkvmerge", "-J", mkv.string()});
    EXPECT_TRUE(run.ok()) << run.Errors;
    return json::parse(run.Output);
}

// Every audio and video track decodes without a complaint, and each subtitle track gives frames.
void expectDecodable(const fs::path& mkv, const json& tracks) {
    for (const json& track : tracks) {
        SCOPED_TRACE(track.dump());
        const std::string id = std::to_string(track["id"].get<int>());
        if (track["type"] == "subtitles") {
            const ToolRun probed = runTool({"ffprobe", "-v", "error", "-select_streams", id, "-show_frames", "-of", "compact", mkv.string()});
            EXPECT_TRUE(probed.ok() && probed.Errors.empty()) << probed.Errors;
            EXPECT_NE(probed.Output.find("subtitle"), std::string::npos);
            continue;
        }
        const ToolRun decoded = runTool({"ffmpeg", "-nostdin", "-v", "error", "-i", mkv.string(), "-map", "0:" + id, "-f", "null", "-"});
        EXPECT_TRUE(decoded.ok() && decoded.Errors.empty()) << decoded.Errors;
    }
}

// The disc with its second file padded by a sparse gigabyte of zeros, which the demux run reads
// for seconds: an interrupt sent once the run has said its first "Creating " lands while it still
// reads, also when the test's process is scheduled late (the run over the disc alone takes a few
// milliseconds). The interrupt stops the run before it reads the padding.
fs::path writeMkvDiscSlowToDemux(const fs::path& disc) {
    writeMkvDisc(disc);
    fs::resize_file(disc / "HVDVD_TS" / "FEATURE_2.EVO", 1ull << 30);
    return disc;
}

TEST(MkvCli, AnHdDvdFeatureBecomesACheckedMatroskaFile) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), out = folder.file("feature.mkv");
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string(), "--lang", "de,en", "--json"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));
    EXPECT_FALSE(fs::exists(out.string() + ".work")) << "the work folder goes after a checked success";
    EXPECT_NE(cli.Err.find("checked: 7 tracks and 2 chapters"), std::string::npos) << cli.Err;
    const json report = json::parse(cli.Out);
    EXPECT_EQ(report["check"]["passed"], true);

    const json mkv = identify(out);
    EXPECT_EQ(mkv["container"]["properties"]["title"], "Feature");
    struct Expected {
        const char* Type;
        const char* Codec;
        const char* Language;
        const char* Name;
        bool Default;
        const char* Flag;
        int DelayMs;
    } expected[] = {
        {"video", "AVC/H.264/MPEG-4p10", "und", "Main video", true, nullptr, 0},
        {"audio", "E-AC-3", "en", "English", false, nullptr, MkvDiscDelays{}.Eac3},
        {"audio", "TrueHD", "de", "Deutsch", true, nullptr, MkvDiscDelays{}.TrueHd},
        {"audio", "DTS", "en", "Original", false, "flag_original", MkvDiscDelays{}.Dts},
        {"audio", "PCM", "en", "Commentary", false, "flag_commentary", MkvDiscDelays{}.Lpcm},
        {"subtitles", "VobSub", "en", "English", false, nullptr, -1},
        {"subtitles", "HDMV PGS", "en", "English SDH", false, "flag_hearing_impaired", -1},
    };
    ASSERT_EQ(mkv["tracks"].size(), std::size(expected)) << cli.Out;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& want = expected[i];
        const json& track = mkv["tracks"][i];
        const json& p = track["properties"];
        SCOPED_TRACE(track.dump());
        EXPECT_EQ(track["type"], want.Type);
        EXPECT_EQ(track["codec"], want.Codec);
        EXPECT_EQ(p["language_ietf"], want.Language);
        EXPECT_EQ(p.value("track_name", ""), want.Name);
        EXPECT_EQ(p["default_track"], want.Default);
        if (want.Flag) {
            EXPECT_EQ(p.value(want.Flag, false), true);
        }
        if (want.DelayMs >= 0) {
            EXPECT_NEAR(p["minimum_timestamp"].get<double>() / 1e6, want.DelayMs, 1.0);
        }
    }
    EXPECT_EQ(mkv["tracks"][0]["properties"]["default_duration"], 40000000) << "25 frames per second";
    ASSERT_EQ(mkv["chapters"].size(), 1u);
    EXPECT_EQ(mkv["chapters"][0]["num_entries"], 2);
    const ToolRun chapters = runTool({"mkvextract", out.string(), "chapters", "--simple", "-"});
    EXPECT_NE(chapters.Output.find("CHAPTER02=00:00:01.600"), std::string::npos) << chapters.Output;
    EXPECT_NE(chapters.Output.find("CHAPTER02NAME=Café Teil 2"), std::string::npos) << chapters.Output;
    // Three seconds and more: the second file is in it.
    EXPECT_GT(std::stod(mkv["container"]["properties"]["duration"].dump()) / 1e9, 3.0);
    expectDecodable(out, mkv["tracks"]);
}

// Subpictures in slots 16-31, which the window has no box for, are tracks too: after those of
// 0-15 in slot order (whatever order they were met in), converted as the others, named by the
// playlist (name, language, flags; here its stream number 32) and as detected where the playlist
// names no track of their slot.
TEST(MkvCli, SubpicturesOfEverySlotFoundBecomeTracksInSlotOrder) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc"), true), out = folder.file("feature.mkv");
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_NE(cli.Err.find("checked: 9 tracks and 2 chapters"), std::string::npos) << cli.Err;
    const json mkv = identify(out);
    struct Expected {
        const char* Codec;
        const char* Language;
        const char* Name;
        bool HearingImpaired;
    } expected[] = {
        {"VobSub", "en", "English", false},
        {"HDMV PGS", "en", "English SDH", true},
        {"VobSub", "und", "Subpicture.16", false},
        {"HDMV PGS", "de", "Deutsch SDH", true},
    };
    json subtitles = json::array();
    for (const json& track : mkv["tracks"])
        if (track["type"] == "subtitles") subtitles.push_back(track);
    ASSERT_EQ(subtitles.size(), std::size(expected)) << mkv.dump();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(subtitles[i].dump());
        EXPECT_EQ(subtitles[i]["codec"], expected[i].Codec);
        EXPECT_EQ(subtitles[i]["properties"]["language_ietf"], expected[i].Language);
        EXPECT_EQ(subtitles[i]["properties"].value("track_name", ""), expected[i].Name);
        EXPECT_EQ(subtitles[i]["properties"].value("flag_hearing_impaired", false), expected[i].HearingImpaired);
    }
    expectDecodable(out, subtitles);
}

// Without a playlist, each track is named by what its stream is, from its own headers, in the
// file and in --json; the log and the demuxed files keep the streams' captions.
TEST(MkvCli, WithoutAPlaylistTracksAreNamedByWhatTheyAre) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), out = folder.file("lone.mkv");
    fs::remove(disc / "ADV_OBJ" / "VPLST000.XPL");
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", (disc / "HVDVD_TS" / "FEATURE_1.EVO").string(), "-o", out.string(), "--json"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const char* names[] = {"H.264", "E-AC-3 2.0", "TrueHD 2.0", "DTS 2.0", "LPCM 2.0 48 kHz 16 bit", "VobSub", "PGS"};
    const json mkv = identify(out);
    const json report = json::parse(cli.Out);
    ASSERT_EQ(mkv["tracks"].size(), std::size(names)) << mkv.dump();
    ASSERT_EQ(report["tracks"].size(), std::size(names)) << cli.Out;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(mkv["tracks"][i]["properties"].value("track_name", ""), names[i]);
        EXPECT_EQ(report["tracks"][i]["name"], names[i]);
    }
    EXPECT_NE(cli.Err.find("MLP.stream.01"), std::string::npos) << "the log keeps the caption";
}

TEST(MkvCli, ListDryRunAndTheTitleOfASource) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc"));

    const CliResult list = runCli({"mkv", disc.string(), "--list"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    ASSERT_EQ(list.outLines().size(), 2u) << list.Out;
    EXPECT_EQ(list.outLines()[0].find("(made by default)"), std::string::npos);
    EXPECT_NE(list.outLines()[1].find("Title 2: \"Feature\""), std::string::npos);
    EXPECT_NE(list.outLines()[1].find("(made by default)"), std::string::npos) << "the longest title";
    // --json: the shape a DVD's listing has.
    const CliResult listed = runCli({"mkv", disc.string(), "--list", "--json"});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    const json titles = json::parse(listed.Out)["titles"];
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1]["number"], 2);
    EXPECT_EQ(titles[1]["name"], "Feature");
    EXPECT_EQ(titles[1]["default"], true);
    EXPECT_EQ(titles[0]["default"], false);
    EXPECT_GT(titles[1]["duration_s"].get<double>(), 3.0);
    EXPECT_EQ(titles[1]["chapters"].size(), 2u);
    EXPECT_EQ(titles[1]["audio"].size(), 4u);
    EXPECT_EQ(titles[1]["subtitles"].size(), 2u);
    EXPECT_EQ(titles[1]["angles"], 1);

    // Named after the title, in the folder given; the options file stays with the parts.
    const CliResult dry = runCli({"mkv", (disc / "HVDVD_TS" / "FEATURE_1.EVO").string(), "-o", folder.path().string(), "--dry-run"});
    ASSERT_EQ(dry.ExitCode, 0) << dry.Err;
    const fs::path options = folder.file("Feature.mkv.work") / "options.json";
    ASSERT_TRUE(fs::exists(options)) << dry.Err;
    EXPECT_FALSE(fs::exists(folder.file("Feature.mkv")));
    const Bytes text = readFile(options);
    const json words = json::parse(std::string(text.begin(), text.end()));
    EXPECT_EQ(words[0], "--output");
    EXPECT_EQ(words[1], folder.file("Feature.mkv").string());
    // The options file is what mkvmerge runs as it stands.
    const ToolRun mux = runTool({"mkvmerge", "-q", "@" + options.string()});
    EXPECT_TRUE(mux.ok()) << mux.Output << mux.Errors;
    EXPECT_EQ(identify(folder.file("Feature.mkv"))["tracks"].size(), 7u);

    // Without -o, named after the title in the current folder.
    const fs::path here = folder.file("here");
    fs::create_directories(here);
    const CliResult named = runCli({"mkv", disc.string(), "--dry-run"}, here);
    EXPECT_EQ(named.ExitCode, 0) << named.Err;
    EXPECT_TRUE(fs::exists(here / "Feature.mkv.work" / "options.json")) << named.Err;

    const CliResult none = runCli({"mkv", disc.string(), "--title", "3"});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_NE(none.Err.find("there is no title 3"), std::string::npos) << none.Err;
}

TEST(MkvCli, AnInterruptLeavesNoFileUnderTheFinalName) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDiscSlowToDemux(folder.file("disc")), out = folder.file("feature.mkv");
    const Interrupt interrupt{"Creating ", SIGINT};
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()}, {}, &interrupt);
    EXPECT_EQ(cli.ExitCode, 130) << cli.Err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));
    EXPECT_TRUE(fs::exists(out.string() + ".work")) << "kept, and named on stderr";
    EXPECT_NE(cli.Err.find("feature.mkv.work"), std::string::npos) << cli.Err;
    // Said as the demux command says an interrupt; "Cancel" is the window's word.
    EXPECT_NE(cli.Err.find("korvath-cli: interrupted by SIGINT before the end of \""), std::string::npos) << cli.Err;
    EXPECT_EQ(cli.Err.find("Cancel"), std::string::npos) << cli.Err;
    // A second run never mixes its parts into the kept folder: Korvath's own is replaced.
    const CliResult again = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()});
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_NE(again.Out.find("feature.mkv.work of an earlier run is replaced"), std::string::npos) << again.Out;
}

// In one pass (the default where it is built): an interrupt while the demux pass writes the file
// leaves neither the file nor its partial copy, and no work folder to name.
TEST(MkvCli, InOnePassAnInterruptLeavesNoFileUnderTheFinalName) {
    if (!toolsAvailable() || !mkv::hasOnePassWriter()) GTEST_SKIP() << "needs ffmpeg, ffprobe, MKVToolNix and the one-pass writer";
    TempFolder folder;
    const fs::path disc = writeMkvDiscSlowToDemux(folder.file("disc")), out = folder.file("feature.mkv");
    const Interrupt interrupt{"Continue on ", SIGINT};
    const CliResult cli = runCli({"mkv", disc.string(), "-o", out.string()}, {}, &interrupt);
    EXPECT_EQ(cli.ExitCode, 130) << cli.Err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));
    EXPECT_FALSE(fs::exists(out.string() + ".work"));
    EXPECT_NE(cli.Err.find("korvath-cli: interrupted by SIGINT before the end of \""), std::string::npos) << cli.Err;
    EXPECT_NE(cli.Err.find("interrupted: no Matroska file was made\n"), std::string::npos) << cli.Err;
}

// mkvmerge failing, or writing a file the read-back finds wrong: exit 1, nothing under the
// output's name, the work folder kept and named. A stand-in mkvmerge on the PATH plays the part.
TEST(MkvCli, AFailedMuxOrCheckLeavesNoFileUnderTheFinalName) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), tools = folder.file("tools");
    fs::create_directories(tools);
    struct Case {
        const char* What;
        const char* Mux;      // the stand-in's answer to a mux
        const char* Identify; // and to -J
        std::vector<std::string> Said;
        bool Partial;         // OUT.mkv.partial stays for a look
    };
    // A mux that leaves the .partial file empty.
    const char* EmptyPartial = ": > \"$(sed -n 's/^  \"\\(.*\\.partial\\)\",$/\\1/p' \"${1#@}\")\"";
    const Case cases[] = {
        {"mkvmerge fails", "echo '#GUI#error The file could not be opened.'; exit 2", "exit 2",
         {"mkvmerge failed (exit status 2): The file could not be opened.; the work folder"}, false},
        {"mkvmerge is killed", "kill -KILL $$", "exit 2", {"mkvmerge failed (killed by SIGKILL); the work folder"}, false},
        {"the check fails", EmptyPartial,
         "echo '{\"tracks\": [], \"chapters\": []}'",
         {"check: the file has 0 tracks, not 7", "check: the file has 0 chapters, not 2", "the check failed: the file stays"}, true},
        // Interrupted alone, korvath-cli not: the file was not looked at, which fails the check.
        {"mkvmerge -J is interrupted", EmptyPartial, "kill -INT $$",
         {"check: mkvmerge -J was interrupted", "the check failed: the file stays"}, true},
    };
    const std::string path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path out = folder.file(std::string(c.What) + ".mkv");
        {
            std::ofstream script(tools / "mkvmerge");
            script << "#!/bin/sh\ncase \"$1\" in\n--version) echo \"mkvmerge v74.0.0 ('stand-in') 64-bit\" ;;\n--list-languages) ;;\n-J) " << c.Identify
                   << " ;;\n*) shift; " << c.Mux << " ;;\nesac\n";
        }
        fs::permissions(tools / "mkvmerge", fs::perms::owner_all);
        ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
        const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()});
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(cli.ExitCode, 1) << cli.Err;
        for (const std::string& said : c.Said) EXPECT_NE(cli.Err.find(said), std::string::npos) << cli.Err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(fs::exists(out.string() + ".partial"), c.Partial);
        EXPECT_TRUE(fs::exists(out.string() + ".work"));
        EXPECT_NE(cli.Err.find(out.string() + ".work"), std::string::npos) << cli.Err;
    }
}

// An interrupt while mkvmerge writes: mkvmerge is stopped and waited for, its .partial file
// removed, the work folder kept and named, and the exit status is the interrupt's. The stand-in
// mkvmerge's warning, after it wrote the .partial, is the cue for the interrupt.
TEST(MkvCli, AnInterruptWhileMkvmergeWritesStopsIt) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), out = folder.file("feature.mkv");
    const Interrupt interrupt{"mkvmerge warning: still writing", SIGINT};
    const auto started = std::chrono::steady_clock::now();
    CliResult cli;
    fs::path pidFile;
    {
        const StandInMkvmerge mkvmerge(folder.file("tools"));
        pidFile = mkvmerge.pidFile();
        cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()}, {}, &interrupt);
    }
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(cli.ExitCode, 130) << cli.Err;
    EXPECT_LT(took, std::chrono::seconds(30)) << "mkvmerge was not waited out";
    EXPECT_NE(cli.Out.find("mkvmerge warning: still writing"), std::string::npos) << cli.Out;
    EXPECT_NE(cli.Err.find("interrupted: no Matroska file was made; the work folder \"" + out.string() + ".work\" is kept"),
              std::string::npos)
        << cli.Err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));
    EXPECT_TRUE(fs::exists(out.string() + ".work" + "/options.json"));
    // The stand-in is gone, not left running.
    const Bytes pidText = readFile(pidFile);
    const pid_t pid = std::stoi(std::string(pidText.begin(), pidText.end()));
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// Killed outright while mkvmerge writes, korvath-cli cannot stop mkvmerge itself: mkvmerge is
// ended with it all the same, at once.
TEST(MkvCli, KilledWhileMkvmergeWritesLeavesNoMkvmergeRunning) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), out = folder.file("feature.mkv");
    const Interrupt kill{"mkvmerge warning: still writing", SIGKILL};
    CliResult cli;
    fs::path pidFile;
    {
        const StandInMkvmerge mkvmerge(folder.file("tools"));
        pidFile = mkvmerge.pidFile();
        cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()}, {}, &kill);
    }
    EXPECT_EQ(cli.ExitCode, -1) << cli.Err;
    const Bytes pidText = readFile(pidFile);
    const unsigned long pid = std::stoul(std::string(pidText.begin(), pidText.end()));
    const auto killed = std::chrono::steady_clock::now();
    while (processRunning(pid) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(processRunning(pid)) << "mkvmerge outlived korvath-cli";
    killProcess(pid);
}

// An interrupt at a terminal reaches mkvmerge too. One during mkvmerge --version ends the job
// as interrupted, not as a missing mkvmerge; mkvmerge interrupted alone is said as that.
TEST(MkvCli, AnInterruptDuringTheVersionCheckIsNoMissingMkvmerge) {
    TempFolder folder;
    const fs::path disc = folder.file("disc"), tools = folder.file("tools");
    fs::create_directories(disc);
    fs::create_directories(tools);
    const struct Case {
        const char* What;
        const char* Version; // the stand-in's answer to --version
        int ExitCode;
        const char* Said;
    } cases[] = {
        {"both interrupted", "kill -INT $PPID; kill -INT $$", 130, "korvath-cli: interrupted: no Matroska file was made"},
        {"mkvmerge alone", "kill -INT $$", 1, "korvath-cli: mkvmerge --version was interrupted"},
    };
    const std::string path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::ofstream(tools / "mkvmerge") << "#!/bin/sh\n" << c.Version << "\n";
        fs::permissions(tools / "mkvmerge", fs::perms::owner_all);
        ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
        const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", folder.file("out.mkv").string()});
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(cli.ExitCode, c.ExitCode) << cli.Err;
        EXPECT_NE(cli.Err.find(c.Said), std::string::npos) << cli.Err;
        EXPECT_EQ(cli.Err.find("did not say its version"), std::string::npos) << cli.Err;
    }
}

// SIGINT or SIGTERM at each stage of the job: exit 128 + the signal, nothing under the output's
// name nor a .partial file, the work folder kept and named once something was written into it,
// the interrupt said, and nothing said as checked (nor as a missing mkvmerge or an unreadable
// file). The stand-in mkvmerge passes each call on to mkvmerge but the one under test, which
// waits for the interrupt (sent once its marker is there), or, after the read-back answered,
// sends it to korvath-cli itself: the moment between the check and the rename.
struct InterruptedStage {
    const char* Name;
    StandInAnswers Answers; // "SIG" stands for the signal's name
    const char* Cue;        // a log line the interrupt follows; none: the stand-in's marker
    bool SentByTheStandIn;
    bool InAPass;           // said as the demux command says it
    bool FolderKept;
};

void PrintTo(const InterruptedStage& stage, std::ostream* out) { *out << stage.Name; }

class MkvCliInterrupted : public testing::TestWithParam<InterruptedStage> {};

std::string withSignal(std::string answer, const std::string& signal) {
    for (std::size_t at; (at = answer.find("SIG")) != std::string::npos;) answer.replace(at, 3, signal);
    return answer;
}

TEST_P(MkvCliInterrupted, ExitsAsInterruptedWithNoFileUnderTheFinalName) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    const InterruptedStage& stage = GetParam();
    TempFolder folder;
    const fs::path disc = stage.Cue ? writeMkvDiscSlowToDemux(folder.file("disc")) : writeMkvDisc(folder.file("disc"));
    for (const auto& [signal, name] : {std::pair{SIGINT, "INT"}, std::pair{SIGTERM, "TERM"}}) {
        SCOPED_TRACE(name);
        const fs::path out = folder.file(std::string(name) + ".mkv");
        const std::string work = out.string() + ".work";
        CliResult cli;
        {
            const StandInMkvmerge mkvmerge(folder.file(std::string("tools-") + name),
                                           {withSignal(stage.Answers.Version, name), withSignal(stage.Answers.Mux, name),
                                            withSignal(stage.Answers.Identify, name)});
            const Interrupt interrupt{stage.Cue ? stage.Cue : "", signal, {}, stage.Cue ? fs::path() : mkvmerge.marker()};
            cli = runCli({"mkv", "--muxer", "mkvmerge", disc.string(), "-o", out.string()}, {}, stage.SentByTheStandIn ? nullptr : &interrupt);
        }
        EXPECT_EQ(cli.ExitCode, 128 + signal) << cli.Err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".partial"));
        EXPECT_EQ(fs::exists(work), stage.FolderKept);
        const std::string kept = stage.FolderKept ? "; the work folder \"" + work + "\" is kept" : "";
        EXPECT_NE(cli.Err.find("korvath-cli: interrupted: no Matroska file was made" + kept + "\n"), std::string::npos) << cli.Err;
        const std::string said = "korvath-cli: interrupted by SIG" + std::string(name);
        EXPECT_NE(cli.Err.find(stage.InAPass ? said + " before the end of \"" : said + "\n"), std::string::npos) << cli.Err;
        for (const char* bogus : {"checked", "could not identify", "was interrupted", "did not say its version"})
            EXPECT_EQ(cli.Err.find(bogus), std::string::npos) << bogus << "\n" << cli.Err;
    }
}

// The read-back answers, then korvath-cli is interrupted before mkvmerge -J has ended.
const std::string AnswersThenSignals = "\"$REAL\" \"$@\"; status=$?; kill -SIG $PPID; exit $status";

INSTANTIATE_TEST_SUITE_P(
    MkvCli, MkvCliInterrupted,
    testing::Values(InterruptedStage{"TheVersionCheck", {AwaitsASignal, PassedOn, PassedOn}, nullptr, false, false, false},
                    InterruptedStage{"TheDemuxRun", {PassedOn, PassedOn, PassedOn}, "Creating ", false, true, true},
                    InterruptedStage{"TheMux", {PassedOn, AwaitsASignal, PassedOn}, nullptr, false, false, true},
                    InterruptedStage{"TheReadBack", {PassedOn, PassedOn, AwaitsASignal}, nullptr, false, false, true},
                    InterruptedStage{"BeforeTheRename", {PassedOn, PassedOn, AnswersThenSignals}, nullptr, true, false, true}),
    [](const testing::TestParamInfo<InterruptedStage>& info) { return std::string(info.param.Name); });

// A DVD title set: VTS_01_1.VOB to VTS_01_3.VOB, each part demuxed and the parts appended.
TEST(MkvCli, ADvdTitleSetsVobsAreJoinedInOrder) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path set = folder.file("VIDEO_TS");
    writeDvdTitleSet(set);
    const fs::path out = folder.file("dvd.mkv");
    const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", (set / "VTS_01_1.VOB").string(), "-o", out.string(), "--keep-temp"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    for (const char* part : {"part1", "part2", "part3"})
        EXPECT_TRUE(fs::is_directory(folder.file("dvd.mkv.work") / part)) << "kept: " << part;
    const json mkv = identify(out);
    ASSERT_EQ(mkv["tracks"].size(), 3u);
    EXPECT_EQ(mkv["tracks"][0]["codec"], "MPEG-1/2");
    EXPECT_EQ(mkv["tracks"][1]["codec"], "AC-3");
    EXPECT_EQ(mkv["tracks"][2]["codec"], "DTS");
    EXPECT_NEAR(mkv["tracks"][2]["properties"]["minimum_timestamp"].get<double>() / 1e6, 80, 1.0);
    EXPECT_GT(mkv["container"]["properties"]["duration"].get<double>() / 1e9, 4.0) << "the three parts, one after the other";
    expectDecodable(out, mkv["tracks"]);
}

// A title that plays more than its primary clips: a secondary clip whose EVO is on the disc gives
// its audio as a commentary track (named and placed by the playlist, its own time stamps counted
// from its EVO's first), its video left out; a secondary clip the disc lacks and an
// ApplicationSegment are left out. Each is said in the log; xpl lists them apart from the parts.
TEST(MkvCli, ASecondaryClipsAudioIsACommentaryTrackAtItsTitleTime) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    TempFolder folder;
    const fs::path disc = writeMkvDisc(folder.file("disc")), out = folder.file("feature.mkv");
    addSecondaryClips(disc);
    const CliResult cli = runCli({"mkv", disc.string(), "-o", out.string()});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err << cli.Out;
    EXPECT_NE(cli.Err.find("checked: 8 tracks and 2 chapters"), std::string::npos) << cli.Err;
    for (const std::string& line : {"The secondary clip GONE.EVO is not in \"" + (disc / "HVDVD_TS").string(),
                                   std::string("ApplicationSegment file:///dvddisc/ADV_OBJ/app.aca/segment.xmf is no audio or "
                                               "video of an EVO: it is left out"),
                                   std::string("COMMENT.EVO: MPEG-2.stream.0 is left out: only a secondary clip's audio is made "
                                               "into tracks"),
                                   std::string("COMMENT.EVO: DD.stream.00 is the commentary track \"Director's commentary\" "
                                               "from 00:00:00.800")})
        EXPECT_NE(cli.Out.find(line), std::string::npos) << line << "\n" << cli.Out;
    // The one-pass path writes no secondary clips: by default such a title goes to mkvmerge, said
    // once; asked for one pass, it is refused.
    if (mkv::hasOnePassWriter()) {
        const std::string toMkvmerge = "The title has secondary clips, which the one-pass path does not write: mkvmerge makes the file";
        EXPECT_NE(cli.Out.find(toMkvmerge + "\n"), std::string::npos) << cli.Out;
        EXPECT_EQ(cli.Out.find(toMkvmerge), cli.Out.rfind(toMkvmerge));
        const CliResult refused = runCli({"mkv", "--muxer", "onepass", disc.string(), "-o", folder.file("one.mkv").string()});
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_NE(refused.Err.find("the one-pass path writes no secondary clips yet: use --muxer mkvmerge"), std::string::npos)
            << refused.Err;
        EXPECT_FALSE(fs::exists(folder.file("one.mkv.partial")));
    }

    const json mkv = identify(out);
    ASSERT_EQ(mkv["tracks"].size(), 8u) << mkv.dump();
    const json& commentary = mkv["tracks"][5];
    SCOPED_TRACE(commentary.dump());
    EXPECT_EQ(commentary["codec"], "AC-3");
    EXPECT_EQ(commentary["properties"]["track_name"], "Director's commentary");
    EXPECT_EQ(commentary["properties"]["language_ietf"], "de");
    EXPECT_EQ(commentary["properties"].value("flag_commentary", false), true);
    EXPECT_EQ(commentary["properties"]["default_track"], false);
    EXPECT_EQ(mkv["tracks"][6]["type"], "subtitles") << "after the audio tracks";
    const SecondaryClipTimes times;
    const std::vector<double> packets = packetTimes(out.string(), 5);
    ASSERT_FALSE(packets.empty());
    EXPECT_NEAR(packets.front() * 1000, times.BeginMs + times.AudioMs, 1000.0 / EncodedStreams::FrameRate);

    const std::string playlist = (disc / "ADV_OBJ" / "VPLST000.XPL").string();
    const CliResult list = runCli({"xpl", playlist, "--list"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    EXPECT_EQ(list.outLines().back(),
              "Title 2: \"Feature\", 00:00:03:05, plays FEATURE_1.EVO FEATURE_2.EVO; secondary clips COMMENT.EVO from "
              "00:00:00:15, GONE.EVO from 00:00:01:00; no audio or video: ApplicationSegment "
              "file:///dvddisc/ADV_OBJ/app.aca/segment.xmf; 1 video, 4 audio, 2 subtitle tracks; 2 chapters");
    const CliResult report = runCli({"xpl", playlist, "--source", "FEATURE_1.EVO", "--list", "--json"});
    ASSERT_EQ(report.ExitCode, 0) << report.Err;
    const json parsed = json::parse(report.Out);
    EXPECT_EQ(parsed["title"]["files"], json::parse(R"(["FEATURE_1.EVO", "FEATURE_2.EVO"])"));
    EXPECT_EQ(parsed["title"]["secondaryClips"], json::parse(R"([
        {"file": "COMMENT.EVO", "titleTimeBegin": "00:00:00:15", "description": "Director's commentary", "language": "de"},
        {"file": "GONE.EVO", "titleTimeBegin": "00:00:01:00", "description": "", "language": null}])"));
    EXPECT_EQ(parsed["title"]["otherClips"], json::parse(R"([
        {"element": "ApplicationSegment", "src": "file:///dvddisc/ADV_OBJ/app.aca/segment.xmf"}])"));
    EXPECT_EQ(parsed["titles"][1]["secondaryClips"], parsed["title"]["secondaryClips"]);
    EXPECT_EQ(parsed["tracks"][0]["description"], "Main video");
    EXPECT_EQ(parsed["tracks"][0]["caption"], "H.264.stream.0") << "the box keeps its caption";
}

// Streams that not every VOB holds: one that begins in part 2 and one in part 2 alone are tracks
// of their own where their part begins against the video; one missing from part 2 goes on in
// part 3 where that part begins, not right after its part 1.
// Both paths: mkvmerge's syncs and appends the parts' files, the one-pass path places their frames
// at their time stamps; the log and --json's tracks (the stream, its later parts and how much
// later each goes on) say the same.
TEST(MkvCli, AStreamOfALaterPartIsATrackOfItsOwnInPlace) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    for (const char* muxer : {"mkvmerge", "onepass"}) {
        SCOPED_TRACE(muxer);
        TempFolder folder;
        const fs::path set = folder.file("VIDEO_TS");
        writeDvdTitleSet(set, true);
        const fs::path out = folder.file("dvd.mkv");
        const CliResult cli = runCli({"mkv", "--muxer", muxer, (set / "VTS_01_1.VOB").string(), "-o", out.string(), "--json"});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
        EXPECT_NE(cli.Err.find("checked: 5 tracks"), std::string::npos) << cli.Err;
        for (const char* line : {"DD.stream.02 begins in part 2 (VTS_01_2.VOB): a track of its own from 00:00:01.800",
                                 "Subpicture.00 begins in part 2 (VTS_01_2.VOB): a track of its own from 00:00:02.100",
                                 "DTSHD.stream.01 is missing from part 2 (VTS_01_2.VOB): part 3 (VTS_01_3.VOB) is appended "
                                 "1600 ms later, from 00:00:03.280"})
            EXPECT_NE(cli.Err.find(line), std::string::npos) << line << "\n" << cli.Err;
        // The tracks' streams as the log names them; the part each goes on in (mkvmerge's: its file
        // there; in one pass: the part's source) and how much later than its last part ended.
        const json report = json::parse(cli.Out);
        const struct {
            const char* Stream;
            std::vector<const char*> Parts;
            std::vector<int> LaterMs;
        } reported[] = {{"MPEG-2.stream.0", {"VTS_01_2", "VTS_01_3"}, {0, 0}},
                        {"DD.stream.00", {"VTS_01_2", "VTS_01_3"}, {0, 0}},
                        {"DTSHD.stream.01", {"VTS_01_3"}, {1600}},
                        {"DD.stream.02", {"VTS_01_3"}, {0}},
                        {"Subpicture.00", {}, {}}};
        ASSERT_EQ(report["tracks"].size(), std::size(reported)) << cli.Out;
        for (std::size_t i = 0; i < std::size(reported); ++i) {
            const json& track = report["tracks"][i];
            SCOPED_TRACE(track.dump());
            EXPECT_EQ(track["stream"], reported[i].Stream);
            ASSERT_EQ(track["appended"].size(), reported[i].Parts.size());
            for (std::size_t k = 0; k < reported[i].Parts.size(); ++k) {
                EXPECT_NE(track["appended"][k].get<std::string>().find(reported[i].Parts[k]), std::string::npos);
                EXPECT_NEAR(track["appended_sync_ms"][k].get<int>(), reported[i].LaterMs[k], 1);
            }
            if (std::string(muxer) == "onepass") {
                EXPECT_EQ(track["file"], (set / (i == 3 || i == 4 ? "VTS_01_2.VOB" : "VTS_01_1.VOB")).string());
            }
        }

        const LaterStreamTimes times;
        const double partMs = 1000.0 * EncodedStreams::VideoFrames / EncodedStreams::FrameRate, frameMs = 1000.0 / EncodedStreams::FrameRate;
        const json mkv = identify(out);
        struct Expected {
            const char* Codec;
            const char* Name;
            double FirstMs;
            double ToleranceMs;
        } expected[] = {
            {"MPEG-1/2", "MPEG-2", 0, frameMs},
            {"AC-3", "AC-3 2.0", 0, 1},
            {"DTS", "DTS 2.0", static_cast<double>(times.DtsMs), 1},
            {"AC-3", "AC-3 2.0", partMs + times.CommentaryMs, 1},
            {"VobSub", "VobSub", partMs + times.SubtitleMs, frameMs},
        };
        ASSERT_EQ(mkv["tracks"].size(), std::size(expected)) << mkv.dump();
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const json& track = mkv["tracks"][i];
            SCOPED_TRACE(track.dump());
            EXPECT_EQ(track["codec"], expected[i].Codec);
            EXPECT_EQ(track["properties"]["track_name"], expected[i].Name);
            EXPECT_NEAR(track["properties"]["minimum_timestamp"].get<double>() / 1e6, expected[i].FirstMs, expected[i].ToleranceMs);
            const std::vector<double> packets = packetTimes(out.string(), static_cast<int>(i));
            ASSERT_FALSE(packets.empty());
            EXPECT_NEAR(packets.front() * 1000, expected[i].FirstMs, expected[i].ToleranceMs);
        }
        // The DTS stream's part 3 begins where part 3's video does, its delay after it; nothing of
        // it lies in part 2.
        const std::vector<double> dts = packetTimes(out.string(), 2);
        const auto resumed = std::find_if(dts.begin(), dts.end(), [&](double t) { return t * 1000 > partMs + times.DtsMs; });
        ASSERT_NE(resumed, dts.end());
        EXPECT_NEAR(*resumed * 1000, 2 * partMs + times.DtsMs, 1.0);
        EXPECT_LT(*(resumed - 1) * 1000, partMs + times.DtsMs);
        expectDecodable(out, mkv["tracks"]);
    }
}

// A film on an NTSC disc: coded at 24000/1001 frames a second and shown at 30000/1001 by
// repeated fields (3:2 pulldown), over two VOBs, the second with one more audio stream; in MPEG-2
// (mkvmerge times it by its fields) and in H.264 (its rate is taken from the time stamps). The
// video lasts as long as its pictures are shown, and the stream that begins in part 2 begins where
// part 2's pictures do, not where its frames at 30000/1001 would end.
TEST(MkvCli, AFilmWithPulldownKeepsItsLength) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    constexpr int Frames = 96;
    constexpr double PartSeconds = Frames * 1001 / 24000.0; // 4.004 s, as the pictures are shown
    TempFolder folder;
    const auto run = [&](std::vector<std::string> argv, const std::string& output) {
        argv.push_back(folder.file(output).string());
        const ToolRun tool = runTool(argv);
        EXPECT_TRUE(tool.ok()) << tool.Errors;
        return readFile(folder.file(output));
    };
    const std::string frames = std::to_string(Frames);
    // Noise makes the pictures large, so the packets' time stamps come close to each picture's.
    run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=24000/1001,noise=alls=30:allf=t",
         "-frames:v", frames, "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe"},
        "film.y4m");
    const Bytes sound = run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=4.004", "-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3"},
                            "sound.ac3");
    struct Case {
        const char* What;
        std::uint8_t StreamId;
        std::function<Bytes()> Film;
    } cases[] = {
        {"MPEG-2", 0xE0,
         [&] {
             return withPulldown(run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", folder.file("film.y4m").string(), "-c:v",
                                      "mpeg2video", "-bf", "0", "-b:v", "4M", "-f", "mpeg2video"},
                                     "film.m2v"));
         }},
        {"H.264", 0xE2,
         [&] {
             return run({"x264", "--quiet", "--pulldown", "32", "--fake-interlaced", "--aud", "--qp", "20", "--preset", "ultrafast",
                         "--threads", "1", folder.file("film.y4m").string(), "-o"},
                        "film.264");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.StreamId == 0xE2 && !saysItsVersion("x264")) {
            ADD_FAILURE() << "x264 (Debian x264, installed by scripts/setup.sh) is needed to flag H.264 for pulldown";
            continue;
        }
        const Bytes film = c.Film();
        const fs::path set = folder.file(std::string("VIDEO_TS.") + c.What);
        fs::create_directories(set);
        const std::uint64_t partTicks = Frames * 3754; // 90 kHz ticks of 96 frames at 24000/1001 (3753.75 each)
        for (int part = 0; part < 2; ++part) {
            EvoLayout layout;
            layout.StartPts = 90000 + static_cast<std::uint64_t>(part) * partTicks;
            // The packer stamps every packet, spreading the time over the bytes; on a disc the
            // last stamp is where the last picture begins.
            layout.Video.push_back({.StreamId = c.StreamId, .Data = film, .Seconds = PartSeconds - 1001 / 24000.0});
            layout.Audio.push_back({.SubStreamId = 0x80, .Data = sound, .Seconds = PartSeconds});
            if (part == 1) layout.Audio.push_back({.SubStreamId = 0x81, .Data = sound, .Seconds = PartSeconds});
            writeFile(set / ("VTS_01_" + std::to_string(part + 1) + ".VOB"), packEvo(layout));
        }
        const fs::path out = folder.file(std::string("film.") + c.What + ".mkv");
        const CliResult cli = runCli({"mkv", "--muxer", "mkvmerge", (set / "VTS_01_1.VOB").string(), "-o", out.string()});
        ASSERT_EQ(cli.ExitCode, 0) << cli.Err;

        const json mkv = identify(out);
        ASSERT_EQ(mkv["tracks"].size(), 3u) << mkv.dump();
        const std::vector<double> video = packetTimes(out.string(), 0), later = packetTimes(out.string(), 2);
        ASSERT_EQ(video.size(), 2u * Frames);
        ASSERT_FALSE(later.empty());
        // The last picture begins one film frame before the end of both parts (at 30000/1001 a
        // frame it would be at 6.37 s), within a field.
        EXPECT_NEAR(video.back(), 2 * PartSeconds - 1001 / 24000.0, 0.017) << cli.Out;
        // Part 2's own stream: at its part's start, within a field of it (3.2 s by the frame count).
        EXPECT_NEAR(later.front(), PartSeconds, 0.017);
        // The rate H.264 is given is said; MPEG-2 needs none.
        EXPECT_EQ(cli.Out.find("its time stamps show 24000/1001 frames a second where its header says 30000/1001") != std::string::npos,
                  c.StreamId == 0xE2)
            << cli.Out;
    }
}

// Packets of a file's stream as ffprobe counts them (format: as ffmpeg reads the file).
int packetCount(const fs::path& file, int stream, const char* format = nullptr) {
    std::vector<std::string> probe{"ffprobe", "-v", "error"};
    if (format) probe.insert(probe.end(), {"-f", format});
    probe.insert(probe.end(), {"-select_streams", std::to_string(stream), "-count_packets", "-show_entries",
                               "stream=nb_read_packets", "-of", "csv=p=0", file.string()});
    const ToolRun probed = runTool(probe);
    EXPECT_TRUE(probed.ok()) << probed.Errors;
    return probed.ok() ? std::stoi(probed.Output) : -1;
}

// A VOB whose AC-3 starts 5 ms before its video: every track is moved 5 ms later, not the audio
// 5 ms earlier (mkvmerge would drop what falls before 0), so the AC-3 track keeps all its frames
// and starts at 0; the others keep their places against the video.
TEST(MkvCli, AudioThatStartsBeforeTheVideoKeepsItsFirstFrames) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg, ffprobe and MKVToolNix";
    const EncodedStreams& streams = encodedStreams();
    constexpr int leadMs = 5, dtsMs = 80, subtitleMs = 500;
    EvoLayout layout;
    const std::uint64_t video = layout.StartPts + leadMs * TicksPerMs;
    layout.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Seconds = EncodedStreams::Seconds, .Delay = leadMs * TicksPerMs});
    layout.Audio.push_back({.SubStreamId = 0x80, .Data = streams.Ac3, .Seconds = EncodedStreams::Seconds});
    layout.Audio.push_back({.SubStreamId = 0x89, .Data = streams.Dts, .Seconds = EncodedStreams::Seconds,
                            .Delay = (leadMs + dtsMs) * TicksPerMs});
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20, .Units = {{video + subtitleMs * TicksPerMs, buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
    TempFolder folder;
    writeFile(folder.file("EARLY.VOB"), packEvo(layout));
    writeFile(folder.file("copy.ac3"), streams.Ac3);

    const fs::path out = folder.file("early.mkv");
    const CliResult cli = runCli({"mkv", folder.file("EARLY.VOB").string(), "-o", out.string()});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_NE(cli.Out.find("AC-3 2.0 starts 5 ms before the video: every track is moved 5 ms later"), std::string::npos)
        << cli.Out;
    const double frameMs = 1000.0 / EncodedStreams::FrameRate;
    const json mkv = identify(out);
    struct Expected {
        const char* Codec;
        double FirstMs;
        double ToleranceMs;
    } expected[] = {{"MPEG-1/2", leadMs, 1}, {"AC-3", 0, 1}, {"DTS", leadMs + dtsMs, 1}, {"VobSub", leadMs + subtitleMs, frameMs}};
    ASSERT_EQ(mkv["tracks"].size(), std::size(expected)) << mkv.dump();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const json& track = mkv["tracks"][i];
        SCOPED_TRACE(track.dump());
        EXPECT_EQ(track["codec"], expected[i].Codec);
        EXPECT_NEAR(track["properties"]["minimum_timestamp"].get<double>() / 1e6, expected[i].FirstMs, expected[i].ToleranceMs);
    }
    EXPECT_EQ(packetCount(out, 1), packetCount(folder.file("copy.ac3"), 0, "ac3"));
    expectDecodable(out, mkv["tracks"]);
}

} // namespace
} // namespace korvath::test
