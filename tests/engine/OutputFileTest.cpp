// Files on disk: outputs buffered, locked against a second writer and loud about every failed
// write; sources with their true size.

#include "FileError.h"
#include "OutputFile.h"
#include "SourceFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace korvath {
namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(OutputFile& out, const std::string& text) {
    out.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(OutputFile, WritesThroughItsBufferAndReplacesAnOldFile) {
    test::TempFolder folder;
    const auto path = folder.file("out.mpa");
    std::ofstream(path) << "old contents that must go";
    OutputFile out(path.string(), 8);
    write(out, "abc");
    write(out, "defghij");       // overflows the buffer
    write(out, "0123456789AB"); // larger than the buffer: written through
    out.close();
    EXPECT_EQ(contents(path), "abcdefghij0123456789AB");
}

// Held bytes are the caller's until release(): whatever the caller does with them afterwards,
// the file gets them as they were, in order with the copied writes.
TEST(OutputFile, HeldBytesAreTakenAtReleaseInOrder) {
    test::TempFolder folder;
    for (std::size_t heldSize : {std::size_t{100}, std::size_t{200000}}) { // copied, written through
        const auto path = folder.file("held.mpv");
        std::string expected;
        {
            OutputFile out(path.string(), 1 << 20);
            std::string held(heldSize, 'h');
            for (int round = 0; round < 3; ++round) {
                write(out, "<copied>");
                out.writeHeld(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
                out.writeHeld(reinterpret_cast<const std::uint8_t*>(held.data()) + 1, 1); // not adjacent
                expected += "<copied>" + held + held.substr(1, 1);
                out.release();
                held.assign(held.size(), static_cast<char>('a' + round)); // the caller reuses its bytes
            }
            out.close();
        }
        EXPECT_EQ(contents(path), expected) << heldSize;
    }
}

TEST(OutputFile, ASecondWriterCannotCreateTheSameFile) {
    test::TempFolder folder;
    const auto path = folder.file("held.mpv").string();
    OutputFile first(path);
    write(first, "kept");
    try {
        OutputFile second(path);
        FAIL() << "second writer created the file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\": already in use by another writer");
    }
    first.close();
    EXPECT_EQ(contents(path), "kept"); // the failed create emptied nothing
}

TEST(OutputFile, CreateErrorsNameTheFile) {
    try {
        OutputFile out("/nonexistent-folder/x.mpa");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"/nonexistent-folder/x.mpa\": No such file or directory");
    }
}

// A header patched once the size is known: what was buffered lands before the patch, and the
// writes after it go on at the end.
TEST(OutputFile, WriteAtPatchesAndLaterWritesAppend) {
    test::TempFolder folder;
    const auto path = folder.file("patched.wav");
    OutputFile out(path.string(), 64);
    write(out, "RIFF????body");
    const std::string size = "1234";
    out.writeAt(4, reinterpret_cast<const std::uint8_t*>(size.data()), size.size());
    write(out, "+tail");
    out.writeAt(20, reinterpret_cast<const std::uint8_t*>(size.data()), 2); // past the end: a gap of zeros
    write(out, "!");
    out.close();
    EXPECT_EQ(contents(path), std::string("RIFF1234body+tail!") + '\0' + '\0' + "12");
}

// Text-mode translation or a 32-bit size would pass unnoticed on small files of letters.
TEST(SourceFile, ReadsBytesAsTheyAreAndTellsA64BitSize) {
    test::TempFolder folder;
    const auto path = folder.file("big.EVO");
    const std::string start("\r\n\x1a\n\0end", 8);
    std::ofstream(path, std::ios::binary) << start;
    constexpr std::uint64_t ThreeGiB = 3ull << 30;
    std::filesystem::resize_file(path, ThreeGiB); // sparse where the file system allows
    SourceFile source(path.string());
    EXPECT_EQ(source.size(), ThreeGiB);
    EXPECT_EQ(source.path(), path.string());
    std::uint8_t buffer[16] = {};
    ASSERT_EQ(source.read(buffer, start.size()), start.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), start.size()), start);
}

TEST(SourceFile, OpenErrorsNameTheFile) {
    test::TempFolder folder;
    const auto missing = folder.file("missing.EVO").string();
    const auto folderPath = folder.file("FOLDER.EVO");
    std::filesystem::create_directory(folderPath);
    const std::pair<std::string, std::string> cases[] = {
        {missing, "No such file or directory"},
        {folderPath.string(), "Is a directory"},
        {"", "No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        try {
            SourceFile source(path);
            ADD_FAILURE() << path << " opened";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\": " + reason);
        }
    }
}

#ifndef _WIN32
// A full disk shows when a buffer is flushed: at a later write or at close, never silently.
TEST(OutputFile, AFullDiskRaisesAtFlushAndAtClose) {
    {
        OutputFile atWrite("/dev/full", 4);
        write(atWrite, "abc");
        EXPECT_THROW(write(atWrite, "defg"), FileError);
    }
    OutputFile atClose("/dev/full", 1024);
    write(atClose, "abc");
    try {
        atClose.close();
        FAIL() << "close reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write file \"/dev/full\": No space left on device");
    }
    EXPECT_FALSE(atClose.isOpen());
}
#endif

} // namespace
} // namespace korvath
