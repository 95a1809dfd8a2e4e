// The title that plays the source: where the titles stand, which one plays a source, its
// tracks, chapters and tree, and the media attribute items read before it.
#include "Attributes.h"
#include "MediaAttributes.h"
#include "PlaylistTitles.h"
#include "TagScanner.h"
#include "TestHost.h"
#include "TitleReader.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Lines = std::vector<std::string>;

// The scanner reads bytes, hence the cast. The whole text goes in as one block, and takeLines
// hands the finished lines over before the local scanner goes out of scope.
TagLines tagLines(const std::string& text) {
    TagScanner scanner;
    scanner.scan(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return scanner.takeLines();
}

// Each string should hold one tag. The newlines added here, like any blanks before a tag, are text
// between tags and give no line, so a tag's place in the list is its line number, which the span
// checks below rely on.
TagLines tagLines(const Lines& tags) {
    std::string text;
    for (const std::string& tag : tags) text += tag + "\n";
    return tagLines(text);
}

// The display name of the title that plays `base`, or "none".
std::string titleFor(const std::string& playlist, const std::string& base) {
    // The spans are line numbers into these lines, so findTitles, titlePlaying and the lookup of
    // the name must all be given the same TagLines.
    const TagLines lines = tagLines(playlist);
    const std::vector<TitleSpan> titles = findTitles(lines);
    // The result counts titles, not lines: it picks a span, and the span's First is the line of
    // the start tag that carries displayName.
    const auto index = titlePlaying(lines, titles, base);
    if (!index) return "none";
    // A title that is found but has no displayName gives "?", so it can't be mistaken for "none",
    // which means no title plays the source.
    return attribute(lines.text(titles[*index].First), "displayName").value_or("?");
}

// Each case is a playlist and the title its source takes: the name must match a clip's file as a
// whole, in a live Title element (not a TitleSet, not a FirstPlayTitle, not inside a comment).
TEST(TitleSearch, TheTitleThatPlaysTheSource) {
    // Playlist is a std::string because many cases are joined from literals and `feature`; the
    // other fields are plain literals.
    struct Case {
        const char* Name;
        std::string Playlist;
        const char* Base;
        const char* Expected;
    };
    // The right answer for FEATURE_1. Most cases put a decoy with another name in front of it, so
    // a search that wrongly takes the decoy returns that name and fails, where a lone title would
    // pass either way.
    const std::string feature = "<Title displayName=\"Feature\"><PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\"/></Title>";
    // In the first case FEATURE_10 begins with FEATURE_1 and its title stands first, so matching
    // by prefix would answer "Trailer". In the last case "Open" has no end tag: if its span ran on
    // over the next title, it would take in FEATURE_1.MAP and "Open" would be the answer.
    const Case cases[] = {
        {"whole name, not a prefix",
         "<TitleSet><Title displayName=\"Trailer\"><PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_10.MAP\"/></Title>" +
             feature + "</TitleSet>",
         "FEATURE_1", "Feature"},
        {"and the longer name has its own title",
         "<Title displayName=\"Trailer\"><Clip src=\"FEATURE_10.MAP\"/></Title>" + feature, "FEATURE_10", "Trailer"},
        {"a comment naming the source is no reference",
         "<Title displayName=\"Menu\"><!-- was FEATURE_1.MAP --><Clip src=\"MENU.MAP\"/></Title>" + feature,
         "FEATURE_1", "Feature"},
        {"a commented-out title is no title",
         "<!-- <Title displayName=\"Old\"><Clip src=\"FEATURE_1.MAP\"/></Title> -->" + feature, "FEATURE_1", "Feature"},
        {"nor one in CDATA", "<![CDATA[<Title displayName=\"Old\"><Clip src=\"FEATURE_1.MAP\"/></Title>]]>" + feature,
         "FEATURE_1", "Feature"},
        {"FirstPlayTitle plays it only there",
         "<FirstPlayTitle><Clip src=\"FEATURE_1.MAP\"/></FirstPlayTitle><Title displayName=\"Next\"><Clip src=\"MENU.MAP\"/></Title>",
         "FEATURE_1", "none"},
        {"a TitleSet is no title", "<TitleSet displayName=\"Set\"><Clip src=\"FEATURE_1.MAP\"/></TitleSet>", "FEATURE_1", "none"},
        {"the name in another attribute", "<Title displayName=\"FEATURE_1\"><Clip src=\"MENU.MAP\"/></Title>", "FEATURE_1", "none"},
        {"a namespace prefix", "<x:Title displayName=\"NS\"><x:Clip x:src=\"a\" src=\"FEATURE_1.MAP\"/></x:Title>",
         "FEATURE_1", "NS"},
        {"backslashes and single quotes", "<Title displayName='Win'><Clip src='D:\\HVDVD_TS\\FEATURE_1.MAP'/></Title>",
         "FEATURE_1", "Win"},
        {"the first of two titles decides", feature + "<Title displayName=\"Again\"><Clip src=\"FEATURE_1.MAP\"/></Title>",
         "FEATURE_1", "Feature"},
        {"no source", feature, "", "none"},
        {"a title without its end tag ends at the next",
         "<Title displayName=\"Open\"><Clip src=\"MENU.MAP\"/>" + feature, "FEATURE_1", "Feature"},
    };
    for (const Case& c : cases) EXPECT_EQ(titleFor(c.Playlist, c.Base), c.Expected) << c.Name;
}

TEST(TitleSearch, SpansFromStartToEndTag) {
    const TagLines lines = tagLines(Lines{"<Playlist>", "<Title a='1'>", "<Clip/>", "</Title>", "<Title b='2'/>",
                                          "<Title c='3'>", "<Clip/>", "</Playlist>"});
    const std::vector<TitleSpan> titles = findTitles(lines);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0].First, 1u);
    EXPECT_EQ(titles[0].End, 4u);
    // An empty element is a whole title by itself: its span is its own line, 4 to 5, and it does
    // not reach for a later end tag.
    EXPECT_EQ(titles[1].First, 4u);
    EXPECT_EQ(titles[1].End, 5u);
    EXPECT_EQ(titles[2].First, 5u);
    EXPECT_EQ(titles[2].End, 8u); // no end tag: to the end of the file
    // The folders and the extension are dropped; a name that has neither comes back unchanged.
    EXPECT_EQ(srcBaseName("file:///dvddisc/HVDVD_TS/FEATURE_1.MAP"), "FEATURE_1");
    EXPECT_EQ(srcBaseName("FEATURE_1"), "FEATURE_1");
}

