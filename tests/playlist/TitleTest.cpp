// The title that plays the source: the cut of the tag lines, its tracks, chapters and tree, and
// the media attribute items read before it.
#include "MediaAttributes.h"
#include "TestHost.h"
#include "TitleCut.h"
#include "TitleReader.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Lines = std::vector<std::string>;

const Lines TwoTitles = {
    "<?xml version=\"1.0\"?>",
    "<Playlist displayName=\"Disc\">",
    "  <TitleSet timeBase=\"60fps\">",
    "    <Title displayName=\"Trailer\" titleDuration=\"00:01:00:00\">",
    "      <PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/TRAILER.MAP\">",
    "      </PrimaryAudioVideoClip>",
    "    </Title>",
    "    <Title displayName=\"Feature\" titleDuration=\"01:00:00:00\">",
    "      <PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\">",
    "      </PrimaryAudioVideoClip>",
    "    </Title>",
    "    <Title displayName=\"Feature again\">",
    "      <PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\">",
    "    </Title>",
    "  </TitleSet>",
    "</Playlist>",
};

TEST(TitleCut, FromTheTitleAboveTheFirstReferenceToItsClosingTag) {
    Lines lines = TwoTitles;
    EXPECT_TRUE(cutToTitle(lines, "FEATURE_1"));
    EXPECT_EQ(lines, Lines(TwoTitles.begin() + 7, TwoTitles.begin() + 11));
}

TEST(TitleCut, NothingCutWhenTheSourceIsNotNamedBelowLineZero) {
    struct Case {
        const char* Name;
        Lines Text;
        const char* Base;
    };
    const Case cases[] = {
        {"not named", TwoTitles, "PEVOB_1"},
        {"no source", TwoTitles, ""},
        {"named in line 0 only", {"<?xml FEATURE_1?>", "<Title a=\"1\">", "</Title>"}, "FEATURE_1"},
    };
    for (const Case& c : cases) {
        Lines lines = c.Text;
        EXPECT_FALSE(cutToTitle(lines, c.Base)) << c.Name;
        EXPECT_EQ(lines, c.Text) << c.Name;
    }
}

// No Title tag above the reference: nothing is cut above it; a TitleSet tag is not a Title. The
// closing tag search starts after line 0 and takes the first "</TITLE", a TitleSet's too.
TEST(TitleCut, WithoutATitleTagAbove) {
    Lines lines = {"<Playlist>", "  <TitleSet>", "    <Clip src=\"FEATURE_1.MAP\"/>", "  </TitleSet>", "</Playlist>"};
    EXPECT_TRUE(cutToTitle(lines, "FEATURE_1"));
    EXPECT_EQ(lines, (Lines{"<Playlist>", "  <TitleSet>", "    <Clip src=\"FEATURE_1.MAP\"/>", "  </TitleSet>"}));
}

struct TitleRead {
    MediaAttributes Tables;
    RecordingLog Log;
    TitleRead() {
        Tables.VideoAttr[0] = "VC-1";
        Tables.AudioAttr[0] = "DD+.6ch";
        Tables.SubAttr[0] = "8bitRLC";
    }
    XplTitle read(const Lines& lines, const std::string& playlistTitle = "") {
        return readTitle(lines, Tables, playlistTitle, "60fps", Log);
    }
};

TEST(TitleReader, FirstElementPerNumberAndTheEmptyDescription) {
    TitleRead run;
    const XplTitle title = run.read({
        "<Title displayName=\"Feature\" titleDuration=\"01:42:50:14\">",
        "  <Video mediaAttr=\"1\" track=\"1\"/>",
        "  <Video mediaAttr=\"1\" track=\"2\"/>",
        "  <Audio mediaAttr=\"1\" description=\"English\" streamNumber=\"1\"/>",
        "  <Audio mediaAttr=\"1\" description=\"French\" streamNumber=\"1\"/>",
        "  <Audio mediaAttr=\"1\" description=\"\" streamNumber=\"3\"/>",
        "  <AudioTrack track=\"7\"/>",
        "  <Subtitle mediaAttr=\"1\" description=\"SDH\" streamNumber=\"16\"/>",
        "  <ChapterList>",
        "  <Chapter displayName=\"One\" titleTimeBegin=\"00:00:00:00\"/>",
        "</Title>",
    }, "Disc");
    EXPECT_EQ(run.Log.Lines, (Lines{"VC-1.stream.0 found!", "VC-1.stream.1 found!", "DD+.6ch.stream.00.English found!",
                                    "DD+.6ch.stream.02. found!", "8bitRLC.stream.15.SDH found!"}));
    const PlaylistTree expected = {
        {"Info", {"Title: Disc", "Name: Feature", "Duration: 01:42:50:14"}},
        {"Video", {"VC-1.stream.0", "VC-1.stream.1"}},
        {"Audio", {"DD+.6ch.stream.00.English", "DD+.6ch.stream.02."}},
        {"Subtitle", {"8bitRLC.stream.15.SDH"}},
        {"Chapter", {"00:00:00:00: One"}},
    };
    ASSERT_EQ(title.Tree.size(), expected.size());
    for (std::size_t node = 0; node < expected.size(); ++node) {
        EXPECT_EQ(title.Tree[node].Caption, expected[node].Caption);
        EXPECT_EQ(title.Tree[node].Items, expected[node].Items) << expected[node].Caption;
    }
    ASSERT_EQ(title.Tracks.size(), 5u);
    EXPECT_TRUE(title.Tracks[0].HasBox);
    EXPECT_FALSE(title.Tracks[1].HasBox); // only track 1 has a box
    EXPECT_EQ(title.Tracks[4].Group, StreamGroup::Subpicture);
    EXPECT_EQ(title.Tracks[4].Slot, 15);
    EXPECT_EQ(title.Name, "Feature");
    EXPECT_EQ(title.Duration, "01:42:50:14");
}

