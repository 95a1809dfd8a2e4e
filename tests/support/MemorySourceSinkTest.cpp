// The in-memory source and sink stand in for files in many tests; a wrong byte or a missing
// error here would only show as a puzzling failure somewhere else.

#include "FileError.h"
#include "MemorySink.h"
#include "MemorySource.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// Reads of 7 bytes from a 20-byte source return 7, 7, 6 and then 0. The first one crosses from the
// 5 held bytes into the filler, which must begin at pattern[5 % 3], 0xA2, and not at the pattern's
// start.
TEST(MemorySource, ServesHeldBytesThenTheFillerAcrossOddReads) {
    const Bytes head{1, 2, 3, 4, 5};
    const Bytes pattern{0xA0, 0xA1, 0xA2};
    MemorySource source(head, 20, MemorySource::repeating(pattern));
    ASSERT_EQ(source.size(), 20u);

    Bytes got;
    std::uint8_t buffer[7];
    while (std::size_t n = source.read(buffer, sizeof buffer)) got.insert(got.end(), buffer, buffer + n);
    Bytes expected = head;
    for (std::size_t offset = head.size(); offset < 20; ++offset) expected.push_back(pattern[offset % pattern.size()]);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(source.read(buffer, sizeof buffer), 0u);
}

// The first read covers offsets 0 to 31 and succeeds; the second would run to 64, past 50, and
// must throw.
TEST(MemorySource, FailsTheReadThatReachesTheChosenOffset) {
    MemorySource source(Bytes(100, 0));
    source.failReadAt(50);
    std::uint8_t buffer[32];
    EXPECT_EQ(source.read(buffer, 32), 32u);
    try {
        source.read(buffer, 32);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileError::Action::Read);
        EXPECT_EQ(error.path(), "memory.evo");
    }
}

// With 4 bytes held and a limit of 5, the second write keeps one byte before it throws. WriteSizes
// still records the full 4 bytes asked for.
TEST(MemorySink, KeepsBytesUpToTheLimitThenFailsLikeAFullDisk) {
    MemorySink sink("out.mpa");
    sink.failAfter(5);
    const std::uint8_t data[4] = {1, 2, 3, 4};
    sink.write(data, 4);
    try {
        sink.write(data, 4);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileError::Action::Write);
        EXPECT_EQ(error.path(), "out.mpa");
    }
    EXPECT_EQ(sink.Data, (Bytes{1, 2, 3, 4, 1}));
    EXPECT_EQ(sink.WriteSizes, (std::vector<std::size_t>{4, 4}));
}

} // namespace
} // namespace korvath::test
