// korvath-cli as a user runs it: its stdout against the runs' own log, exit statuses, signals
// and the --json report.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "OutputFolderTest.h"
#include "RunHarness.h"
#include "SpuBuilder.h"
#include "Version.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#ifndef _WIN32
#include "FileSizeLimit.h"
#endif

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// VC-1 with 1000 frames, Dolby Digital Plus, LPCM and a subpicture stream.
EvoFixture sampleFixture() {
    // Four streams, a count other tests rely on: the interrupted demux expects four "Creating"
    // lines and the report of the non-UTF-8 name four streams. The 1000 frames are behind the
    // frame lines and the video sizes checked below, so a change here has to be carried there.
    EvoFixture fixture;
    fixture.vc1(0x55, 1000, 0x10000).audio(0xC0, 0x10400).audio(0xA1, 0x10000).subpicture(0x20, 0x10800);
    return fixture;
}

class CliTest : public OutputFolderTest {
protected:
    void SetUp() override {
        OutputFolderTest::SetUp();
        sampleFixture().write(Source);
    }
    fs::path Source = Folder.file("FEATURE_1.EVO");
};

// Runs detection, and for the second round the demux too, inside this process, then has the CLI do
// the same and compares the two logs line by line. Both write to Out because the "Creating" lines
// of the log hold the output's path; with two folders these lines would differ.
TEST_F(CliTest, StdoutIsTheLogOfTheSameRuns) {
    for (const bool demux : {false, true}) {
        SCOPED_TRACE(demux ? "demux" : "read");
        RunHarness harness(Source.string());
        // The harness formats with the CLI's own formatter, since the log ends in a time whose
        // form differs between platforms, as the two expectations below show.
        harness.Format = cliFormatter();
        harness.Options.OutputFolder = Out.string();
        harness.Run.runDetection();
        if (demux) harness.Run.runDemux();

        const CliResult cli = demux ? runCli({"demux", Source.string(), "-o", Out.string()}) : runCli({"read", Source.string()});
        EXPECT_EQ(cli.ExitCode, 0) << cli.Err;
        EXPECT_EQ(cli.Err, "");
        EXPECT_EQ(cli.outLines(), harness.Log.Lines);
#ifdef _WIN32 // en-US, which scripts/build-windows.sh gives wine: "h:mm:ss tt"
        EXPECT_EQ(cli.outLines().back(), "1000 frames (12:00:41 AM s) count in video stream 0.");
#else
        // 1000 frames at 24 or 23.976 a second last about 41.7 s; the text shows whole seconds,
        // cut and not rounded.
        EXPECT_EQ(cli.outLines().back(), "1000 frames (00:00:41 s) count in video stream 0.");
#endif
    }
}

// A disc copied with lower-case names: the second part is found as feature_2.evo and the
// feature is demuxed whole.
TEST_F(CliTest, LowerCaseSplitFeatureIsDemuxedWhole) {
    fs::create_directory(Folder.file("hvdvd_ts"));
    // The two parts have the same content, so the joined result can be told by doubling: twice the
    // video payload of one part and 2000 frames instead of 1000.
    const EvoFixture first = sampleFixture(), second = sampleFixture();
    first.write(Folder.file("hvdvd_ts/feature_1.evo"));
    second.write(Folder.file("hvdvd_ts/feature_2.evo"));
    const CliResult cli =
        runCli({"demux", Folder.file("hvdvd_ts/feature_1.evo").string(), "-o", Out.string(), "--streams", "video0"});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    const std::vector<std::string> lines = cli.outLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Continue on feature_2.evo"), lines.end());
    const Bytes& video = first.payload(EvoFixture::vc1Key(0x55));
    EXPECT_EQ(fs::file_size(Out / "feature_1_2.VC-1.stream.0.mpv"), 2 * video.size());
    EXPECT_TRUE(lines.back().starts_with("2000 frames ")) << lines.back(); // both parts counted
}

