// Room set aside for an output ahead of its bytes: the file's size is only ever what was written;
// the room shows in the blocks the file holds, where the file system reserves any.

#include "NativeFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace korvath {
namespace {

TEST(NativeFile, ReservedSpaceIsNoPartOfTheFileSize) {
    test::TempFolder folder;
    const auto path = folder.file("reserved.evo");
    constexpr std::uint64_t Room = 8 << 20;
    NativeFile file = NativeFile::createForWriting(path.string());
    const bool reserved = file.reserveSpace(Room);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
#ifndef _WIN32
    if (reserved) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_GE(static_cast<std::uint64_t>(info.st_blocks) * 512, Room);
    }
#endif
    const std::uint8_t bytes[1000] = {1, 2, 3};
    const WritePiece piece{bytes, sizeof bytes};
    file.write({&piece, 1});
    EXPECT_EQ(std::filesystem::file_size(path), sizeof bytes);
    file.close();
    EXPECT_EQ(std::filesystem::file_size(path), sizeof bytes);
    if (!reserved) GTEST_SKIP() << "the file system set no room aside";
}

TEST(NativeFile, ReservingOnAClosedFileIsRefusedQuietly) {
    NativeFile file;
    EXPECT_FALSE(file.reserveSpace(1 << 20));
}

} // namespace
} // namespace korvath
