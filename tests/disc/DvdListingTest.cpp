// The titles' listing for `mkv --list` and `mkv --list --json`, of the fixture DVD (title 2 plays
// b.mpg alone, which has no subtitles).

#include "DvdDisc.h"
#include "DvdFixture.h"
#include "DvdListing.h"

#include <gtest/gtest.h>

namespace korvath::disc {
namespace {

using namespace korvath::test;

// Fixes the whole JSON of a real disc, fields and rounding alike: the second chapter of title 1
// starts at 1.2012 s and is listed as 1.201.
TEST(DvdListing, TheFixturesTitlesAsJson) {
    // An ordered_json keeps the keys as written here, so their order is part of what is tested.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({"titles": [
      {"number": 1, "name": "Title 1", "duration_s": 5.005, "default": true,
       "chapters": [{"name": "Chapter 01", "start_s": 0.0}, {"name": "Chapter 02", "start_s": 1.201},
                    {"name": "Chapter 03", "start_s": 1.802}],
       "audio": [{"stream": "0x80", "format": "AC-3", "channels": 2, "language": "en", "kind": "normal"},
                 {"stream": "0x81", "format": "AC-3", "channels": 2, "language": "de", "kind": "commentary"}],
       "subtitles": [{"stream": "0x20", "language": "fr", "forced": false, "commentary": false},
                     {"stream": "0x21", "language": "en", "forced": true, "commentary": false}],
       "angles": 1},
      {"number": 2, "name": "Title 2", "duration_s": 2.002, "default": false,
       "chapters": [{"name": "Chapter 01", "start_s": 0.0}, {"name": "Chapter 02", "start_s": 1.201}],
       "audio": [{"stream": "0x80", "format": "AC-3", "channels": 2, "language": "en", "kind": "normal"},
                 {"stream": "0x81", "format": "AC-3", "channels": 2, "language": "de", "kind": "commentary"}],
       "subtitles": [],
       "angles": 1},
      {"number": 3, "name": "Title 3", "duration_s": 2.0, "default": false,
       "chapters": [{"name": "Chapter 01", "start_s": 0.0}, {"name": "Chapter 02", "start_s": 1.2}],
       "audio": [{"stream": "0x80", "format": "AC-3", "channels": 2, "language": "fr", "kind": "normal"},
                 {"stream": "0x81", "format": "AC-3", "channels": 2, "language": "en", "kind": "normal"}],
       "subtitles": [{"stream": "0x20", "language": "fr", "forced": false, "commentary": false}],
       "angles": 1}
    ]})");
    // Compared as indented text, which shows a difference line by line and also tells 2.0 from 2.
    EXPECT_EQ(dvdTitlesJson(readDvdDisc(dvdFixture().string())).dump(2), expected.dump(2));
}

// The line has three decimals even for whole seconds, 2.000 where the JSON has 2.0, and it names a
// track's kind only when it is commentary or forced.
TEST(DvdListing, OneLineATitle) {
    const DvdDisc disc = readDvdDisc(dvdFixture().string());
    EXPECT_EQ(dvdTitleLine(disc.Titles[0]),
              "Title 1: 5.005 s, 3 chapters, 1 angle; audio en AC-3 2ch (0x80), de AC-3 2ch commentary (0x81); "
              "subtitles fr (0x20), en forced (0x21)");
    EXPECT_EQ(dvdTitleLine(disc.Titles[2]), "Title 3: 2.000 s, 2 chapters, 1 angle; audio fr AC-3 2ch (0x80), en AC-3 2ch (0x81); "
                                            "subtitles fr (0x20)");
    // Built by hand for the forms the fixture lacks: a single chapter, more than one angle, and no
    // audio or subtitles.
    DvdTitle bare;
    bare.Number = 12;
    bare.Angles = 2;
    bare.Chapters = {{1, Ticks()}};
    EXPECT_EQ(dvdTitleLine(bare), "Title 12: 0.000 s, 1 chapter, 2 angles; audio none; subtitles none");
    // With a Problem set, the line gives the number and the problem and drops the duration,
    // chapters and tracks.
    bare.Problem = "\"VTS_02_0.IFO\" cannot be read";
    EXPECT_EQ(dvdTitleLine(bare), "Title 12: cannot be made: \"VTS_02_0.IFO\" cannot be read");
    DvdDisc spoilt;
    spoilt.Titles = {bare};
    // The JSON, unlike the line, adds the problem and still lists the title's chapters, as the
    // next check shows.
    EXPECT_EQ(dvdTitlesJson(spoilt)["titles"][0]["problem"], bare.Problem);
    EXPECT_EQ(dvdTitlesJson(spoilt)["titles"][0]["chapters"][0]["name"], "Chapter 01");
}

} // namespace
} // namespace korvath::disc
