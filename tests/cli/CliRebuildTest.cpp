// korvath-cli rebuild: the log of both runs on stdout, the copy of the selected streams, exit
// statuses, a full disk and an interrupt.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "OutputFolderTest.h"
#include "RebuildRig.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#ifndef _WIN32
#include "FileSizeLimit.h"
#endif

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using Labels = std::vector<std::string>;

// Runs the korvath-cli rebuild command, and in places demux, as a child process on small generated
// EVO files, then checks its exit status, its two output streams and the bytes it leaves on disk.
// The fixture writes a feature in two identical parts, so a rebuild of the first part normally
// runs on into the second and its copy carries both part numbers in its name. Expected contents
// are given as pack labels, or as bytes from building the same fixture again, which relies on
// featurePart() giving equal bytes at each call. The last test stands apart from that fixture and
// uses one file whose streams share an audio slot.
EvoFixture featurePart() {
    EvoFixture fixture;
    fixture.vc1(0x55, 300, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10400).subpicture(0x20, 0x10800);
    return fixture;
}

class CliRebuildTest : public OutputFolderTest {
protected:
    // The base SetUp runs first, then both parts are written. Tests that need a different second
    // part overwrite FEATURE_2.EVO afterwards.
    void SetUp() override {
        OutputFolderTest::SetUp();
        featurePart().write(Source);
        featurePart().write(Folder.file("FEATURE_2.EVO"));
    }
    // Initialised from Folder, a base class member, so it is already set when SetUp() writes to
    // it.
    fs::path Source = Folder.file("FEATURE_1.EVO");
};

TEST_F(CliRebuildTest, StdoutIsTheLogOfBothRunsAndTheCopyHoldsTheSelectedStreams) {
    // The in-process run uses the same source, output folder and formatter as the child, because
    // the two logs are compared line by line and would differ if a path did.
    RunHarness harness(Source.string());
    harness.Format = cliFormatter();
    harness.Options.OutputFolder = Out.string();
    harness.Run.runDetection();
    // Unticking audio slot 0 leaves video 0, audio 1 and subpicture 0, the same selection that
    // --streams spells out for the child below.
    harness.Run.Panel.setTicked(StreamGroup::Audio, 0, false);
    harness.Run.runRebuild();

    const CliResult cli = runCli({"rebuild", Source.string(), "-o", Out.string(), "--streams", "video0,audio01,sub00"});
    EXPECT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_EQ(cli.Err, "");
    EXPECT_EQ(cli.outLines(), harness.Log.Lines);
    // The label BD:C0 is the source's 0xC1: with audio slot 0 dropped, the kept audio stream moves
    // down to the first id. The source's own 0xC0 is absent.
    const Labels once = {"FD:55", "FD:55", "BD:C0", "BD:20"};
    Labels twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(packLabels(readFile(Out / "FEATURE_1_2.rebuilt.EVO")), twice);

    // With --no-continue the copy ends with the first part, so its name has no _2 and the single
    // audio pack appears once. Here 0xC0 is itself the kept stream and keeps its id.
    const CliResult single = runCli({"rebuild", Source.string(), "-o", Out.string(), "--no-continue", "--streams", "audio00"});
    EXPECT_EQ(single.ExitCode, 0) << single.Err;
    EXPECT_EQ(packLabels(readFile(Out / "FEATURE_1.rebuilt.EVO")), Labels{"BD:C0"});
}

