// Attribute lookups on one tag's text: plain substring searches in a 255-character window.
#include "Attributes.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(AttrValue, FirstOccurrenceAnywhereCaseInsensitive) {
    struct Case {
        const char* Tag;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {R"(<Audio mediaAttr="1" description="English">)", "description", "English"},
        {R"(<Audio MEDIAATTR="2">)", "mediaAttr", "2"},
        {R"(<Audio mediaattr = "3">)", "MediaAttr", "3"},
        // The letters of "index" first occur in another attribute's name: that value is read.
        {R"(<VideoAttributeItem videoIndex="7" index="1"/>)", "index", "7"},
        // ... or inside another attribute's value, which then reads from there on.
        {R"(<Audio description="see track=9" track="2">)", "track", " track="},
        {R"(<Audio description="" streamNumber="3">)", "description", ""},
        // No "=": the text up to the first quote is dropped anyway.
        {R"(<Audio track "5">)", "track", "5"},
        // No closing quote: empty.
        {R"(<Audio track="5)", "track", ""},
        // Single quotes are not recognised.
        {R"(<Audio track='5' x="y">)", "track", "y"},
        // Bytes of other character sets pass through unchanged.
        {"<Audio description=\"Fran\xC3\xA7" "ais\">", "description", "Fran\xC3\xA7" "ais"},
    };
    for (const Case& c : cases) {
        std::string value = "earlier";
        EXPECT_TRUE(AttrValue(c.Tag, c.Name, value)) << c.Tag;
        EXPECT_EQ(value, c.Expected) << c.Tag;
    }
}

TEST(AttrValue, AbsentAttributeLeavesTheValueAlone) {
    std::string value = "earlier";
    EXPECT_FALSE(AttrValue(R"(</Playlist>)", "displayName", value));
    EXPECT_EQ(value, "earlier");
}

// The window holds the 255 characters after the name: "=" and the opening quote take 2 of them,
// so a value of 252 characters still ends in it and one of 253 is cut to nothing.
TEST(AttrValue, ValueMustEndWithinTheWindow) {
    for (const std::size_t length : {1u, 252u, 253u, 300u}) {
        const std::string text(length, 'x');
        std::string value = "earlier";
        EXPECT_TRUE(AttrValue("<Chapter displayName=\"" + text + "\"/>", "displayName", value));
        EXPECT_EQ(value, length <= 252 ? text : "") << length;
    }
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
