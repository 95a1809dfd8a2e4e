// Well-formed playlists in the forms real discs and authoring tools write, and in forms meant to
// mislead a byte scanner: the titles, the source's title, its tracks and its chapters must be
// what Python's XML parser (xml.etree, expat) reads from the same file.
#include "FileBytes.h"
#include "RunHarness.h"
#include "RunTool.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each playlist text is written to a file and read twice: once by a Python script, once by the
// tool's own playlist reading under RunHarness. The texts come from forms(), which assembles them
// out of feature(), manyChapters() and playlist(), the last placing these attribute items before
// the title set. scannerReading() turns the tool's result into JSON, and the test compares it with
// the script's answer for the same source name. Keys, array order and the null for "no title"
// therefore have to agree on both sides.
const std::string Items =
    "<MediaAttributeList>\n\t<VideoAttributeItem codec=\"VC-1\" index=\"1\"/>\n"
    "\t<AudioAttributeItem index='1' channels='6' codec='DD+'/>\n"
    "\t<AudioAttributeItem codec=\"DTS&amp;co\" index=\"2\"/>\n"
    "\t<SubpictureAttributeItem codec=\"8bitRLC\" index=\"1\"/>\n</MediaAttributeList>\n";

// Attribute order and quote style differ between the elements on purpose, and the values hold
// entities and character references: the second Audio description must come out as Comment "a >
// b", and &#xE7;-like forms such as &#231; as one character. The file argument becomes the clip's
// .MAP name, which ties the title to a source.
std::string feature(const std::string& name = "Feature", const std::string& file = "FEATURE_1") {
    return "<Title displayName=\"" + name + "\" titleDuration=\"01:00:00:00\">\n"
           "\t<PrimaryAudioVideoClip src=\"file:///dvddisc/HVDVD_TS/" + file + ".MAP\" titleTimeBegin=\"00:00:00:00\">\n"
           "\t\t<Video mediaAttr=\"1\" track=\"1\"/>\n"
           "\t\t<Audio mediaAttr=\"1\" track=\"1\" description=\"English\" streamNumber=\"1\"/>\n"
           "\t\t<Audio streamNumber=\"2\" description=\"Comment &quot;a &gt; b&quot;\" mediaAttr=\"2\"/>\n"
           "\t\t<Subtitle mediaAttr=\"1\" description='Fran&#231;ais' streamNumber=\"3\"/>\n"
           "\t</PrimaryAudioVideoClip>\n\t<ChapterList>\n"
           "\t\t<Chapter displayName=\"One\" titleTimeBegin=\"00:00:00:00\"/>\n"
           "\t\t<Chapter titleTimeBegin=\"00:10:00:00\" displayName=\"Two &amp; &#x65E5;\"></Chapter>\n"
           "\t</ChapterList>\n</Title>\n";
}

