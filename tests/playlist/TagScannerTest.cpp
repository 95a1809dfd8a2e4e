// The tag scanner: one tag a line, indented by nesting, whatever the blocks; markup read as XML
// reads it.
#include "PlaylistScan.h"
#include "MemorySource.h"
#include "TagScanner.h"
#include "TestHost.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using Lines = std::vector<std::string>;

Lines all(const TagLines& lines) { return lines.shownLines(0, lines.size()); }

Lines scanned(const std::string& text) {
    TagScanner scanner;
    scanner.scan(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return all(scanner.lines());
}

TEST(TagScanner, DepthRules) {
    struct Case {
        const char* Name;
        const char* Text;
        Lines Expected;
    };
    const Case cases[] = {
        {"declaration, comment and empty element keep the depth",
         "<?xml version=\"1.0\"?><a><!-- note --><b/><c x=\"1\" /><d></d></a>",
         {"<?xml version=\"1.0\"?>", "<a>", "  <!-- note -->", "  <b/>", "  <c x=\"1\" />", "  <d>", "  </d>",
          "</a>"}},
        {"closing tag one level left of its content",
         "<a><b><c>text</c></b></a>",
         {"<a>", "  <b>", "    <c>", "    </c>", "  </b>", "</a>"}},
        {"text between tags is not looked at", "<a>one\ntwo<b/>x</a>", {"<a>", "  <b/>", "</a>"}},
        {"> outside a tag is text", "<a>x>y<b/></a>", {"<a>", "  <b/>", "</a>"}},
        // A ">" or "<" inside a quoted value, in either quotes, is part of it.
        {"> inside a value", "<a t=\"1>2\" u='3>4'/><b/>", {"<a t=\"1>2\" u='3>4'/>", "<b/>"}},
        // A comment, CDATA section and instruction run to their own end, ">" and quotes inside.
        {"comment with tags inside", "<a><!-- <Title x=\"y\"> -- > --><b/></a>",
         {"<a>", "  <!-- <Title x=\"y\"> -- > -->", "  <b/>", "</a>"}},
        {"CDATA with tags inside", "<a><![CDATA[<Audio streamNumber=\"1\"/> ]] >]]><b/></a>",
         {"<a>", "  <![CDATA[<Audio streamNumber=\"1\"/> ]] >]]>", "  <b/>", "</a>"}},
        {"instruction with > inside", "<?pi a > b?><a/>", {"<?pi a > b?>", "<a/>"}},
        {"stray closing tags stop at the left edge", "</a></b><c/>", {"</a>", "</b>", "<c/>"}},
        {"doctype keeps the depth", "<!DOCTYPE x [<!ENTITY e \"a>b\">]><a/>", {"<!DOCTYPE x [<!ENTITY e \"a>b\">]>", "<a/>"}},
        {"a quote outside a value is a byte", "<a b'c><d/></a>", {"<a b'c>", "  <d/>", "</a>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(scanned(c.Text), c.Expected) << c.Name;
}

// Each run of control bytes in a tag becomes one blank, none after a blank; blanks stay.
TEST(TagScanner, TagOverSeveralLinesIsOneLine) {
    EXPECT_EQ(scanned("<Title a=\"1\"\r\n\t\t\tb=\"2\"  \n c=\"3\"\x01\x02>"),
              (Lines{"<Title a=\"1\" b=\"2\"   c=\"3\" >"}));
    EXPECT_EQ(scanned("<\nx>"), (Lines{"< x>"}));
}

// A playlist that opens 20 000 tags and closes them one by one: the indentation stops at 100
// levels, so the lines take linear memory, and the depth itself is still counted in full.
TEST(TagScanner, DeepNestingIndentsAtMostAHundredLevels) {
    constexpr int Tags = 20000;
    std::string text;
    for (int tag = 0; tag < Tags; ++tag) text += "<a>";
    for (int tag = 0; tag < Tags; ++tag) text += "</a>";
    text += "<b/>";
    const Lines lines = scanned(text);
    ASSERT_EQ(lines.size(), 2 * Tags + 1u);
    EXPECT_EQ(lines[0], "<a>");
    EXPECT_EQ(lines[Tags - 1], std::string(200, ' ') + "<a>");
    EXPECT_EQ(lines[2 * Tags - 1], "</a>");
    EXPECT_EQ(lines[2 * Tags], "<b/>");
}

// The scanner keeps its state between blocks: the same text cut anywhere gives the same lines.
TEST(TagScanner, SameLinesWhereverTheBlocksAreCut) {
    const std::string text = "<?xml v=\"1\"?>\n<a>\n\t<b x=\"1>\"\n\t y='2'/>\n\t<!-- c> -->\n<![CDATA[>]]></a>";
    const Lines whole = scanned(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        TagScanner scanner;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        scanner.scan(std::span(bytes, cut));
        scanner.scan(std::span(bytes + cut, text.size() - cut));
        EXPECT_EQ(all(scanner.lines()), whole) << cut;
    }
}

// Read from a file in 32 KiB blocks: a tag across the first block boundary is one line, and
// its attributes reach the media attribute tables.
TEST(PlaylistScan, TagAcrossTheBlockBoundary) {
    std::string text = "<MediaAttributeList>";
    text += std::string(PlaylistBlockSize - text.size() - 10, ' ');
    text += "<AudioAttributeItem codec=\"DD+\"\n index=\"2\" channels=\"6\"/></MediaAttributeList>";
    ASSERT_LT(text.find("<AudioAttr"), PlaylistBlockSize);
    ASSERT_GT(text.find("index"), PlaylistBlockSize);
    MemorySource source(Bytes(text.begin(), text.end()), "VPLST000.XPL");
    MediaAttributes tables;
    RecordingLog log;
    const PlaylistScan scan = scanPlaylist(source, tables, log);
    EXPECT_EQ(all(scan.Lines), (Lines{"<MediaAttributeList>", "  <AudioAttributeItem codec=\"DD+\"  index=\"2\" channels=\"6\"/>",
                                 "</MediaAttributeList>"}));
    EXPECT_EQ(tables.AudioAttr[1], "DD+.6ch");
    EXPECT_EQ(source.reads(), 2);
    const std::string size = std::to_string(text.size());
    EXPECT_EQ(log.Status, (std::vector<std::pair<std::string, int>>{{"32768/" + size + " bytes", 1},
                                                                    {size + "/" + size + " bytes", 1}}));
}

// UTF-16 bytes are no tags of ours: the file is refused with a reason, not read as empty.
TEST(PlaylistScan, Utf16IsRefusedClearly) {
    for (const Bytes& start : {Bytes{0xFF, 0xFE, '<', 0}, Bytes{0xFE, 0xFF, 0, '<'}, Bytes{'<', 0, 'P', 0}}) {
        Bytes file = start;
        file.resize(64, 0);
        MemorySource source(file, "VPLST000.XPL");
        MediaAttributes tables;
        RecordingLog log;
        try {
            scanPlaylist(source, tables, log);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "\"VPLST000.XPL\" is UTF-16 text, which is not read: convert it to UTF-8 "
                                       "(iconv -f UTF-16 -t UTF-8) and read that");
        }
    }
}

} // namespace
} // namespace korvath::test