// What a title is read against: one named entry in each attribute table, so that mediaAttr="1"
// gives VC-1, DD+.6ch or 8bitRLC. The tables count from 0 and the playlist from 1. The log gathers
// lines over the object's whole life, so a test that compares the log needs a fresh TitleRead for
// each read.
struct TitleRead {
    MediaAttributes Tables;
    RecordingLog Log;
    TitleRead() {
        Tables.VideoAttr[0] = "VC-1";
        Tables.AudioAttr[0] = "DD+.6ch";
        Tables.SubAttr[0] = "8bitRLC";
    }
    // The span covers all the lines given, so a test may leave out the Title tags and pass bare
    // elements. The "60fps" time base is the one chapter times are worked out with. The tag lines
    // end with this call, so the checks count on the returned title holding its own strings.
    XplTitle read(const Lines& tags, const std::string& playlistTitle = "", const std::string& evoBase = "FEATURE_1") {
        const TagLines lines = tagLines(tags);
        return readTitle(lines, {0, lines.size()}, 1, Tables, playlistTitle, "60fps", evoBase, Log);
    }
};

// Numbers in the playlist count from 1, and those in captions and slots from 0: streamNumber 16
// becomes stream.15 and slot 15. Video numbers are written without padding, audio and subtitle
// numbers with two digits.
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
    // Six stream elements give five lines. The French one repeats streamNumber 1, which English
    // already holds, and is dropped without a log line. An empty description still leaves the
    // caption's last dot, as in "stream.02.". The AudioTrack element makes no track.
    EXPECT_EQ(run.Log.Lines, (Lines{"VC-1.stream.0 found!", "VC-1.stream.1 found!", "DD+.6ch.stream.00.English found!",
                                    "DD+.6ch.stream.02. found!", "8bitRLC.stream.15.SDH found!"}));
    // The order of the nodes matters beyond this test: others read Tree[2] as audio, Tree[3] as
    // subtitles and Tree[4] as chapters. "Title" is the playlist's title handed to read, "Name"
    // the displayName of the Title element.
    const PlaylistTree expected = {
        {"Info", {"Title: Disc", "Name: Feature", "Duration: 01:42:50:14"}},
        {"Video", {"VC-1.stream.0", "VC-1.stream.1"}},
        {"Audio", {"DD+.6ch.stream.00.English", "DD+.6ch.stream.02."}},
        {"Subtitle", {"8bitRLC.stream.15.SDH"}},
        {"Chapter", {"00:00:00:00: One"}},
    };
    // The sizes must be asserted, not just expected, since the loop indexes title.Tree by the
    // expected count.
    ASSERT_EQ(title.Tree.size(), expected.size());
    for (std::size_t node = 0; node < expected.size(); ++node) {
        EXPECT_EQ(title.Tree[node].Caption, expected[node].Caption);
        EXPECT_EQ(title.Tree[node].Items, expected[node].Items) << expected[node].Caption;
    }
    // Two videos, two audio tracks and the subtitle, in that order, so index 4 is the subtitle.
    ASSERT_EQ(title.Tracks.size(), 5u);
    EXPECT_TRUE(title.Tracks[0].HasBox);
    EXPECT_FALSE(title.Tracks[1].HasBox); // only track 1 has a box
    EXPECT_EQ(title.Tracks[4].Group, StreamGroup::Subpicture);
    EXPECT_EQ(title.Tracks[4].Slot, 15);
    EXPECT_EQ(title.Name, "Feature");
    EXPECT_EQ(title.Duration, "01:42:50:14");
}

