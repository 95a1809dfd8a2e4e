// A source read as a range of its file: its size is the range's, its reads start at the range's
// first byte and end at its last; ranges that continue each other in one file join into one.
#include "SourceFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korvath {
namespace {

std::string readAll(SourceFile& source) {
    std::string text;
    std::uint8_t buffer[3];
    while (const std::size_t got = source.read(buffer, sizeof buffer)) text.append(reinterpret_cast<char*>(buffer), got);
    return text;
}

TEST(SourceRange, ReadsItsOwnBytesOnly) {
    test::TempFolder folder;
    const std::string path = folder.file("SOURCE.EVO").string();
    std::ofstream(path, std::ios::binary) << "0123456789";
    const struct {
        std::uint64_t First;
        std::optional<std::uint64_t> Bytes;
        std::string Read;
    } cases[] = {
        {0, std::nullopt, "0123456789"}, // the whole file
        {3, 4, "3456"},
        {6, std::nullopt, "6789"},       // to its end
        {8, 5, "89"},                    // a range that runs past the end: to the end
        {12, 2, ""},                     // beyond the end: nothing
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        SourceFile source(SourceRange{path, c.First, c.Bytes});
        EXPECT_EQ(source.size(), c.Read.size()) << c.First;
        EXPECT_EQ(readAll(source), c.Read) << c.First;
        EXPECT_EQ(source.path(), path);
    }
}

TEST(SourceRange, RangesThatContinueEachOtherInOneFileAreOnePass) {
    const SourceRanges ranges = {
        {"A.VOB", 0, 100}, {"A.VOB", 100, 50}, // joined
        {"A.VOB", 200, 10},                    // a gap: a pass of its own
        {"B.VOB", 210, 10},                    // another file
        {"B.VOB", 220, std::nullopt},          // to its end, joined
        {"B.VOB", 0, 5},                       // after a range to the end: its own
    };
    const SourceRanges expected = {
        {"A.VOB", 0, 150}, {"A.VOB", 200, 10}, {"B.VOB", 210, std::nullopt}, {"B.VOB", 0, 5},
    };
    const SourceRanges passes = passRanges(ranges);
    ASSERT_EQ(passes.size(), expected.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].Path, expected[i].Path) << i;
        EXPECT_EQ(passes[i].First, expected[i].First) << i;
        EXPECT_EQ(passes[i].Bytes, expected[i].Bytes) << i;
    }
}

} // namespace
} // namespace korvath
