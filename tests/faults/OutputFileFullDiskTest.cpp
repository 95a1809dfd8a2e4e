// A full disk shows when a buffer is flushed: at a later write or at close, never silently. The
// disk is a small file system of this test's own (an output is a regular file, never a device).

#include "FileError.h"
#include "OutputFile.h"
#include "PrivateMounts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvath::test {
namespace {

TEST(OutputFile, AFullDiskRaisesAtFlushAndAtClose) {
    TempFolder folder;
    PrivateMount disk;
    if (!disk.mountSmallDisk(folder.path(), 64 << 10)) GTEST_SKIP() << disk.reason();
    const std::vector<std::uint8_t> bulk(256 << 10, 'x'); // more than the disk holds
    {
        OutputFile atWrite(folder.file("at-write.mpa").string(), 4);
        EXPECT_THROW(atWrite.write(bulk.data(), bulk.size()), FileError);
    }
    const std::string path = folder.file("at-close.mpa").string();
    OutputFile atClose(path, bulk.size() + 1);
    atClose.write(bulk.data(), bulk.size());
    try {
        atClose.close();
        FAIL() << "close reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write file \"" + path + "\": No space left on device");
    }
    EXPECT_FALSE(atClose.isOpen());
}

} // namespace
} // namespace korvath::test