// An attribute a tag lacks is empty: a description or chapter name never comes from an earlier
// element.
TEST(TitleReader, MissingTextAttributesAreEmpty) {
    // Each kind of element with text is tried without it; for audio and chapters, an element of
    // the same kind that does have the text comes just before.
    TitleRead run;
    const XplTitle title = run.read({
        "<Audio mediaAttr=\"1\" description=\"English\" streamNumber=\"1\"/>",
        "<Audio mediaAttr=\"1\" streamNumber=\"2\"/>",
        "<Subtitle mediaAttr=\"1\" streamNumber=\"1\"/>",
        "<Chapter displayName=\"One\" titleTimeBegin=\"00:00:01:00\"/>",
        "<Chapter titleTimeBegin=\"00:00:02:00\"/>",
    });
    // Had the description been carried over, the second caption would end in "English". The dot
    // stays with nothing after it.
    EXPECT_EQ(title.Tree[2].Items, (Lines{"DD+.6ch.stream.00.English", "DD+.6ch.stream.01."}));
    EXPECT_EQ(title.Tree[3].Items, (Lines{"8bitRLC.stream.00."}));
    // The missing name leaves the separator and its blank at the end of the item.
    EXPECT_EQ(title.Tree[4].Items, (Lines{"00:00:01:00: One", "00:00:02:00: "}));
    ASSERT_EQ(title.Chapters.size(), 2u);
    EXPECT_EQ(title.Chapters[1].Name, "");
}