TEST_F(CliTest, ExitStatuses) {
    PsBuilder nothing;
    nothing.packHeader().padding(1000);
    writeFile(Folder.file("EMPTY.EVO"), nothing.bytes());
    const std::string src = Source.string(), out = Out.string(), missing = Folder.file("NONE.EVO").string();

    struct Case {
        std::vector<std::string> Args;
        int Exit;
        std::string ErrorText; // stderr starts with it
    };
    const Case cases[] = {
        {{"read", src}, 0, ""},
        {{"demux", src, "-o", out, "--streams", "video0,sub00", "--no-details"}, 0, ""},
        {{"--version"}, 0, ""},
        {{"demux", "--help"}, 0, ""},
        {{"read", missing}, 1, "korvath-cli: Cannot open file \"" + missing + "\": No such file or directory\n"},
        {{"demux", src, "-o", out, "--streams", "video0,audio05"}, 1,
         "korvath-cli: audio05: the detection run found no stream in this slot\n"},
        {{"demux", Folder.file("EMPTY.EVO").string(), "-o", out}, 1,
         "korvath-cli: no program stream found in \"" + Folder.file("EMPTY.EVO").string() + "\"\n"},
        {{}, 2, "korvath-cli: "},
        {{"copy", src}, 2, "korvath-cli: "},
        {{"read"}, 2, "korvath-cli: "},
        {{"demux", src, "--streams", "audio16"}, 2, "korvath-cli: --streams: \"audio16\""},
        {{"demux", src, "--streams", "video2"}, 2, "korvath-cli: --streams: \"video2\""},
        {{"demux", src, "--streams", ""}, 2, "korvath-cli: --streams: "},
        {{"demux", src, "--audio-ext", "toolong"}, 2, "korvath-cli: --audio-ext: "},
        {{"demux", src, "--sub-ext", "a/b"}, 2, "korvath-cli: --sub-ext: "},
        {{"read", src, "--fast-check=maybe"}, 2, "korvath-cli: "},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.Args) line += arg + " ";
        SCOPED_TRACE(line);
        for (const auto& entry : fs::directory_iterator(Out)) fs::remove(entry.path());
        const CliResult result = runCli(c.Args, Folder.path());
        EXPECT_EQ(result.ExitCode, c.Exit) << result.Err;
        EXPECT_TRUE(result.Err.starts_with(c.ErrorText)) << result.Err;
        if (c.Exit != 0) {
            EXPECT_TRUE(!c.ErrorText.empty()) << "every failure says why";
        } else {
            EXPECT_EQ(result.Err, "");
        }
        if (c.Exit == 2 || c.ErrorText.find("audio05") != std::string::npos) {
            EXPECT_TRUE(fs::is_empty(Out)) << "nothing is created before the streams are settled";
        }
    }
    EXPECT_EQ(runCli({"--version"}).Out, "korvath-cli " KORVATH_VERSION "\n");
}

#ifndef _WIN32
// A large sparse source: real packs at its start, padding for the fast check's 300 MB, holes
// after that. The test sends the signal once the run has printed a given line. With subpictures
// converted, a second subpicture stream holds a unit that becomes a VobSub .idx and .sub; the
// first holds none and makes no file.
struct InterruptCase {
    const char* Name;
    std::vector<std::string> Extra;
    const char* AfterLine;
    int Signal;
    int Exit;
    int Creating; // "Creating " lines: the files the demux made, none when it was not reached
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InterruptCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.Name; }

class CliInterrupt : public CliTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(CliInterrupt, StopsAtTheNextBlockAndSaysDone) {
    const InterruptCase& c = GetParam();
    const fs::path large = Folder.file("LARGE.EVO");
    EvoFixture fixture = sampleFixture();
    if (std::find(c.Extra.begin(), c.Extra.end(), "convert") != c.Extra.end())
        fixture.subpicture(0x21, 0x10900, buildSubpictureUnit(SpuBitmap::pattern(30, 8)));
    writeSparse(large, fixture.bytes(), 2ull << 30, {}, 0, 320'000'000);
    const bool demuxed = c.Creating > 0;
    std::vector<std::string> args{"demux", large.string(), "-o", Out.string()};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    const Interrupt interrupt{c.AfterLine, c.Signal};