TEST_F(CliRebuildTest, ExitStatuses) {
    const std::string src = Source.string(), absent = Folder.file("absent").string();
    // ErrorText is a prefix of stderr, not the whole of it, so an empty one accepts whatever was
    // printed. Status 1 stands for a run that failed, 2 for a command line that could not be used.
    struct Case {
        std::vector<std::string> Args;
        int Exit;
        std::string ErrorText;
    };
    const Case cases[] = {
        {{"rebuild", src, "-o", absent}, 0, "korvath-cli: created output folder \"" + absent + "\"\n"},
        {{"rebuild", Folder.file("NONE.EVO").string()}, 1, "korvath-cli: Cannot open file "},
        {{"rebuild", src, "--streams", "audio07"}, 1, "korvath-cli: audio07: the detection run found no stream in this slot\n"},
        {{"rebuild"}, 2, "korvath-cli: "},
        {{"rebuild", "--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        // The bare "rebuild" case has one argument, so the trace falls back to it instead of
        // indexing past the end.
        SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : c.Args[0]);
        const CliResult result = runCli(c.Args, Folder.path());
        EXPECT_EQ(result.ExitCode, c.Exit) << result.Err;
        EXPECT_TRUE(result.Err.starts_with(c.ErrorText)) << result.Err;
    }
    EXPECT_TRUE(fs::exists(fs::path(absent) / "FEATURE_1_2.rebuilt.EVO"));
    // The audio07 case gives no -o, so a copy made too early would land in Folder, which is both
    // the source's folder and the path handed to runCli.
    EXPECT_FALSE(fs::exists(Folder.file("FEATURE_1_2.rebuilt.EVO"))) << "nothing is created before the streams are settled";

    // A pack header and padding make a file that opens normally but holds no stream, which
    // separates this failure from the missing file above.
    PsBuilder nothing;
    nothing.packHeader().padding(1000);
    writeFile(Folder.file("EMPTY.EVO"), nothing.bytes());
    const CliResult empty = runCli({"rebuild", Folder.file("EMPTY.EVO").string(), "-o", Out.string()});
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(empty.Err, "korvath-cli: no program stream found in \"" + Folder.file("EMPTY.EVO").string() + "\"\n");
}

// A source whose packs are not 2048 bytes apart is refused before anything is created.
TEST_F(CliRebuildTest, ASourceNotIn2048BytePacksIsRefused) {
    PsBuilder small;
    for (int i = 0; i < 8; ++i) small.packHeader().privateAudio(0x80, Bytes(300, 0x42), Pts{0x1000u * i});
    const fs::path odd = Folder.file("SMALL.VOB");
    writeFile(odd, small.bytes());
    // The folder does not exist beforehand, so its absence after the run shows that the refusal
    // came before the output folder was made.
    const fs::path folder = Folder.file("new");
    const CliResult result = runCli({"rebuild", odd.string(), "-o", folder.string()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvath-cli: \"" + odd.string() + "\" is not a program stream of 2048-byte packs\n");
    EXPECT_FALSE(fs::exists(folder));
}

// --json: the copy's path and size, and each stream's id in the source and in the copy. A
// stream met only in the second file is kept, renumbered, and named on stderr.
TEST_F(CliRebuildTest, JsonReportsTheCopyAndTheStreamsItHolds) {
    EvoFixture second = featurePart();
    second.audio(0x8A, 0x10400); // met only in the second file
    second.write(Folder.file("FEATURE_2.EVO"));
    const CliResult result = runCli({"rebuild", Source.string(), "-o", Out.string(), "--json", "--streams", "video0,audio01"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    // Only the last stderr line is compared, since under --json the log goes to stderr as well.
    // The new id follows from the slots: 0x8A is DTS slot 2 counted from 0x88, the kept 0xC1 takes
    // slot 0, and the late stream gets slot 1, which is 0x89.
    EXPECT_EQ(result.errLines().back(), "korvath-cli: DTS HD audio stream 2 (id 0x8A) was not found by the detection run; it is kept in the copy as 0x89");
    const nlohmann::json report = nlohmann::json::parse(result.Out);
    const fs::path copy = Out / "FEATURE_1_2.rebuilt.EVO";
    EXPECT_EQ(report["copy"]["path"], copy.string());
    EXPECT_EQ(report["copy"]["size"], fs::file_size(copy));
    std::vector<std::string> streams;
    for (const auto& stream : report["copy"]["streams"]) {
        // new_id has two types: a number for a stream in the copy, the string "dropped" for one
        // left out. Both are flattened to text so that one list comparison covers them.
        const nlohmann::json& newId = stream["new_id"];
        streams.push_back(std::string(stream["id_field"]) + " " + std::to_string(int(stream["old_id"])) + " -> " +
                          (newId.is_string() ? std::string(newId) : std::to_string(int(newId))) +
                          (stream["detected"] ? "" : " (late)"));
    }
    // The ids are decimal here: 85 is 0x55, 192 and 193 are 0xC0 and 0xC1, 32 is 0x20, and 138 ->
    // 137 is 0x8A -> 0x89. The late stream comes last, after those the detection run found.
    EXPECT_EQ(streams, (Labels{"stream_id_extension 85 -> 85", "sub_stream_id 192 -> dropped", "sub_stream_id 193 -> 192",
                               "sub_stream_id 32 -> dropped", "sub_stream_id 138 -> 137 (late)"}));
}

// Signals and file-size limits are POSIX; see WindowsCliTest.cpp for Ctrl-C.
#ifndef _WIN32
// A full disk: the earlier copy stays, the partial one is named with its size, for demux too.
TEST_F(CliRebuildTest, AFileSizeLimitLeavesTheEarlierCopyAndNamesTheIncompleteOutput) {
    const fs::path copy = Out / "FEATURE_1_2.rebuilt.EVO";
    const fs::path partial = Out / "FEATURE_1_2.rebuilt.EVO.partial";
    // This complete run provides the earlier copy, so the test stops here if it fails. It keeps
    // the default streams while the limited run takes video0 alone, so a replaced copy would
    // differ in its bytes.
    ASSERT_EQ(runCli({"rebuild", Source.string(), "-o", Out.string()}).ExitCode, 0);
    const Bytes earlier = readFile(copy);
    // Declared outside the block so that the results outlive the limit and are checked after it
    // ends.
    CliResult result, demux;
    {
        // Inherited by the child, which must ignore the signal itself; this process writes no file meanwhile.
        const FileSizeLimit limit(4096, PastTheLimit::RaisesTheSignal);
        result = runCli({"rebuild", Source.string(), "-o", Out.string(), "--streams", "video0"});
        demux = runCli({"demux", Source.string(), "-o", Out.string(), "--streams", "video0"});
    }
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "korvath-cli: Cannot write file \"" + partial.string() + "\": File too large\n"
                          "korvath-cli: incomplete output \"" + partial.string() + "\" (4096 bytes)\n");
    EXPECT_EQ(result.outLines().back(), "Incomplete copy left as " + partial.string() + " (4096 bytes).");
    // 4096 bytes is two 2048-byte packs, the point where the limit stops the write.
    EXPECT_EQ(fs::file_size(partial), 4096u);
    EXPECT_EQ(readFile(copy), earlier);

    // Demux writes under the final name with no .partial step, so the write error and the
    // incomplete note both name that file.
    const fs::path video = Out / "FEATURE_1_2.VC-1.stream.0.mpv";
    EXPECT_EQ(demux.ExitCode, 1);
    EXPECT_EQ(demux.Err, "korvath-cli: Cannot write file \"" + video.string() + "\": File too large\n"
                         "korvath-cli: incomplete output \"" + video.string() + "\" (4096 bytes)\n");
}

TEST_F(CliRebuildTest, InterruptStopsThePassAndSaysDone) {
    const fs::path large = Folder.file("LARGE_1.EVO");
    // 2ull << 30 is 2 GiB, a value that would not fit a 32-bit int. The real packs sit at the
    // start and the rest is sparse, so the pass is still busy when the signal arrives and little
    // disk space is used.
    writeSparse(large, featurePart().bytes(), 2ull << 30);
    featurePart().write(Folder.file("LARGE_2.EVO"));
    // The signal is sent once a line starting with "Creating " appears, so the output already
    // exists when the pass is stopped.
    const Interrupt interrupt{"Creating ", SIGINT};
    const CliResult result = runCli({"rebuild", large.string(), "-o", Out.string()}, Folder.path(), &interrupt);
    // 130 is 128 plus 2, the number of SIGINT.
    EXPECT_EQ(result.ExitCode, 130) << result.Err;
    const Labels lines = result.outLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Continue on LARGE_2.EVO"), 0);
    // The name covers both parts although the second is never reached, because it is settled
    // before the pass starts.
    const fs::path partial = Out / "LARGE_1_2.rebuilt.EVO.partial";
    // The default selection keeps all four streams under their old ids, so the partial copy equals
    // the real packs byte for byte and the sparse remainder adds nothing.
    EXPECT_EQ(readFile(partial), featurePart().bytes());
    EXPECT_FALSE(fs::exists(Out / "LARGE_1_2.rebuilt.EVO"));
    EXPECT_EQ(result.Err, "korvath-cli: interrupted by SIGINT before the end of \"" + large.string() + "\"\n"
                          "korvath-cli: incomplete output \"" + partial.string() + "\" (" +
                          std::to_string(featurePart().bytes().size()) + " bytes)\n");
}
#endif

} // namespace
} // namespace korvath::test

namespace korvath::test {
namespace {

// AC-3 0x80 and DTS 0x88 share audio slot 0, MPEG audio 0xC1 has slot 1: a box takes every
// stream of its slot, an id in --streams that stream alone, in the demux run's files and in the
// rebuild's copy alike.
TEST(CliStreamIds, AnIdTakesOneStreamOfASharedSlot) {
    EvoFixture fixture;
    fixture.audio(0x80, 0x10400).audio(0x88, 0x10500).mpegAudio(0xC1, 0x10600);
    struct Case {
        const char* Streams;
        // Streams with a code inside private stream packets are looked up through privateKey(),
        // while MPEG audio uses its plain stream id.
        std::vector<std::pair<std::string, std::uint32_t>> Files; // name after "DISC.", payload key
        Labels Copy;
    };
    // The list covers a slot, an id in either letter case, and a mix in which 0x80 is chosen twice
    // but written once. 0x88 alone is already in slot 0 and keeps its id, whereas 0xC1 moves from
    // slot 1 to 0 and becomes C0.
    const Case cases[] = {
        {"audio00", {{"DD.stream.00.mpa", EvoFixture::privateKey(0x80)}, {"DTSHD.stream.00.mpa", EvoFixture::privateKey(0x88)}},
         {"BD:80", "BD:88"}},
        {"bd:88", {{"DTSHD.stream.00.mpa", EvoFixture::privateKey(0x88)}}, {"BD:88"}},
        {"BD:80,audio0", {{"DD.stream.00.mpa", EvoFixture::privateKey(0x80)}, {"DTSHD.stream.00.mpa", EvoFixture::privateKey(0x88)}},
         {"BD:80", "BD:88"}},
        {"c1", {{"MPA.stream.01.mpa", 0xC1}}, {"C0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Streams);
        // A new folder for each case keeps one case's files out of the next one's listing.
        TempFolder folder;
        const fs::path source = folder.file("DISC.EVO");
        fixture.write(source);
        const fs::path out = folder.file("out");
        const CliResult demux = runCli({"demux", source.string(), "-o", out.string(), "--streams", c.Streams});
        ASSERT_EQ(demux.ExitCode, 0) << demux.Err;
        std::vector<std::string> written;
        // The listing is taken before the rebuild, which puts its copy in the same folder.
        // Directory order is unspecified, so both lists are sorted before they are compared.
        for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path().filename().string());
        std::sort(written.begin(), written.end());
        std::vector<std::string> expected;
        for (const auto& [name, key] : c.Files) {
            expected.push_back("DISC." + name);
            EXPECT_EQ(readFile(out / ("DISC." + name)), fixture.payload(key)) << name;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected);

        const CliResult rebuild = runCli({"rebuild", source.string(), "-o", out.string(), "--streams", c.Streams});
        ASSERT_EQ(rebuild.ExitCode, 0) << rebuild.Err;
        EXPECT_EQ(packLabels(readFile(out / "DISC.rebuilt.EVO")), c.Copy);
    }
    // An id the detection run did not find is refused before anything is written.
    TempFolder folder;
    fixture.write(folder.file("DISC.EVO"));
    // 0x89 would belong to audio slot 1, which 0xC1 occupies here. The request still fails,
    // because an id does not fall back to another stream in its slot.
    const CliResult missing = runCli({"demux", folder.file("DISC.EVO").string(), "--streams", "bd:89"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("bd:89: the detection run found no such stream"), std::string::npos) << missing.Err;
}

} // namespace
} // namespace korvath::test