// A tag without an attribute shows what the same place read from an earlier tag.
TEST(TitleReader, MissingTextAttributesRepeatTheEarlierValue) {
    TitleRead run;
    const XplTitle title = run.read({
        "<Audio mediaAttr=\"1\" description=\"English\" streamNumber=\"1\"/>",
        "<Audio mediaAttr=\"1\" streamNumber=\"2\"/>",
        "<Subtitle mediaAttr=\"1\" streamNumber=\"1\"/>",
        "<Chapter displayName=\"One\" titleTimeBegin=\"00:00:01:00\"/>",
        "<Chapter titleTimeBegin=\"00:00:02:00\"/>",
    });
    EXPECT_EQ(title.Tree[2].Items, (Lines{"DD+.6ch.stream.00.English", "DD+.6ch.stream.01.English"}));
    EXPECT_EQ(title.Tree[3].Items, (Lines{"8bitRLC.stream.00."}));
    EXPECT_EQ(title.Tree[4].Items, (Lines{"00:00:01:00: One", "00:00:02:00: One"}));
}

// A number that is absent, zero, out of range or no integer never indexes a table: the element
// is passed over with a log line, the run goes on, and a later good element takes the slot.
TEST(TitleReader, BadNumbersPassTheElementOver) {
    TitleRead run;
    const XplTitle title = run.read({
        "<Video mediaAttr=\"1\"/>",
        "<Video mediaAttr=\"1\" track=\"0\"/>",
        "<Video mediaAttr=\"1\" track=\"17\"/>",
        "<Audio mediaAttr=\"1\" description=\"a\" streamNumber=\"-1\"/>",
        "<Audio mediaAttr=\"1\" description=\"b\" streamNumber=\"two\"/>",
        "<Audio mediaAttr=\"0\" description=\"c\" streamNumber=\"2\"/>",
        "<Audio mediaAttr=\"9\" description=\"d\" streamNumber=\"2\"/>",
        "<Audio description=\"e\" streamNumber=\"2\"/>",
        "<Audio mediaAttr=\"1\" description=\"f\" streamNumber=\"2\"/>",
        "<Subtitle mediaAttr=\"1x\" description=\"g\" streamNumber=\"2147483648\"/>",
        "<Video mediaAttr=\"1\" track=\"16\"/>",
    });
    EXPECT_EQ(run.Log.Lines, (Lines{
        "Video element passed over: it has no track",
        "Video element passed over: track \"0\" is not a number from 1 to 16",
        "Video element passed over: track \"17\" is not a number from 1 to 16",
        "Audio element passed over: streamNumber \"-1\" is not a number from 1 to 16",
        "Audio element passed over: streamNumber \"two\" is not a number from 1 to 16",
        "Audio element with streamNumber 2 passed over: mediaAttr \"0\" is not a number from 1 to 8",
        "Audio element with streamNumber 2 passed over: mediaAttr \"9\" is not a number from 1 to 8",
        "Audio element with streamNumber 2 passed over: it has no mediaAttr",
        "DD+.6ch.stream.01.f found!",
        "Subtitle element passed over: streamNumber \"2147483648\" is not a number from 1 to 16",
        "VC-1.stream.15 found!",
    }));
    ASSERT_EQ(title.Tracks.size(), 2u);
}

TEST(MediaAttributeReader, ItemsTitleAndTimeBase) {
    MediaAttributes tables;
    tables.SubAttr[7] = "from an earlier playlist";
    RecordingLog log;
    MediaAttributeReader reader(tables, log);
    for (const char* line : {
             "<Playlist displayName=\"First\">",
             "  <VideoAttributeItem codec=\"VC-1\" index=\"1\"/>",
             "  <VideoAttributeItem index=\"2\"/>", // no codec: the last one read
             "  <AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"6\"/>",
             "  <AudioAttributeItem codec=\"DTS-HD\" index=\"8\"/>", // no channels: no suffix
             "  <AudioAttributeItem codec=\"LPCM\" index=\"3\" channels=\"\"/>",
             "  <AudioAttributeItem codec=\"X\" index=\"9\"/>",
             "  <AudioAttributeItem codec=\"X\" index=\"0\"/>",
             "  <AudioAttributeItem codec=\"X\" index=\"one\"/>",
             "  <AudioAttributeItem codec=\"X\"/>",
             "  <SubpictureAttributeItem codec=\"8bitRLC\" index=\" 1\"/>",
             "  <TitleSet timeBase=\"50fps\">",
             "  <Playlist displayName=\"Second\"/>",
             "</Playlist>",
         })
        reader.readLine(line);
    EXPECT_EQ(tables.VideoAttr[0], "VC-1");
    EXPECT_EQ(tables.VideoAttr[1], "VC-1");
    EXPECT_EQ(tables.AudioAttr[0], "DD+.6ch");
    EXPECT_EQ(tables.AudioAttr[7], "DTS-HD");
    EXPECT_EQ(tables.AudioAttr[2], "LPCM");
    EXPECT_EQ(tables.AudioAttr[1], "");
    EXPECT_EQ(tables.SubAttr[0], "8bitRLC");
    EXPECT_EQ(tables.SubAttr[7], "from an earlier playlist");
    EXPECT_EQ(reader.playlistTitle(), "Second"); // the closing tag keeps it
    EXPECT_EQ(reader.timeBase(), "50fps");
    EXPECT_EQ(log.Lines, (Lines{
        "AudioAttributeItem passed over: index \"9\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: index \"0\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: index \"one\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: it has no index",
    }));
}

} // namespace
} // namespace korvath::test