// A number that is absent, zero, out of range or no integer never indexes a table: the element
// is passed over with a log line, the run goes on, and a later good element takes the slot.
// Subtitles run to 32 (subpicture slots 16-31 name korvath-cli's boxes), audio and video to 16.
TEST(TitleReader, BadNumbersPassTheElementOver) {
    // The three faulty elements with streamNumber 2 must not claim the slot: "f" comes after them
    // with the same number and gets stream.01. The subtitle number 2147483648 is one more than a
    // signed 32-bit integer holds, so reading it must fail and not wrap round to some other
    // number.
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
        "<Audio mediaAttr=\"1\" description=\"h\" streamNumber=\"17\"/>",
        "<Subtitle mediaAttr=\"1\" description=\"i\" streamNumber=\"0\"/>",
        "<Subtitle mediaAttr=\"1\" description=\"j\" streamNumber=\"33\"/>",
        "<Subtitle mediaAttr=\"1\" description=\"k\" streamNumber=\"17\"/>",
        "<Subtitle mediaAttr=\"1\" description=\"l\" streamNumber=\"32\"/>",
        "<Subtitle mediaAttr=\"1\" description=\"again\" streamNumber=\"32\"/>",
    });
    // The lines follow the order of the elements. Element "g" is wrong in both attributes but is
    // reported once, for its streamNumber: that is checked before mediaAttr. The repeated subtitle
    // 32, "again", is no fault and leaves no line.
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
        "Subtitle element passed over: streamNumber \"2147483648\" is not a number from 1 to 32",
        "VC-1.stream.15 found!",
        "Audio element passed over: streamNumber \"17\" is not a number from 1 to 16",
        "Subtitle element passed over: streamNumber \"0\" is not a number from 1 to 32",
        "Subtitle element passed over: streamNumber \"33\" is not a number from 1 to 32",
        "8bitRLC.stream.16.k found!",
        "8bitRLC.stream.31.l found!",
    }));
    // The tracks kept are audio "f", the video with track 16, and subtitles "k" and "l".
    ASSERT_EQ(title.Tracks.size(), 4u);
    EXPECT_EQ(title.Tree[3].Items, (Lines{"8bitRLC.stream.16.k", "8bitRLC.stream.31.l"}));
    // Pairs of an index into Tracks and the slot expected there: streamNumber 17 gives slot 16,
    // and 32 gives slot 31, the last one.
    for (const auto& [track, slot] : {std::pair{2, 16}, std::pair{3, 31}}) {
        EXPECT_EQ(title.Tracks[track].Group, StreamGroup::Subpicture);
        EXPECT_EQ(title.Tracks[track].Slot, slot);
        EXPECT_TRUE(title.Tracks[track].HasBox) << "korvath-cli's panel has a box for slot " << slot;
    }
}

TEST(MediaAttributeReader, ItemsTitleAndTimeBase) {
    MediaAttributes tables;
    // Set beforehand to show that the reader writes just the entries its items name and does not
    // clear the tables first. Whoever reuses tables for another playlist keeps the old entries.
    tables.SubAttr[7] = "from an earlier playlist";
    RecordingLog log;
    MediaAttributeReader reader(tables, log);
    // The reader takes one tag a line and keeps its state between calls, so the order counts: the
    // second Playlist tag comes after the first and replaces its title.
    for (const char* line : {
             "<Playlist displayName=\"First\">",
             "<VideoAttributeItem codec=\"VC-1\" index=\"1\"/>",
             "<VideoAttributeItem index=\"2\"/>", // no codec: none
             "<!-- <VideoAttributeItem codec=\"MPEG-2\" index=\"2\"/> -->", // a comment is no item
             "<AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"6\"/>",
             "<AudioAttributeItem codec=\"DTS-HD\" index=\"8\"/>", // no channels: no suffix
             "<AudioAttributeItem codec=\"LPCM\" index=\"3\" channels=\"\"/>",
             "<AudioAttributeItem codec=\"X\" index=\"9\"/>",
             "<AudioAttributeItem codec=\"X\" index=\"0\"/>",
             "<AudioAttributeItem codec=\"X\" index=\"one\"/>",
             "<AudioAttributeItem codec=\"X\"/>",
             "<SubpictureAttributeItem codec=\"8bitRLC\" index=\" 1\"/>",
             "<TitleSet timeBase=\"50fps\">",
             "<Playlist displayName=\"Second &amp; last\"/>",
             "<Playlists displayName=\"Not a playlist tag\"/>",
             "</Playlist>",
         })
        reader.readLine(line);
    EXPECT_EQ(tables.VideoAttr[0], "VC-1");
    // Two items name index 2 and neither may fill it: one has no codec, the other stands inside a
    // comment.
    EXPECT_EQ(tables.VideoAttr[1], "");
    // The channel count is joined to the codec: "DD+" with channels="6" becomes "DD+.6ch".
    EXPECT_EQ(tables.AudioAttr[0], "DD+.6ch");
    EXPECT_EQ(tables.AudioAttr[7], "DTS-HD");
    // An empty channels attribute counts as none, so the codec stands without a ".ch" after it.
    EXPECT_EQ(tables.AudioAttr[2], "LPCM");
    EXPECT_EQ(tables.AudioAttr[1], "");
    // The index was written " 1": a blank before the number is accepted.
    EXPECT_EQ(tables.SubAttr[0], "8bitRLC");
    EXPECT_EQ(tables.SubAttr[7], "from an earlier playlist");
    // The entity is decoded, so "&amp;" is read as "&". The Playlists element begins with the same
    // letters but is another name and must not replace the title.
    EXPECT_EQ(reader.playlistTitle(), "Second & last"); // the closing tag keeps it
    EXPECT_EQ(reader.timeBase(), "50fps");
    // Just the index faults are logged; the video item that lacks a codec is passed over without a
    // line. Index 9 is refused because the tables are read from 1 to 8.
    EXPECT_EQ(log.Lines, (Lines{
        "AudioAttributeItem passed over: index \"9\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: index \"0\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: index \"one\" is not a number from 1 to 8",
        "AudioAttributeItem passed over: it has no index",
    }));
}

