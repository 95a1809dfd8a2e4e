// What can name a DVD (the disc folder, VIDEO_TS, its IFO files, a VOB, in either letter case),
// and which title each makes by default.

#include "DvdDisc.h"
#include "DvdFixture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace korvath::disc {
namespace {

using namespace korvath::test;
namespace fs = std::filesystem;

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Named {
    const char* Path; // in the disc folder
    std::size_t DefaultTitle; // from 1
};
// Title 1 (5 s) is the longest; title 3 (2 s) is the only one of set 2; title 2 plays VTS_01_1.VOB too.
constexpr Named Inputs[] = {
    {"", 1}, {"VIDEO_TS", 1}, {"VIDEO_TS/VIDEO_TS.IFO", 1}, {"VIDEO_TS/VTS_01_0.IFO", 1},
    {"VIDEO_TS/VTS_01_1.VOB", 1}, {"VIDEO_TS/VTS_02_0.IFO", 3}, {"VIDEO_TS/VTS_02_1.VOB", 3},
};

TEST(DvdInput, EveryFormNamesTheDiscAndItsDefaultTitle) {
    const TempFolder folder("korvath-dvd-input");
    copyDvdFixture(folder);
    // The same disc with lower-case names, as some copies have it.
    const fs::path lowered = folder.path() / "lowered";
    fs::create_directories(lowered / "video_ts");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "disc" / "VIDEO_TS"))
        fs::copy(entry.path(), lowered / "video_ts" / lower(entry.path().filename().string()));
    for (const bool lowerCase : {false, true}) {
        for (const Named& input : Inputs) {
            const fs::path path = lowerCase ? lowered / lower(input.Path) : folder.path() / "disc" / input.Path;
            SCOPED_TRACE(path.string());
            const DvdDisc disc = readDvdDisc(path.string());
            ASSERT_EQ(disc.Titles.size(), 3u);
            EXPECT_EQ(disc.DefaultTitle + 1, input.DefaultTitle);
            EXPECT_EQ(chooseDvdTitle(disc, std::nullopt) + 1, input.DefaultTitle);
            for (const DvdTitle& title : disc.Titles) EXPECT_EQ(title.Problem, "");
            EXPECT_EQ(fs::path(disc.Titles[0].Cells.at(0).Ranges.at(0).Path).filename(), lowerCase ? "vts_01_1.vob" : "VTS_01_1.VOB");
        }
    }
}

TEST(DvdInput, ATitleAskedForOrNamedWrongly) {
    const DvdDisc disc = readDvdDisc(dvdFixture().string());
    EXPECT_EQ(chooseDvdTitle(disc, 2), 1u);
    EXPECT_THROW(chooseDvdTitle(disc, 4), std::runtime_error);
    EXPECT_THROW(chooseDvdTitle(disc, 0), std::runtime_error);
    const TempFolder folder("korvath-dvd-names");
    const fs::path videoTs = copyDvdFixture(folder);
    // The menu VOB: no title plays it.
    fs::copy(videoTs / "VTS_01_1.VOB", videoTs / "VTS_01_0.VOB");
    const DvdDisc menu = readDvdDisc((videoTs / "VTS_01_0.VOB").string());
    EXPECT_THROW(chooseDvdTitle(menu, std::nullopt), std::runtime_error);
    EXPECT_EQ(chooseDvdTitle(menu, 3), 2u);
    for (const std::string bad : {"VTS_01_1.EVO", "README.TXT", "missing.vob"}) {
        SCOPED_TRACE(bad);
        if (bad != "missing.vob") fs::copy(videoTs / "VTS_01_1.VOB", videoTs / bad);
        EXPECT_THROW(readDvdDisc((videoTs / bad).string()), std::runtime_error);
    }
    EXPECT_THROW(readDvdDisc(folder.path().string()), std::runtime_error); // holds disc/, not VIDEO_TS/
}

} // namespace
} // namespace korvath::disc
