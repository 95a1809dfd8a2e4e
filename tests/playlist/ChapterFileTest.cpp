// Chapter times and the chapter file that MKVToolNix reads.
#include "ChapterFile.h"
#include "ClockText.h"
#include "FileError.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvath::test {
namespace {

// Each frame count is divided by the true rate and rounded to the nearest millisecond: 00:00:01:12
// at 24fps is 36 frames at 24000/1001, 1501.5 ms, which gives 1.502. The 25fps and 50fps bases are
// exact, so an hour stays an hour. Hours may pass two digits.
TEST(ChapterTimes, TimeCodesAtEachTimeBase) {
    struct Case {
        const char* TimeBase;
        const char* TimeCode;
        const char* Expected;
    };
    const Case cases[] = {
        // 8950 frames at 60000/1001 per second: 149.316 s, not the 149.167 of 60 per second.
        {"60fps", "00:02:29:10", "00:02:29.316"},
        {"60fps", "00:00:00:00", "00:00:00.000"},
        {"60fps", "00:00:00:59", "00:00:00.984"},
        // One hour of frames lasts 3.6 s longer than an hour.
        {"60fps", "01:00:00:00", "01:00:03.600"},
        {"30fps", "01:00:00:00", "01:00:03.600"},
        {"24fps", "00:00:01:12", "00:00:01.502"},
        {"25fps", "01:00:00:00", "01:00:00.000"},
        {"25fps", "00:00:01:12", "00:00:01.480"},
        {"50fps", "00:00:01:25", "00:00:01.500"},
        {"60fps", "120:00:00:00", "120:07:12.000"},
    };
    // The asserts end the test before an empty optional would be read.
    for (const Case& c : cases) {
        const auto rate = timeBaseRate(c.TimeBase);
        ASSERT_TRUE(rate) << c.TimeBase;
        const auto ms = timeCodeMs(c.TimeCode, *rate);
        ASSERT_TRUE(ms) << c.TimeCode;
        EXPECT_EQ(clockText(*ms), c.Expected) << c.TimeBase << " " << c.TimeCode;
    }
}

// Four fields of digits are needed, with minutes, seconds and frames each below their limit: at
// 60fps frame 59 is the last, so 60 is refused, not carried into the next second. Signs, blanks,
// empty fields and a seven-digit hour are refused too. A time base has to be a known rate with its
// "fps".
TEST(ChapterTimes, TextsThatAreNoTimeCode) {
    const auto rate = *timeBaseRate("60fps");
    for (const char* text : {"", "00:00:00", "00:00:00:00:00", "00:60:00:00", "00:00:60:00", "00:00:00:60",
                             "0a:00:00:00", "00:00:00:", ":00:00:00", "-1:00:00:00", "00:00: 1:00",
                             "1234567:00:00:00"})
        EXPECT_FALSE(timeCodeMs(text, rate)) << text;
    EXPECT_FALSE(timeBaseRate("60"));
    EXPECT_FALSE(timeBaseRate("100fps"));
}

// The time base is fixed at 60fps, so the time codes given here count frames at 60000/1001 per
// second.
XplTitle titleWith(std::vector<PlaylistChapter> chapters) {
    XplTitle title;
    title.TimeBase = "60fps";
    title.Chapters = std::move(chapters);
    return title;
}

// A byte-order mark first: mkvmerge then reads the names as UTF-8 under any locale.
TEST(ChapterFile, NumberedFromOneWithNamesAfterAByteOrderMark) {
    // The last field is the chapter's time in milliseconds and has to agree with its time code:
    // 00:02:29:10 is 8950 frames, 149316 ms. The second name holds an equals sign, which stays as
    // it is in the line's value.
    const XplTitle title = titleWith({{"00:00:00:00", "Opening", 0}, {"00:02:29:10", "Fran\xC3\xA7" "ais = two", 149316}});
    EXPECT_EQ(chapterFileText(title), "\xEF\xBB\xBF"
                                      "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Opening\n"
                                      "CHAPTER02=00:02:29.316\nCHAPTER02NAME=Fran\xC3\xA7" "ais = two\n");
}

// Saving does not create the folder, and a title without chapters still throws.
TEST(ChapterFile, FolderThatDoesNotExist) {
    TempFolder folder;
    EXPECT_THROW(saveChapters(titleWith({}), (folder.path() / "missing" / "c.txt").string()), FileError);
}

} // namespace
} // namespace korvath::test