// Only primary clips are the title's files. A secondary clip is listed apart, named by its first
// SubAudio (else its own description); the tracks inside it are none of the title's own. The
// other elements that play something are listed as such; an element with a src inside them
// (an ApplicationResource) plays nothing of the title's.
TEST(TitleReader, PrimarySecondaryAndOtherClips) {
    // A clip written as an empty element closes itself, while one with an end tag owns what lies
    // between. The reader has to tell them apart to know whose the following Audio and SubAudio
    // elements are.
    TitleRead run;
    const XplTitle title = run.read({
        "<Title displayName=\"F\">",
        "<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\" titleTimeBegin=\"00:00:00:00\">",
        "<Video mediaAttr=\"1\" track=\"1\" description=\"Main video\"/>",
        "</PrimaryAudioVideoClip>",
        "<SecondaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/PIP.MAP\" titleTimeBegin=\"00:01:00:00\">",
        "<Audio mediaAttr=\"1\" description=\"not the title's\" streamNumber=\"1\"/>",
        "<SubAudio track=\"1\" description=\"Director\" langcode=\"fr:01\"/>",
        "<SubAudio track=\"2\" description=\"Second\"/>",
        "</SecondaryAudioVideoClip>",
        "<Audio mediaAttr=\"1\" description=\"English\" streamNumber=\"2\"/>",
        "<SecondaryAudioVideoClip src=\"COMMENT.MAP\" description=\"Clip's own\"/>",
        "<SubAudio track=\"1\" description=\"after an empty clip: not its\"/>",
        "<ApplicationSegment src=\"file:///dvddisc/ADV_OBJ/app.aca/segment.xmf\">",
        "<ApplicationResource src=\"file:///dvddisc/ADV_OBJ/app.aca/res.arc\"/>",
        "</ApplicationSegment>",
        "<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_2.MAP\" titleTimeBegin=\"00:05:00:00\"/>",
        "</Title>",
    });
    // The playlist names .MAP files; the title lists the .EVO file of the same base name, without
    // the folders, in playlist order.
    EXPECT_EQ(title.Files, (Lines{"FEATURE_1.EVO", "FEATURE_2.EVO"}));
    ASSERT_EQ(title.SecondaryClips.size(), 2u);
    EXPECT_EQ(title.SecondaryClips[0].File, "PIP.EVO");
    EXPECT_EQ(title.SecondaryClips[0].TimeBegin, "00:01:00:00");
    // The second SubAudio does not replace the first.
    EXPECT_EQ(title.SecondaryClips[0].Description, "Director");
    // Just the part of "fr:01" before the colon is kept.
    EXPECT_EQ(title.SecondaryClips[0].Language, "fr");
    EXPECT_EQ(title.SecondaryClips[1].File, "COMMENT.EVO");
    // This clip has no titleTimeBegin, which is read as the start of the title.
    EXPECT_EQ(title.SecondaryClips[1].TimeBegin, "00:00:00:00");
    // The SubAudio after this clip lies outside it, so the clip falls back on its own description.
    EXPECT_EQ(title.SecondaryClips[1].Description, "Clip's own");
    ASSERT_EQ(title.OtherClips.size(), 1u);
    EXPECT_EQ(title.OtherClips[0].Element, "ApplicationSegment");
    // Unlike the clips' files, the src is kept just as the playlist writes it.
    EXPECT_EQ(title.OtherClips[0].Src, "file:///dvddisc/ADV_OBJ/app.aca/segment.xmf");
    // The video inside the primary clip and the English audio. The audio inside the secondary clip
    // would have been stream.00, and it shows up neither here nor in the log.
    ASSERT_EQ(title.Tracks.size(), 2u);
    EXPECT_EQ(title.Tracks[0].Caption, "VC-1.stream.0") << "a video's description ends no caption";
    EXPECT_EQ(title.Tracks[0].Description, "Main video");
    EXPECT_EQ(title.Tracks[1].Caption, "DD+.6ch.stream.01.English");
    EXPECT_EQ(run.Log.Lines, (Lines{"VC-1.stream.0 found!", "DD+.6ch.stream.01.English found!"}));
}