// The head replaces the whole prolog, so a caller passing its own must include the XML declaration
// if it wants one. Titles are inserted unescaped.
std::string playlist(const std::string& titles, const std::string& head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {
    return head + "<Playlist xmlns=\"http://www.dvdforum.org/2005/HDDVDVideo/Playlist\" displayName=\"Disc\">\n" + Items +
           "<TitleSet timeBase=\"60fps\">\n" + titles + "</TitleSet>\n</Playlist>\n";
}

// Chapters start one minute apart: chapter 75 gives hour 75 / 60 = 1 and minute 15, so
// "01:15:00:00". The hour is a single digit after a fixed 0, so times repeat from chapter 600 on.
std::string manyChapters(int count) {
    std::string text = "<Title displayName=\"Long\" titleDuration=\"10:00:00:00\"><PrimaryAudioVideoClip src=\"FEATURE_1.MAP\"/><ChapterList>";
    for (int chapter = 0; chapter < count; ++chapter)
        text += "<Chapter displayName=\"C" + std::to_string(chapter) + "\" titleTimeBegin=\"0" +
                std::to_string(chapter / 60 % 10) + ":" + (chapter % 60 < 10 ? "0" : "") + std::to_string(chapter % 60) +
                ":00:00\"/>";
    return text + "</ChapterList></Title>";
}

struct Form {
    const char* Name;
    std::string Text;
};

std::vector<Form> forms() {
    // Several forms hide decoy tags in a comment, an instruction or CDATA. FEATURE_10 comes first
    // because FEATURE_1 is a prefix of it, so a loose name match would pick the trailer. In the
    // form spread over lines, XML attribute normalization turns the tab in 'x\ty' into a space.
    return {
        {"plain", playlist(feature())},
        {"byte-order mark", "\xEF\xBB\xBF" + playlist(feature())},
        {"doctype, comments and instructions",
         playlist("<!-- <Title displayName=\"Commented\"><PrimaryAudioVideoClip src=\"FEATURE_1.MAP\"/></Title> -->\n"
                  "<?authoring tool=\"x\" note=\"<Title>\"?>\n" + feature(),
                  "<?xml version=\"1.0\"?>\n<!DOCTYPE Playlist>\n")},
        {"CDATA holding tags",
         playlist("<Title displayName=\"Menu\"><Script><![CDATA[ if (a > b) <Audio streamNumber=\"9\"/> ]]></Script>"
                  "<PrimaryAudioVideoClip src=\"MENU.MAP\"/></Title>\n" + feature())},
        {"trailer FEATURE_10 first", playlist(feature("Trailer", "FEATURE_10") + feature())},
        {"first play title", playlist("<FirstPlayTitle><PrimaryAudioVideoClip src=\"FEATURE_1.MAP\"/></FirstPlayTitle>\n" +
                                      feature("Menu", "MENU") + feature())},
        {"prefixed namespace",
         "<?xml version=\"1.0\"?>\n<x:Playlist xmlns:x=\"urn:x\"><x:MediaAttributeList><x:AudioAttributeItem codec=\"DD\" index=\"1\"/>"
         "</x:MediaAttributeList><x:TitleSet><x:Title displayName=\"P\"><x:PrimaryAudioVideoClip src=\"FEATURE_1.MAP\">"
         "<x:Audio mediaAttr=\"1\" streamNumber=\"1\" description=\"d\"/></x:PrimaryAudioVideoClip></x:Title></x:TitleSet></x:Playlist>"},
        {"tags over several lines",
         playlist("<Title\n\tdisplayName=\"Spread\"\n\ttitleDuration=\"00:01:00:00\"\n>\n<PrimaryAudioVideoClip\n src='FEATURE_1.MAP'\n/>"
                  "<Audio\r\n mediaAttr = '1'\r\n streamNumber = '4'\r\n description = 'x\ty'\r\n/></Title>")},
        {"empty elements and empty title", playlist("<Title displayName=\"Empty\"/>" + feature())},
        {"a hundred and twenty chapters", playlist(manyChapters(120))},
        {"two titles play the source", playlist(feature() + feature("Again"))},
    };
}

// The base only forms the source's path; the playlist is set explicitly, and this has to happen
// before runReadXpl().
json scannerReading(const fs::path& xpl, const std::string& base) {
    RunHarness harness("/disc/HVDVD_TS/" + base + ".EVO");
    harness.Run.setPlaylist(xpl.string());
    harness.Run.runReadXpl();
    const XplPage& page = harness.Run.xpl();
    json titles = json::array();
    for (std::size_t index = 0; index < page.Titles.size(); ++index) {
        const XplTitle title = titleSummary(page, index);
        titles.push_back({{"name", title.Name}, {"duration", title.Duration}, {"files", title.Files}});
    }
    // Created as arrays so that a source without a title gives [] rather than null, which would
    // compare unequal.
    json tracks = json::array(), chapters = json::array();
    if (page.Title) {
        for (const PlaylistTrack& track : page.Title->Tracks) tracks.push_back(track.Caption);
        // As chapters is already an array, the braces append a two-string array of name and time.
        for (const PlaylistChapter& chapter : page.Title->Chapters) chapters.push_back({chapter.Name, chapter.TimeBegin});
    }
    // Number counts from one and the JSON from zero, so Number 3 is reported as 2.
    return {{"titles", titles},
            {"title", page.Title ? json(page.Title->Number - 1) : json(nullptr)},
            {"tracks", tracks},
            {"chapters", chapters}};
}

TEST(XmlOracle, TitlesTracksAndChaptersAsAnXmlParserReadsThem) {
    // Python can be absent in two ways: the command fails, or runTool throws. Both skip the test
    // instead of failing it.
    try {
        if (!runTool({"python3", "--version"}).ok()) GTEST_SKIP() << "python3 does not run";
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TempFolder folder;
    std::vector<Form> all = forms();
    if (fs::exists(KORVATH_SAMPLE_XPL)) {
        const Bytes sample = readFile(KORVATH_SAMPLE_XPL);
        all.push_back({"published playlist", std::string(sample.begin(), sample.end())});
    }
    for (const Form& form : all) {
        // Every form reuses this path, so both readings must finish before the next form is
        // written.
        const fs::path xpl = folder.file("VPLST000.XPL");
        writeFile(xpl, Bytes(form.Text.begin(), form.Text.end()));
        // The script's answers are matched to these names by position. No form built above
        // mentions PEVOB_1, which covers a source that no title plays.
        const std::vector<std::string> bases = {"FEATURE_1", "FEATURE_10", "PEVOB_1", "MENU"};
        std::vector<std::string> command = {"python3", KORVATH_XPL_ORACLE, xpl.string()};
        command.insert(command.end(), bases.begin(), bases.end());
        const ToolRun oracle = runTool(command);
        // Stops the test here, since output of a failed run may not parse as JSON.
        ASSERT_TRUE(oracle.ok()) << form.Name << ": " << oracle.Errors;
        const json expected = json::parse(oracle.Output);
        for (std::size_t base = 0; base < bases.size(); ++base)
            EXPECT_EQ(scannerReading(xpl, bases[base]), expected[base]) << form.Name << ", " << bases[base];
    }
}

} // namespace
} // namespace korvath::test
