// The "Read XPL" run: the published playlist of a retail title, a source it does not name, a
// playlist that cannot be opened, and demux outputs named after the playlist.
#include "ChapterFile.h"
#include "EvoFixture.h"
#include "FileError.h"
#include "RunHarness.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

using enum StreamGroup;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string SampleXpl = KORVATH_SAMPLE_XPL;

class ReadXplRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SampleXpl)) GTEST_SKIP() << "no sample playlist at " << SampleXpl;
    }
};

const Lines FeatureAudio = {"DD+.6ch.stream.00.English 5.1", "DD+.1ch.stream.01.French 1.0",
                            "DD+.2ch.stream.02.Spanish 2.0", "DD+.2ch.stream.03.Commentary"};
const Lines FeatureSubtitles = {"8bitRLC.stream.00.English", "8bitRLC.stream.01.English SDH",
                                "8bitRLC.stream.02.French", "8bitRLC.stream.03.Spanish"};

TEST_F(ReadXplRun, PublishedPlaylistWithItsFeatureSource) {
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO"); // the source is never opened
    harness.Run.setPlaylist(SampleXpl);
    ASSERT_TRUE(harness.Run.readXplEnabled());
    harness.Run.runReadXpl();

    Lines expectedLog = {"Open VPLST000.XPL", "Filesize: 5375 bytes", "VC-1.stream.0 found!"};
    for (const Lines* names : {&FeatureAudio, &FeatureSubtitles})
        for (const std::string& name : *names) expectedLog.push_back(name + " found!");
    expectedLog.push_back("Done.");
    EXPECT_EQ(harness.Log.Lines, expectedLog);
    EXPECT_EQ(harness.Log.Status, (std::vector<std::pair<std::string, int>>{
                                      {"5375/5375 bytes", 1}, {"Ready", 0}, {"", 1}}));
    EXPECT_TRUE(harness.Run.readXplEnabled());

    // The memo: the feature title from its tag to its closing tag, indented as in the file.
    const XplPage& page = harness.Run.xpl();
    ASSERT_EQ(page.Lines.size(), 65u);
    EXPECT_EQ(page.Lines[0], "    <Title displayName=\"Feature Presentation\" id=\"feature\" titleNumber=\"2\" "
                             "titleDuration=\"01:42:50:14\" tickBaseDivisor=\"4\" onEnd=\"black\">");
    EXPECT_EQ(page.Lines[1], "      <PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/PEVOB_1.MAP\" "
                             "titleTimeBegin=\"00:00:00:00\" titleTimeEnd=\"00:44:31:30\" dataSource=\"Disc\">");
    EXPECT_EQ(page.Lines[2], "        <Video mediaAttr=\"1\" track=\"1\"/>");
    EXPECT_EQ(page.Lines[11], "      </PrimaryAudioVideoClip>");
    EXPECT_EQ(page.Lines[23], "      <ChapterList>");
    EXPECT_EQ(page.Lines[24], "        <Chapter displayName=\"Chapter 1\" titleTimeBegin=\"00:00:00:00\" />");
    EXPECT_EQ(page.Lines.back(), "    </Title>");

    // The tree.
    Lines chapters;
    ASSERT_EQ(page.Tree.size(), 5u);
    EXPECT_EQ(page.Tree[0].Caption, "Info");
    EXPECT_EQ(page.Tree[0].Items, (Lines{"Title: Enter the Dragon HD DVD", "Name: Feature Presentation",
                                         "Duration: 01:42:50:14"}));
    EXPECT_EQ(page.Tree[1].Items, (Lines{"VC-1.stream.0"}));
    EXPECT_EQ(page.Tree[2].Items, FeatureAudio);
    EXPECT_EQ(page.Tree[3].Caption, "Subtitle");
    EXPECT_EQ(page.Tree[3].Items, FeatureSubtitles);
    EXPECT_EQ(page.Tree[4].Caption, "Chapter");
    ASSERT_EQ(page.Tree[4].Items.size(), 29u);
    EXPECT_EQ(page.Tree[4].Items[1], "00:02:29:10: Chapter 2");
    EXPECT_EQ(page.Tree[4].Items[28], "01:40:18:00: Chapter 29");

    // The boxes: named, enabled, ticked; audio and subpicture boxes carry the name as their hint.
    const StreamPanel& panel = harness.Run.Panel;
    EXPECT_EQ(panel.box(Video, 0).Caption, "VC-1.stream.0");
    EXPECT_TRUE(panel.box(Video, 0).Enabled && panel.box(Video, 0).Ticked);
    EXPECT_EQ(panel.box(Video, 0).Hint, "");
    for (int slot = 0; slot < 4; ++slot) {
        for (auto [group, names] : {std::pair{Audio, &FeatureAudio}, std::pair{Subpicture, &FeatureSubtitles}}) {
            const StreamBox& box = panel.box(group, slot);
            EXPECT_EQ(box.Caption, (*names)[static_cast<std::size_t>(slot)]);
            EXPECT_EQ(box.Hint, box.Caption);
            EXPECT_TRUE(box.Enabled && box.Ticked);
        }
    }
    EXPECT_EQ(panel.box(Audio, 4).Caption, "No audio stream");
    EXPECT_FALSE(panel.box(Audio, 4).Enabled);
    EXPECT_TRUE(panel.demuxEnabled());

    // The slot tables: 1 for each named slot, -1 everywhere else.
    const EngineState& state = harness.Run.state();
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(state.VideoStreams[slot], slot == 0 ? 1 : -1);
        EXPECT_EQ(state.AudioStreams[slot], slot < 4 ? 1 : -1);
    }
    for (int slot = 0; slot < 32; ++slot) EXPECT_EQ(state.SubStreams[slot], slot < 4 ? 1 : -1);

    // Its 29 chapters at 60000/1001 frames per second.
    ASSERT_TRUE(page.Title);
    const std::string text = chapterFileText(*page.Title);
    EXPECT_TRUE(text.starts_with("CHAPTER01=00:00:00.000\nCHAPTER01NAME=Chapter 1\n"
                                 "CHAPTER02=00:02:29.316\nCHAPTER02NAME=Chapter 2\n"));
    EXPECT_TRUE(text.ends_with("CHAPTER29=01:40:24.018\nCHAPTER29NAME=Chapter 29\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 58);
}

// The source is not named: the memo holds the whole playlist, the tree shows what it showed,
// no box is named and every slot table entry is -1.
TEST_F(ReadXplRun, SourceThePlaylistDoesNotName) {
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO");
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();
    const PlaylistTree featureTree = harness.Run.xpl().Tree;
    harness.Run.Panel.setTicked(Audio, 9, true); // a tick from an earlier run

    harness.Run.setSource("/disc/HVDVD_TS/MENU.EVO");
    harness.takeLines();
    harness.Run.runReadXpl();
    EXPECT_EQ(harness.Log.Lines, (Lines{"Open VPLST000.XPL", "Filesize: 5375 bytes", "Done."}));
    const XplPage& page = harness.Run.xpl();
    EXPECT_FALSE(page.TitleFound);
    EXPECT_EQ(page.Lines.size(), 83u);
    EXPECT_EQ(page.Lines.front(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(page.Lines.back(), "</Playlist>");
    EXPECT_EQ(page.Tree.size(), featureTree.size());
    EXPECT_EQ(page.Tree[2].Items, featureTree[2].Items);
    for (StreamGroup group : {Video, Audio, Subpicture})
        for (int box = 0; box < StreamPanel::boxCount(group); ++box) {
            EXPECT_FALSE(harness.Run.Panel.box(group, box).Enabled);
            EXPECT_FALSE(harness.Run.Panel.box(group, box).Ticked);
        }
    EXPECT_FALSE(harness.Run.Panel.demuxEnabled());
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(harness.Run.state().AudioStreams[slot], -1);
}

// MKVToolNix reads the exported file: mkvmerge takes it, lists 29 chapters, and mkvextract gives
// the same text back.
TEST_F(ReadXplRun, ExportedChaptersMuxWithMkvmerge) {
    if (!toolAvailable("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    for (const char* tool : {"mkvmerge", "mkvextract"}) {
        try {
            if (!runTool({tool, "--version"}).ok()) GTEST_SKIP() << tool << " does not run";
        } catch (const std::runtime_error&) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    TempFolder folder;
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO");
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();
    const std::string chapters = folder.file("chapters.txt").string();
    const std::string video = folder.file("video.m2v").string();
    const std::string mkv = folder.file("feature.mkv").string();
    saveChapters(*harness.Run.xpl().Title, chapters);

    ASSERT_TRUE(runTool({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                         "-frames:v", "10", "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-f", "mpeg2video", video})
                    .ok());
    const ToolRun merge = runTool({"mkvmerge", "-q", "-o", mkv, "--chapters", chapters, video});
    ASSERT_TRUE(merge.ok()) << merge.Output << merge.Errors;
    const ToolRun identify = runTool({"mkvmerge", "-J", mkv});
    ASSERT_TRUE(identify.ok()) << identify.Errors;
    EXPECT_EQ(nlohmann::json::parse(identify.Output)["chapters"][0]["num_entries"], 29);
    const ToolRun extract = runTool({"mkvextract", mkv, "chapters", "-s", "-"});
    ASSERT_TRUE(extract.ok()) << extract.Errors;
    const Bytes written = readFile(chapters);
    EXPECT_EQ(extract.Output, std::string(written.begin(), written.end()));
}

TEST(ReadXplRunErrors, PlaylistThatCannotBeOpened) {
    TempFolder folder;
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO");
    harness.Run.Panel.setEnabled(Audio, 0, true);
    harness.Run.setPlaylist(folder.file("VPLST000.XPL").string());
    EXPECT_THROW(harness.Run.runReadXpl(), FileError);
    EXPECT_FALSE(harness.Run.Panel.box(Audio, 0).Enabled); // reset before the file was opened
    EXPECT_FALSE(harness.Run.readXplEnabled());
    EXPECT_TRUE(harness.Log.Lines.empty());
}

// A playlist is outside input: whatever its descriptions say, the demux run writes its outputs
// in the output folder, named after the boxes.
TEST(ReadXplRunDemux, OutputsNamedAfterThePlaylistStayInTheOutputFolder) {
    TempFolder folder;
    const fs::path out = folder.file("out/inner");
    fs::create_directories(out);
    EvoFixture fixture;
    fixture.vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10500).audio(0xC2, 0x10600)
        .audio(0xC3, 0x10700).subpicture(0x20, 0x10800).subpicture(0x21, 0x10900);
    fixture.write(folder.file("FEATURE_1.EVO"));
    // The longest description AttrValue reads; the caption is then too long for a file name.
    const std::string longName(252, 'L');
    std::string xpl = "<?xml version=\"1.0\"?>\n<Playlist>\n<MediaAttributeList>\n"
                      "<VideoAttributeItem codec=\"VC-1\" index=\"1\"/>\n"
                      "<AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"6\"/>\n"
                      "<SubpictureAttributeItem codec=\"../..\" index=\"1\"/>\n</MediaAttributeList>\n"
                      "<TitleSet><Title displayName=\"F\">\n"
                      "<PrimaryAudioVideoClip src=\"FEATURE_1.MAP\">\n<Video mediaAttr=\"1\" track=\"1\"/>\n"
                      "<Audio mediaAttr=\"1\" description=\"../../x\" streamNumber=\"1\"/>\n"
                      "<Audio mediaAttr=\"1\" description=\"a/b\\c:d\" streamNumber=\"2\"/>\n"
                      "<Audio mediaAttr=\"1\" description=\"" + longName + "\" streamNumber=\"3\"/>\n"
                      "<Audio mediaAttr=\"1\" description=\"tab\there\x01" "bell\" streamNumber=\"4\"/>\n"
                      "<Subtitle mediaAttr=\"1\" description=\"..\" streamNumber=\"1\"/>\n"
                      "<Subtitle mediaAttr=\"1\" description=\"/\" streamNumber=\"2\"/>\n"
                      "</PrimaryAudioVideoClip></Title></TitleSet></Playlist>\n";
    writeFile(folder.file("VPLST000.XPL"), Bytes(xpl.begin(), xpl.end()));

    RunHarness harness(folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = out.string();
    harness.Run.runDetection();
    harness.Run.setPlaylist(folder.file("VPLST000.XPL").string());
    harness.Run.runReadXpl();
    EXPECT_EQ(harness.Run.Panel.box(Audio, 0).Caption, "DD+.6ch.stream.00.../../x");
    harness.Run.runDemux();

    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.path().parent_path() == out) names.push_back(entry.path().filename().string());
        else
            EXPECT_TRUE(entry.path() == out || entry.path() == out.parent_path() || entry.path().parent_path() == folder.path())
                << "written outside the output folder: " << entry.path();
    }
    std::sort(names.begin(), names.end());
    const std::string cut = "FEATURE_1.DD+.6ch.stream.02." + std::string(255 - 32, 'L') + ".mpa";
    Lines expected = {cut,
                      "FEATURE_1.DD+.6ch.stream.00..._.._x.mpa",
                      "FEATURE_1.DD+.6ch.stream.01.a_b_c_d.mpa",
                      "FEATURE_1.DD+.6ch.stream.03.tab here bell.mpa",
                      "FEATURE_1.VC-1.stream.0.mpv",
                      "FEATURE_1..._...stream.00....sup",
                      "FEATURE_1..._...stream.01._.sup"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readFile(out / "FEATURE_1.DD+.6ch.stream.00..._.._x.mpa"), fixture.payload(EvoFixture::privateKey(0xC0)));
}

} // namespace
} // namespace korvath::test