// A chapter the file cannot hold rightly is passed over with a log line, the same line in the
// title's notes; the others count from the start of the source's own file.
TEST(TitleChapters, FaultsPassedOverAndTimesFromTheSourcesFile) {
    // Six chapters, each testing one thing: a plain one, no time, a ">" inside the name, a time
    // that is no number, a name with entities and UTF-8 bytes, and a time equal to the title's
    // duration.
    const Lines tags = {
        "<Title displayName=\"F\" titleDuration=\"00:10:00:00\">",
        "<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_1.MAP\" titleTimeBegin=\"00:00:00:00\"/>",
        "<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/FEATURE_2.MAP\" titleTimeBegin=\"00:05:00:00\"/>",
        "<ChapterList>",
        "<Chapter displayName=\"One\" titleTimeBegin=\"00:00:00:00\"/>",
        "<Chapter displayName=\"No time\"/>",
        "<Chapter displayName=\"a > b\" titleTimeBegin=\"00:01:00:00\"/>",
        "<Chapter displayName=\"Bad\" titleTimeBegin=\"00:01:xx:00\"/>",
        "<Chapter displayName='Caf&#233; &amp; \xE6\x97\xA5\xE6\x9C\xAC' titleTimeBegin='00:06:00:00'/>",
        "<Chapter displayName=\"Past\" titleTimeBegin=\"00:10:00:00\"/>",
        "</ChapterList>",
        "</Title>",
    };
    struct Case {
        const char* Base;
        std::vector<std::pair<std::string, std::int64_t>> Chapters;
        Lines Notes;
    };
    // The name as it should come out: "&#233;" becomes the two UTF-8 bytes C3 A9, "&amp;" becomes
    // "&", and bytes that were UTF-8 already pass through unchanged.
    const std::string cafe = "Caf\xC3\xA9 & \xE6\x97\xA5\xE6\x9C\xAC";
    // At 60fps a time code counts 60 frames to the second, but they play at 60000/1001 a second:
    // 00:01:00:00 is 3600 frames, or 3600 x 1001 / 60 = 60060 ms. For FEATURE_2, which begins at
    // 00:05:00:00, the chapter at 00:06:00:00 is one minute in, so it gets 60060 and not 360360.
    // Notes number every Chapter element, including those passed over, and a chapter right at the
    // duration already counts as past it.
    const Case cases[] = {
        {"FEATURE_1",
         {{"One", 0}, {"a > b", 60060}, {cafe, 360360}},
         {"Chapter 2 passed over: it has no titleTimeBegin",
          "Chapter 4 passed over: titleTimeBegin \"00:01:xx:00\" is not a time code HH:MM:SS:FF at 60fps",
          "Chapter 6 passed over: 00:10:00:00 is past the title's duration 00:10:00:00"}},
        {"FEATURE_2",
         {{cafe, 60060}},
         {"Chapter 1 passed over: 00:00:00:00 is before FEATURE_2.EVO begins, at 00:05:00:00",
          "Chapter 2 passed over: it has no titleTimeBegin",
          "Chapter 3 passed over: 00:01:00:00 is before FEATURE_2.EVO begins, at 00:05:00:00",
          "Chapter 4 passed over: titleTimeBegin \"00:01:xx:00\" is not a time code HH:MM:SS:FF at 60fps",
          "Chapter 6 passed over: 00:10:00:00 is past the title's duration 00:10:00:00"}},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the log is compared whole and must not hold the lines
        // of the case before.
        TitleRead run;
        const XplTitle title = run.read(tags, "", c.Base);
        std::vector<std::pair<std::string, std::int64_t>> chapters;
        for (const PlaylistChapter& chapter : title.Chapters) chapters.emplace_back(chapter.Name, chapter.StartMs);
        EXPECT_EQ(chapters, c.Chapters) << c.Base;
        EXPECT_EQ(title.ChapterNotes, c.Notes) << c.Base;
        // The log can equal the notes exactly because this title has no stream elements, which
        // would add "found!" lines.
        EXPECT_EQ(run.Log.Lines, c.Notes) << c.Base;
        // The files are the same whichever of them is the source; just the chapters depend on it.
        EXPECT_EQ(title.Files, (Lines{"FEATURE_1.EVO", "FEATURE_2.EVO"}));
        EXPECT_EQ(title.Tree[4].Items.size(), 6u); // the tree shows every Chapter element
    }
}