    const CliResult result = runCli(args, Folder.path(), &interrupt);
    EXPECT_EQ(result.ExitCode, c.Exit) << result.Err;
    // Under --json the log shares stderr with the notes.
    std::vector<std::string> lines, notes;
    for (const std::string& line : json ? result.errLines() : result.outLines())
        (line.starts_with("korvath-cli: ") ? notes : lines).push_back(line);
    if (!json) notes = result.errLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.") << "a cancelled pass counts no frames";
    const auto creating = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Creating ");
    });
    EXPECT_EQ(creating, c.Creating);

    // The interruption and every output it left partial, with what the output holds.
    const std::string signal = c.Signal == SIGINT ? "SIGINT" : "SIGTERM";
    std::vector<std::string> expected{"korvath-cli: interrupted by " + signal + " before the end of \"" + large.string() + "\""};
    for (const std::string& line : lines) {
        if (!line.starts_with("Creating ")) continue;
        const std::string path = line.substr(std::string("Creating ").size());
        expected.push_back("korvath-cli: incomplete output \"" + path + "\" (" + std::to_string(fs::file_size(path)) + " bytes)");
    }
    if (!demuxed) expected.push_back("korvath-cli: no output was written");
    EXPECT_EQ(notes, expected);
    if (demuxed) {
        EXPECT_EQ(fs::file_size(Out / "LARGE.VC-1.stream.0.mpv"), 1000 * EvoFixture::FrameBytes);
    }
    if (json) {
        const nlohmann::json report = nlohmann::json::parse(result.Out);
        EXPECT_EQ(report["complete"], false);
        for (const nlohmann::json& stream : report["streams"]) {
            SCOPED_TRACE(stream.dump());
            if (stream["output"].is_null()) {
                EXPECT_TRUE(stream["bytes"].is_null());
            } else {
                EXPECT_EQ(stream["bytes"], fs::file_size(stream["output"].get<std::string>()));
            }
        }
    }
}

const InterruptCase InterruptCases[] = {
    {"SigintWhileDemuxing", {}, "Creating ", SIGINT, 130, 4},
    {"SigtermWhileDemuxing", {}, "Creating ", SIGTERM, 143, 4},
    {"SigintWhileDemuxingWithJson", {"--json"}, "Creating ", SIGINT, 130, 4},
    // Video, two audio streams, and the .idx and .sub of the second subpicture stream.
    {"SigintWhileConvertingSubpictures", {"--subs", "convert"}, "Creating ", SIGINT, 130, 5},
    {"SigintWhileDetecting", {"--no-fast-check"}, "File size: ", SIGINT, 130, 0},
    {"SigtermWhileDetectingWithJson", {"--no-fast-check", "--json"}, "File size: ", SIGTERM, 143, 0},
};

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupt, ::testing::ValuesIn(InterruptCases),
                         [](const auto& info) { return std::string(info.param.Name); });
#endif

const json* streamOf(const json& report, const std::string& format, int code) {
    for (const json& stream : report["streams"])
        if (stream["format"] == format && stream["code"] == code) return &stream;
    return nullptr;
}

#ifndef _WIN32
// A full disk, as a file-size limit shows it: the run ends with the write error naming the
// output and exit 1, and what was written before stays.
TEST_F(CliTest, AFileSizeLimitIsAWriteErrorNotAKill) {
    CliResult result;
    {
        // Inherited by the child, which must ignore the signal itself; this process writes no file meanwhile.
        const FileSizeLimit limit(4096, PastTheLimit::RaisesTheSignal);
        result = runCli({"demux", Source.string(), "-o", Out.string(), "--streams", "video0"});
    }
    const fs::path output = Out / "FEATURE_1.VC-1.stream.0.mpv";
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvath-cli: Cannot write file \"" + output.string() + "\": File too large\n"
                          "korvath-cli: incomplete output \"" + output.string() + "\" (4096 bytes)\n");
    EXPECT_EQ(fs::file_size(output), 4096u);
}
#endif

