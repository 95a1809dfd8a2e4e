// Attribute lookups on one tag's text, as an XML parser reads attributes.
#include "Attributes.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(AttrValue, WholeNamesEitherQuoteEntitiesDecoded) {
    struct Case {
        const char* Tag;
        const char* Name;
        const char* Expected; // nullptr: the tag has no such attribute
    };
    const Case cases[] = {
        {R"(<Audio mediaAttr="1" description="English">)", "description", "English"},
        {R"(<Audio MEDIAATTR="2">)", "mediaAttr", "2"},
        {R"(<Audio mediaattr = "3">)", "MediaAttr", "3"},
        {"<Audio\tmediaAttr\n=\r\n'3'>", "mediaAttr", "3"},
        // Whole names only: "videoIndex" is not "index", and another value is never searched.
        {R"(<VideoAttributeItem videoIndex="7" index="1"/>)", "index", "1"},
        {R"(<Audio description="see track=9" track="2">)", "track", "2"},
        {R"(<Audio description="see track=9">)", "track", nullptr},
        {R"(<Audio description="" streamNumber="3">)", "description", ""},
        // Single quotes, with a double quote inside, and the other way round.
        {R"(<Audio track='5' x="y">)", "track", "5"},
        {R"(<Chapter displayName='Say "hi"'/>)", "displayName", "Say \"hi\""},
        {R"(<Chapter displayName="It's"/>)", "displayName", "It's"},
        {R"(<Chapter displayName="a>b" titleTimeBegin="00:00:01:00"/>)", "titleTimeBegin", "00:00:01:00"},
        // The five entities and character references, as UTF-8.
        {R"(<Audio description="Tom &amp; Jerry &lt;1&gt; &quot;x&quot; &apos;y&apos;"/>)", "description",
         "Tom & Jerry <1> \"x\" 'y'"},
        {R"(<Audio description="Caf&#233; &#xE9;&#x65E5;&#x1F600;"/>)", "description",
         "Caf\xC3\xA9 \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
        // What is no entity stays as written.
        {R"(<Audio description="a & b &nbsp; &#0; &#xD800; &#x110000; &#12a; &"/>)", "description",
         "a & b &nbsp; &#0; &#xD800; &#x110000; &#12a; &"},
        {R"(<Audio description="&amp;amp;"/>)", "description", "&amp;"},
        // No value end: no value.
        {R"(<Audio track="5)", "track", nullptr},
        {R"(<xpl:Audio xpl:track="5" track="6"/>)", "track", "6"},
        {R"(</Audio>)", "track", nullptr},
        {R"(<!-- <Audio track="5"/> -->)", "track", nullptr},
        // Bytes of other character sets pass through unchanged.
        {"<Audio description=\"Fran\xC3\xA7" "ais\">", "description", "Fran\xC3\xA7" "ais"},
    };
    for (const Case& c : cases) {
        std::string value = "earlier";
        EXPECT_EQ(AttrValue(c.Tag, c.Name, value), c.Expected != nullptr) << c.Tag;
        EXPECT_EQ(value, c.Expected ? c.Expected : "earlier") << c.Tag;
    }
}

TEST(ElementName, PrefixKeptLocalNameWithout) {
    EXPECT_EQ(elementName("<xpl:Title a='1'>"), "xpl:Title");
    EXPECT_EQ(localName(elementName("<xpl:Title a='1'>")), "Title");
    EXPECT_EQ(elementName("</TitleSet>"), "TitleSet");
    EXPECT_EQ(elementName("<Title/>"), "Title");
    EXPECT_EQ(elementName("<?xml version='1.0'?>"), "");
    EXPECT_EQ(elementName("<!-- x -->"), "");
}

// A value of any length is read whole.
TEST(AttrValue, LongValuesWhole) {
    const std::string text(300, 'x');
    std::string value;
    EXPECT_TRUE(AttrValue("<Chapter displayName=\"" + text + "\"/>", "displayName", value));
    EXPECT_EQ(value, text);
}

TEST(AttrNumber, SignedIntegersOnlyElseZero) {
    struct Case {
        const char* Tag;
        std::int32_t Expected;
    };
    const Case cases[] = {
        {R"(<Audio streamNumber="3"/>)", 3},     {R"(<Audio streamNumber="  12"/>)", 12},
        {R"(<Audio streamNumber="-4"/>)", -4},   {R"(<Audio streamNumber="+5"/>)", 5},
        {R"(<Audio streamNumber=""/>)", 0},      {R"(<Audio/>)", 0},
        {R"(<Audio streamNumber="3 "/>)", 0},    {R"(<Audio streamNumber="0x10"/>)", 0},
        {R"(<Audio streamNumber="1.5"/>)", 0},   {R"(<Audio streamNumber="-"/>)", 0},
        {R"(<Audio streamNumber="2147483647"/>)", 2147483647},
        {R"(<Audio streamNumber="-2147483648"/>)", -2147483647 - 1},
        {R"(<Audio streamNumber="2147483648"/>)", 0},
        {R"(<Audio streamNumber="99999999999999999999"/>)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AttrNumber(c.Tag, "streamNumber"), c.Expected) << c.Tag;
}

} // namespace
} // namespace korvath
