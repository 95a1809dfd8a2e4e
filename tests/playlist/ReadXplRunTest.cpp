// The "Read XPL" run: the published playlist of a retail title, a source it does not name, a
// playlist that cannot be opened, and demux outputs named after the playlist.
#include "ChapterFile.h"
#include "EvoFixture.h"
#include "FileError.h"
#include "RebuildRig.h"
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
    const Lines memo = page.memoLines();
    ASSERT_EQ(memo.size(), 65u);
    EXPECT_EQ(memo[0], "    <Title displayName=\"Feature Presentation\" id=\"feature\" titleNumber=\"2\" "
                             "titleDuration=\"01:42:50:14\" tickBaseDivisor=\"4\" onEnd=\"black\">");
    EXPECT_EQ(memo[1], "      <PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/PEVOB_1.MAP\" "
                             "titleTimeBegin=\"00:00:00:00\" titleTimeEnd=\"00:44:31:30\" dataSource=\"Disc\">");
    EXPECT_EQ(memo[2], "        <Video mediaAttr=\"1\" track=\"1\"/>");
    EXPECT_EQ(memo[11], "      </PrimaryAudioVideoClip>");
    EXPECT_EQ(memo[23], "      <ChapterList>");
    EXPECT_EQ(memo[24], "        <Chapter displayName=\"Chapter 1\" titleTimeBegin=\"00:00:00:00\" />");
    EXPECT_EQ(memo.back(), "    </Title>");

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

    // The slot tables are the detection's, and none ran: the playlist says what the boxes are
    // called, not which streams the source holds.
    const EngineState& state = harness.Run.state();
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(state.VideoStreams[slot], std::nullopt);
        EXPECT_EQ(state.AudioStreams[slot], std::nullopt);
    }
    for (int slot = 0; slot < 32; ++slot) EXPECT_EQ(state.SubStreams[slot], std::nullopt);

    // Its 29 chapters at 60000/1001 frames per second.
    ASSERT_TRUE(page.Title);
    const std::string text = chapterFileText(*page.Title);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF" "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Chapter 1\n"
                                 "CHAPTER02=00:02:29.316\nCHAPTER02NAME=Chapter 2\n"));
    EXPECT_TRUE(text.ends_with("CHAPTER29=01:40:24.018\nCHAPTER29NAME=Chapter 29\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 58);
}

// The source is not named: the memo holds the whole playlist, the tree shows no title, no box
// is named and every slot table entry is -1.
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
    const Lines memo = page.memoLines();
    EXPECT_EQ(memo.size(), 83u);
    EXPECT_EQ(memo.front(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(memo.back(), "</Playlist>");
    // No title is read for this source: nothing to save, and the tree no longer shows the
    // feature's tracks (the new source cleared the page), only its empty groups.
    EXPECT_FALSE(page.Title);
    EXPECT_EQ(harness.Run.chaptersTitle(), nullptr);
    EXPECT_FALSE(featureTree[2].Items.empty());
    EXPECT_EQ(page.Tree, designTree());
    for (StreamGroup group : {Video, Audio, Subpicture})
        for (int box = 0; box < StreamPanel::boxCount(group); ++box) {
            EXPECT_FALSE(harness.Run.Panel.box(group, box).Enabled);
            EXPECT_FALSE(harness.Run.Panel.box(group, box).Ticked);
        }
    EXPECT_FALSE(harness.Run.Panel.demuxEnabled());
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(harness.Run.state().AudioStreams[slot], std::nullopt);
}

bool mkvToolsRun() {
    if (!toolAvailable("ffmpeg")) return false;
    for (const char* tool : {"mkvmerge", "mkvextract"}) {
        try {
            if (!runTool({tool, "--version"}).ok()) return false;
        } catch (const std::runtime_error&) {
            return false;
        }
    }
    return true;
}

// The chapters of a file muxed by mkvmerge under LC_ALL=C (where a chapter file without a
// byte-order mark is read as ASCII: "Café" becomes "Caf"), extracted by mkvextract in the simple
// format as UTF-8.
std::string chaptersThroughMkvmerge(const TempFolder& folder, const std::string& chapters) {
    const std::string video = folder.file("video.m2v").string();
    const std::string mkv = folder.file("feature.mkv").string();
    EXPECT_TRUE(runTool({"ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                         "-frames:v", "10", "-pix_fmt", "yuv420p", "-c:v", "mpeg2video", "-f", "mpeg2video", video})
                    .ok());
    const ToolRun merge = runTool({"env", "LC_ALL=C", "mkvmerge", "-q", "-o", mkv, "--chapters", chapters, video});
    EXPECT_TRUE(merge.ok()) << merge.Output << merge.Errors;
    const ToolRun extract = runTool({"env", "LC_ALL=C.UTF-8", "mkvextract", mkv, "chapters", "--simple", "-"});
    EXPECT_TRUE(extract.ok()) << extract.Errors;
    return extract.Output;
}

// MKVToolNix reads the exported file: mkvextract gives the same chapters back, the 29 of the
// published playlist, and names with accents, CJK letters and decoded entities of a hostile one.
TEST_F(ReadXplRun, ExportedChaptersMuxWithMkvmerge) {
    if (!mkvToolsRun()) GTEST_SKIP() << "ffmpeg, mkvmerge or mkvextract does not run";
    TempFolder folder;
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO");
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();
    const std::string chapters = folder.file("chapters.txt").string();
    saveChapters(*harness.Run.xpl().Title, chapters);
    const Bytes written = readFile(chapters);
    EXPECT_EQ(chaptersThroughMkvmerge(folder, chapters), std::string(written.begin() + 3, written.end()));

    const std::string xpl =
        "<Playlist><TitleSet timeBase='60fps'><Title displayName='F' titleDuration='00:10:00:00'>"
        "<PrimaryAudioVideoClip src='FEATURE_1.MAP' titleTimeBegin='00:00:00:00'/>"
        "<PrimaryAudioVideoClip src='FEATURE_2.MAP' titleTimeBegin='00:05:00:00'/><ChapterList>"
        "<Chapter displayName=\"Caf&#xE9; \xE6\x97\xA5\xE6\x9C\xAC\" titleTimeBegin=\"00:00:00:00\"/>"
        "<Chapter displayName='no time'/>"
        "<Chapter displayName=\"x > y &amp; &quot;z&quot;\" titleTimeBegin=\"00:02:29:10\"/>"
        "<Chapter displayName='\xC3\x9C' titleTimeBegin='00:05:30:00'/>"
        "<Chapter displayName='past' titleTimeBegin='00:12:00:00'/>"
        "</ChapterList></Title></TitleSet></Playlist>";
    writeFile(folder.file("VPLST000.XPL"), Bytes(xpl.begin(), xpl.end()));
    struct Case {
        const char* Source;
        std::string Expected;
    };
    const Case cases[] = {
        {"/disc/HVDVD_TS/FEATURE_1.EVO",
         "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n"
         "CHAPTER02=00:02:29.316\nCHAPTER02NAME=x > y & \"z\"\n"
         "CHAPTER03=00:05:30.330\nCHAPTER03NAME=\xC3\x9C\n"},
        // From the start of FEATURE_2.EVO: 5:30:00 less 5:00:00 is 30 s at 60000/1001.
        {"/disc/HVDVD_TS/FEATURE_2.EVO", "CHAPTER01=00:00:30.030\nCHAPTER01NAME=\xC3\x9C\n"},
    };
    for (const Case& c : cases) {
        RunHarness hostile(c.Source);
        hostile.Run.setPlaylist(folder.file("VPLST000.XPL").string());
        hostile.Run.runReadXpl();
        saveChapters(*hostile.Run.chaptersTitle(), chapters);
        EXPECT_EQ(chaptersThroughMkvmerge(folder, chapters), c.Expected) << c.Source;
    }
}

// A detection found five streams; the playlist names three of them. Every detected stream keeps
// its box and its tick (the one the user unticked stays unticked), the two it does not name
// (a SubAudio track, an LPCM track it omits) keep their detection captions, the slot tables
// stay the detection's, and a demux writes every ticked stream.
TEST(ReadXplRunDetected, StreamsThePlaylistDoesNotNameKeepTheirBoxes) {
    TempFolder folder;
    EvoFixture fixture;
    fixture.vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0xC1, 0x10500).audio(0xA2, 0x10600)
        .subpicture(0x20, 0x10800);
    fixture.write(folder.file("FEATURE_1.EVO"));
    const std::string xpl =
        "<Playlist><MediaAttributeList><VideoAttributeItem codec='VC-1' index='1'/>"
        "<AudioAttributeItem codec='DD+' index='1' channels='6'/><SubpictureAttributeItem codec='8bitRLC' index='1'/>"
        "</MediaAttributeList>"
        "<TitleSet><Title displayName='F'><PrimaryAudioVideoClip src='FEATURE_1.MAP'>"
        "<Video mediaAttr='1' track='1'/><Audio mediaAttr='1' streamNumber='1' description='English'/>"
        "<SubAudio mediaAttr='1' streamNumber='2' description='Commentary'/>"
        "<Subtitle mediaAttr='1' streamNumber='1' description='English'/>"
        "</PrimaryAudioVideoClip></Title></TitleSet></Playlist>";
    writeFile(folder.file("VPLST000.XPL"), Bytes(xpl.begin(), xpl.end()));

    RunHarness harness(folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = folder.path().string();
    harness.Run.runDetection();
    const EngineState detected = harness.Run.state();
    harness.Run.Panel.setTicked(Subpicture, 0, false);
    harness.Run.setPlaylist(folder.file("VPLST000.XPL").string());
    harness.Run.runReadXpl();

    const StreamPanel& panel = harness.Run.Panel;
    struct Expected {
        StreamGroup Group;
        int Box;
        const char* Caption;
        bool Ticked;
    };
    for (const Expected& e : {Expected{Video, 0, "VC-1.stream.0", true}, Expected{Audio, 0, "DD+.6ch.stream.00.English", true},
                              Expected{Audio, 1, "DD+.stream.01", true}, Expected{Audio, 2, "LPCM.stream.02", true},
                              Expected{Subpicture, 0, "8bitRLC.stream.00.English", false}}) {
        EXPECT_EQ(panel.box(e.Group, e.Box).Caption, e.Caption);
        EXPECT_TRUE(panel.box(e.Group, e.Box).Enabled) << e.Caption;
        EXPECT_EQ(panel.box(e.Group, e.Box).Ticked, e.Ticked) << e.Caption;
    }
    EXPECT_FALSE(panel.box(Audio, 3).Enabled);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(harness.Run.state().AudioStreams[slot], detected.AudioStreams[slot]);
        EXPECT_EQ(harness.Run.state().VideoStreams[slot], detected.VideoStreams[slot]);
    }
    for (int slot = 0; slot < 32; ++slot) EXPECT_EQ(harness.Run.state().SubStreams[slot], detected.SubStreams[slot]);

    harness.Run.runDemux();
    EXPECT_EQ(readFile(folder.file("FEATURE_1.DD+.stream.01.mpa")), fixture.payload(EvoFixture::privateKey(0xC1)));
    EXPECT_TRUE(fs::exists(folder.file("FEATURE_1.LPCM.stream.02.mpa")));
    EXPECT_TRUE(fs::exists(folder.file("FEATURE_1.DD+.6ch.stream.00.English.mpa")));
    EXPECT_FALSE(fs::exists(folder.file("FEATURE_1.8bitRLC.stream.00.English.sup")));
}

// Subtitle stream numbers run to 32: 17 and 32 name the boxes of subpicture slots 16 and 31,
// which only korvath-cli shows; 0 and 33 are passed over. The playlist ticks neither (a window
// user could not untick them), so a rebuild still leaves slot 16 out of the copy; korvath-cli's
// demux, which ticks every enabled box of those slots, names its output after the playlist.
TEST(ReadXplRunDetected, SubtitlesSeventeenToThirtyTwoNameTheBoxesTheWindowLacks) {
    TempFolder folder;
    EvoFixture fixture;
    fixture.vc1(0x55, 10, 0x10000).subpicture(0x20, 0x10800).subpicture(0x30, 0x10900);
    fixture.write(folder.file("FEATURE_1.EVO"));
    const std::string xpl =
        "<Playlist><MediaAttributeList><VideoAttributeItem codec='VC-1' index='1'/>"
        "<SubpictureAttributeItem codec='2bitRLC' index='1'/></MediaAttributeList>"
        "<TitleSet><Title displayName='F'><PrimaryAudioVideoClip src='FEATURE_1.MAP'>"
        "<Video mediaAttr='1' track='1'/>"
        "<Subtitle mediaAttr='1' streamNumber='1' description='English'/>"
        "<Subtitle mediaAttr='1' streamNumber='0' description='Zero'/>"
        "<Subtitle mediaAttr='1' streamNumber='17' description='Deutsch'/>"
        "<Subtitle mediaAttr='1' streamNumber='32' description='Francais'/>"
        "<Subtitle mediaAttr='1' streamNumber='33' description='Beyond'/>"
        "</PrimaryAudioVideoClip></Title></TitleSet></Playlist>";
    writeFile(folder.file("VPLST000.XPL"), Bytes(xpl.begin(), xpl.end()));

    RunHarness harness(folder.file("FEATURE_1.EVO").string());
    harness.Options.OutputFolder = folder.file("out").string();
    harness.Run.runDetection();
    harness.Run.setPlaylist(folder.file("VPLST000.XPL").string());
    harness.takeLines();
    harness.Run.runReadXpl();
    EXPECT_EQ(harness.Log.Lines, (Lines{"Open VPLST000.XPL", "Filesize: " + std::to_string(xpl.size()) + " bytes",
                                        "VC-1.stream.0 found!", "2bitRLC.stream.00.English found!",
                                        "Subtitle element passed over: streamNumber \"0\" is not a number from 1 to 32",
                                        "2bitRLC.stream.16.Deutsch found!", "2bitRLC.stream.31.Francais found!",
                                        "Subtitle element passed over: streamNumber \"33\" is not a number from 1 to 32",
                                        "Done."}));
    EXPECT_EQ(harness.Run.xpl().Tree[3].Items,
              (Lines{"2bitRLC.stream.00.English", "2bitRLC.stream.16.Deutsch", "2bitRLC.stream.31.Francais"}));
    const StreamPanel& panel = harness.Run.Panel;
    struct Expected {
        int Box;
        const char* Caption;
        bool Ticked;
    };
    for (const Expected& e : {Expected{0, "2bitRLC.stream.00.English", true}, Expected{16, "2bitRLC.stream.16.Deutsch", false},
                              Expected{31, "2bitRLC.stream.31.Francais", false}}) {
        const StreamBox& box = panel.box(Subpicture, e.Box);
        EXPECT_EQ(box.Caption, e.Caption);
        EXPECT_EQ(box.Hint, e.Caption);
        EXPECT_TRUE(box.Enabled) << e.Caption;
        EXPECT_EQ(box.Ticked, e.Ticked) << e.Caption;
    }

    harness.Run.runRebuild();
    EXPECT_EQ(packLabels(readFile(folder.file("out/FEATURE_1.rebuilt.EVO"))), (Lines{"FD:55", "BD:20"}));

    harness.Run.Panel.tickBoxesTheWindowLacks();
    harness.Run.runDemux();
    const Bytes named = readFile(folder.file("out/FEATURE_1.2bitRLC.stream.16.Deutsch.sup"));
    const Bytes& payload = fixture.payload(EvoFixture::privateKey(0x30));
    EXPECT_TRUE(named.size() > payload.size() && std::equal(payload.begin(), payload.end(), named.end() - payload.size()))
        << "the record of slot 16's stream";
    EXPECT_TRUE(fs::exists(folder.file("out/FEATURE_1.2bitRLC.stream.31.Francais.sup")));
}

// "Save chapters..." takes the title read for the current source only; --title reads another.
TEST_F(ReadXplRun, ChaptersBelongToTheSourceTheyWereReadFor) {
    RunHarness harness("/disc/HVDVD_TS/PEVOB_1.EVO");
    harness.Run.setPlaylist(SampleXpl);
    harness.Run.runReadXpl();
    ASSERT_NE(harness.Run.chaptersTitle(), nullptr);
    EXPECT_EQ(harness.Run.chaptersTitle()->Number, 1u);
    harness.Run.setSource("/other/HVDVD_TS/PEVOB_1.EVO"); // another disc's file of the same name
    EXPECT_EQ(harness.Run.chaptersTitle(), nullptr);
    harness.Run.runReadXpl(1);
    EXPECT_NE(harness.Run.chaptersTitle(), nullptr);
    try {
        harness.Run.runReadXpl(2);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "\"VPLST000.XPL\" has 1 titles: there is no title 2");
    }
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