// Hundreds of broken chapters: twenty lines, then one that counts the rest.
TEST(TitleChapters, ManyNotesAreCounted) {
    // The title has no end tag; the read covers all lines anyway.
    Lines tags = {"<Title displayName=\"F\">"};
    for (int chapter = 0; chapter < 150; ++chapter) tags.push_back("<Chapter displayName=\"x\"/>");
    TitleRead run;
    const XplTitle title = run.read(tags);
    // All 150 chapters lack a time: 20 notes are kept and the last one stands for the other 130.
    ASSERT_EQ(title.ChapterNotes.size(), 21u);
    EXPECT_EQ(title.ChapterNotes[19], "Chapter 20 passed over: it has no titleTimeBegin");
    EXPECT_EQ(title.ChapterNotes[20], "130 more chapters passed over");
}

// A title holds at most 999 chapters: a playlist with more cannot fill the memory with them.
TEST(TitleChapters, AtMost999) {
    Lines tags = {"<Title displayName=\"F\">"};
    // Starting at 10 keeps minutes and seconds at two digits without padding. The times repeat and
    // jump back (chapters 0 and 50 are both 00:10:10:00), and yet 999 are kept, so neither repeats
    // nor disorder cost a chapter. No duration is given, so none is past the end.
    for (int chapter = 0; chapter < 1005; ++chapter)
        tags.push_back("<Chapter titleTimeBegin=\"00:" + std::to_string(10 + chapter / 60 % 50) + ":" +
                       std::to_string(10 + chapter % 50) + ":00\"/>");
    TitleRead run;
    const XplTitle title = run.read(tags);
    EXPECT_EQ(title.Chapters.size(), 999u);
    // The tree is capped too: 999 chapters and one closing item that counts the remaining 6.
    EXPECT_EQ(title.Tree[4].Items.size(), 1000u);
    EXPECT_EQ(title.Tree[4].Items.back(), "(6 chapters after chapter 999 not shown)");
    // Chapters over the limit share a single note and are not listed one by one.
    EXPECT_EQ(title.ChapterNotes, (Lines{"Chapters passed over: 6 chapters after chapter 999, and a title holds at most 999"}));
}

// Languages come from the title's track navigation list, by track number.
TEST(TitleReader, LanguagesFromTheTrackNavigationList) {
    // The audio elements carry track and streamNumber in opposite order, so a lookup by
    // streamNumber would swap the two languages. The navigation list comes after the elements it
    // describes, so a language can't be settled from what precedes an Audio element.
    TitleRead run;
    const XplTitle title = run.read({
        "<Title displayName=\"F\">",
        "<Audio mediaAttr=\"1\" track=\"2\" description=\"French\" streamNumber=\"1\"/>",
        "<Audio mediaAttr=\"1\" track=\"1\" description=\"English\" streamNumber=\"2\"/>",
        "<Subtitle mediaAttr=\"1\" track=\"1\" description=\"SDH\" streamNumber=\"1\" langcode=\"de:01\"/>",
        "<TrackNavigationList>",
        "<AudioTrack track=\"1\" langcode=\"en:01\"/>",
        "<AudioTrack track=\"2\" langcode=\"fr:01\"/>",
        "<SubtitleTrack track=\"1\" langcode=\"en:01\"/>",
        "</TrackNavigationList>",
        "</Title>",
    });
    ASSERT_EQ(title.Tracks.size(), 3u);
    // Stream 1 has track="2", and the list gives track 2 as "fr:01".
    EXPECT_EQ(title.Tracks[0].Language, "fr");
    EXPECT_EQ(title.Tracks[1].Language, "en");
    EXPECT_EQ(title.Tracks[2].Language, "de"); // its own langcode first
}

} // namespace
} // namespace korvath::test