TEST_F(CliTest, JsonReportWithDelaysAgainstVideoSlot0) {
    // Video slot 0 starts 900 ticks before the 32-bit wrap; the other streams are timed
    // around it, one of them after the wrap.
    constexpr std::uint64_t Video = 0x100000000ull - 900;
    const fs::path source = Folder.file("SYNC.EVO");
    // At 90 ticks a millisecond the delays against Video are: 90000 ticks later, 1000 ms; 4500
    // earlier, -50 ms; 45 later, half a millisecond, rounded to 1. The DD+ stream at 900 comes 900
    // + 900 = 1800 ticks after Video across the wrap, so 20 ms and not a huge negative number.
    EvoFixture()
        .vc1(0x55, 24, Video)
        .video(0xE3, 5, Video + 90000)
        .audio(0xC0, 900)
        .audio(0xA1, Video - 4500, 600, AudioHeader{.LpcmFormat = lpcmFormatByte(24, 96000, 6)})
        .subpicture(0x20, Video + 45)
        .audio(0x80, Video)
        .audio(0x88, Video)
        .write(source);

    struct Expected {
        const char* Kind;
        const char* Format;
        int Slot;
        int Code;
        json Caption;
        // The file name alone; the checks put Out before it. Null means no output is expected, and
        // then the report's bytes have to be null as well.
        json OutputName;
        json Delay;
        json Frames;
        bool SharesSlot;
    };
    // Compared by index, so the rows follow the order of the report: the streams that hold a slot
    // by kind, then the ones sharing a slot. The H.264 stream is not among the chosen ones and
    // still gets a row, with its delay but no output.
    const Expected expected[] = {
        {"video", "VC-1", 0, 0x55, "VC-1.stream.0", "SYNC.VC-1.stream.0.mpv", 0, 24, false},
        {"video", "H.264", 1, 0xE3, "H.264.stream.1", nullptr, 1000, nullptr, false},
        {"audio", "DD+", 0, 0xC0, "DD+.stream.00", "SYNC.DD+.stream.00.mpa", 20, nullptr, false},
        {"audio", "LPCM", 1, 0xA1, "LPCM.stream.01", "SYNC.LPCM.stream.01.mpa", -50, nullptr, false},
        {"subpicture", "Subpicture", 0, 0x20, "Subpicture.00", "SYNC.Subpicture.00.sup", 1, nullptr, false},
        // Sharing audio slot 0 with DD+: each in a file of its own, named after its kind.
        {"audio", "DD", 0, 0x80, nullptr, "SYNC.DD.stream.00.mpa", 0, nullptr, true},
        {"audio", "DTS-HD", 0, 0x88, nullptr, "SYNC.DTSHD.stream.00.mpa", 0, nullptr, true},
    };

    const CliResult result =
        runCli({"demux", source.string(), "-o", Out.string(), "--json", "--streams", "video0,audio00,audio01,sub00"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("\nDone.\n"), std::string::npos) << "the log goes to stderr";
    const json report = json::parse(result.Out);
    EXPECT_EQ(report["source"], source.string());
    EXPECT_EQ(report["size"], fs::file_size(source));
    ASSERT_EQ(report["streams"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const json& stream = report["streams"][i];
        const Expected& want = expected[i];
        SCOPED_TRACE(stream.dump());
        EXPECT_EQ(stream["kind"], want.Kind);
        EXPECT_EQ(stream["format"], want.Format);
        EXPECT_EQ(stream["slot"], want.Slot);
        EXPECT_EQ(stream["code"], want.Code);
        EXPECT_EQ(stream["caption"], want.Caption);
        EXPECT_EQ(stream["output"], want.OutputName.is_null() ? json(nullptr) : json((Out / want.OutputName.get<std::string>()).string()));
        EXPECT_EQ(stream["delay_ms"], want.Delay);
        // Only the demuxed VC-1 stream has frames here. The H.264 stream was left out of the demux
        // and has null, while the read run further down reports its 5 frames.
        EXPECT_EQ(stream["frames"], want.Frames);
        EXPECT_EQ(stream["shares_slot"], want.SharesSlot);
        EXPECT_EQ(stream["bytes"], want.OutputName.is_null() ? json(nullptr) : json(fs::file_size(Out / want.OutputName.get<std::string>())));
    }
    EXPECT_EQ(report["complete"], true);
    // The time stamps are reported as stored, 4294966396 for the video and 900 for DD+; the wrap
    // is taken into account only in delay_ms.
    EXPECT_EQ(streamOf(report, "VC-1", 0x55)->at("first_pts"), Video);
    EXPECT_EQ(streamOf(report, "DD+", 0xC0)->at("first_pts"), 900);
    EXPECT_EQ(streamOf(report, "LPCM", 0xA1)->at("details"),
              json({{"quantisation_bits", 24}, {"sampling_rate", 96000}, {"channels", 6}}));

    // Without a demux run there are no outputs, and the frames are the detection run's.
    const json read = json::parse(runCli({"read", source.string(), "--json"}).Out);
    EXPECT_EQ(streamOf(read, "VC-1", 0x55)->at("output"), nullptr);
    EXPECT_EQ(streamOf(read, "H.264", 0xE3)->at("frames"), 5);
}

// The fast check stops detection at 300000000 bytes; a stream that starts later has no box, so
// it gets no output, and the user is told once how to get it.
#ifndef _WIN32 // Windows names are UTF-16: a name that is not UTF-8 cannot be given
// A Latin-1 file name is not valid UTF-8: the report still comes out, with the byte replaced,
// and the exit status is the run's.
TEST_F(CliTest, JsonReportOfANameThatIsNotUtf8) {
    // 0xC9 followed by an underscore is not a UTF-8 sequence. The underscore also ends the hex
    // escape, which would swallow a following hex digit.
    const fs::path latin1 = Folder.file("CAF\xC9_1.EVO");
    fs::copy_file(Source, latin1);
    const CliResult result = runCli({"demux", latin1.string(), "-o", Out.string(), "--json"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    const json report = json::parse(result.Out);
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. Only the report's text is changed:
    // the output checked below keeps the original byte in its name.
    EXPECT_EQ(report["source"], (Folder.file("CAF\xEF\xBF\xBD_1.EVO")).string());
    EXPECT_EQ(report["streams"].size(), 4u);
    EXPECT_TRUE(fs::exists(Out / "CAF\xC9_1.VC-1.stream.0.mpv"));
}
#endif

TEST_F(CliTest, StreamPastTheFastCheckIsNamedOnce) {
    const fs::path source = Folder.file("LONG.EVO");
    // The DD+ packs of code 0xC3, slot 3, start at 305'000'000, past the fast check's 300000000
    // bytes but inside the file, so a fast detection misses them and the demux, which reads on,
    // meets them.
    writeSparse(source, sampleFixture().bytes(), 310'000'000, EvoFixture().audio(0xC3, 0x20000).bytes(), 305'000'000);
    const std::string note = "korvath-cli: DD+ audio stream 3 was not found by the detection run and has no output; "
                             "use --no-fast-check to demux it\n";
    for (const bool fastCheck : {true, false}) {
        SCOPED_TRACE(fastCheck);
        const CliResult result =
            runCli({"demux", source.string(), "-o", Out.string(), "--json", fastCheck ? "--fast-check" : "--no-fast-check"});
        ASSERT_EQ(result.ExitCode, 0) << result.Err;
        const std::size_t first = result.Err.find(note);
        EXPECT_EQ(first != std::string::npos, fastCheck) << result.Err;
        if (fastCheck) {
            EXPECT_EQ(result.Err.find(note, first + 1), std::string::npos) << "once";
        }
        const json report = json::parse(result.Out);
        const json* late = streamOf(report, "DD+", 0xC3);
        // The late stream is in the report in both rounds, even if only the demux came across it;
        // "detected" and the output tell the two apart.
        ASSERT_TRUE(late);
        EXPECT_EQ(late->at("detected"), !fastCheck);
        EXPECT_EQ(late->at("output").is_null(), fastCheck);
    }
}

} // namespace
} // namespace korvath::test
