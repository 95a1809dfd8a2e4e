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
#ifndef _WIN32
#include <sys/stat.h>
#endif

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
// An output is created, never opened: a link of its name is refused and its target stays as it
// was (a link to a file, to nothing, to a folder), and so is a name that is no regular file; a
// hard link is replaced by a file of its own, its other name keeping the old bytes.
TEST(OutputFile, ANameThatIsNoRegularFileIsRefusedAndNeverFollowed) {
    test::TempFolder folder;
    const auto target = folder.file("target.txt");
    const auto targetFolder = folder.file("target-folder");
    std::filesystem::create_directory(targetFolder);
    const struct {
        const char* Name;
        void (*Make)(const std::filesystem::path& at, const std::filesystem::path& target, const std::filesystem::path& targetFolder);
        std::string Reason;
    } cases[] = {
        {"LinkToAFile", [](const auto& at, const auto& target, const auto&) { std::filesystem::create_symlink(target, at); },
         SymbolicLinkRefused},
        {"LinkToNothing",
         [](const auto& at, const auto& target, const auto&) { std::filesystem::create_symlink(target.string() + ".new", at); },
         SymbolicLinkRefused},
        {"LinkToAFolder", [](const auto& at, const auto&, const auto& targetFolder) { std::filesystem::create_symlink(targetFolder, at); },
         SymbolicLinkRefused},
        {"Fifo", [](const auto& at, const auto&, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "Not a regular file"},
        {"Folder", [](const auto& at, const auto&, const auto&) { std::filesystem::create_directory(at); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(target, std::ios::trunc) << "the target's own bytes";
        const auto at = folder.file(std::string(c.Name) + ".mpa");
        c.Make(at, target, targetFolder);
        try {
            OutputFile out(at.string());
            ADD_FAILURE() << "created";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + at.string() + "\": " + c.Reason);
        }
        EXPECT_EQ(contents(target), "the target's own bytes");
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".new"));
        EXPECT_TRUE(std::filesystem::is_empty(targetFolder));
    }
    try {
        OutputFile device("/dev/full");
        ADD_FAILURE() << "a device was opened as an output";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"/dev/full\": Not a regular file");
    }

    const auto hardLink = folder.file("hard.mpa");
    std::filesystem::create_hard_link(target, hardLink);
    OutputFile out(hardLink.string());
    write(out, "new");
    out.close();
    EXPECT_EQ(contents(hardLink), "new");
    EXPECT_EQ(contents(target), "the target's own bytes");
}

// The rename that gives a finished file its name puts a regular file in the place of a regular
// file only: a link there (or a link as the file to move) is refused and left as it is.
TEST(ReplaceFile, RefusesALinkAtEitherName) {
    test::TempFolder folder;
    const auto target = folder.file("target.txt");
    std::ofstream(target) << "target";
    const auto partial = folder.file("copy.EVO.partial");
    const auto final = folder.file("copy.EVO");
    std::ofstream(partial) << "copy";
    std::filesystem::create_symlink(target, final);
    try {
        replaceFile(partial.string(), final.string());
        ADD_FAILURE() << "renamed over a link";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot rename file \"" + partial.string() + "\": \"" + final.string() + "\" " + SymbolicLinkRefused);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(final));
    EXPECT_EQ(contents(target), "target");
    EXPECT_EQ(contents(partial), "copy");

    std::filesystem::remove(final);
    std::ofstream(final) << "earlier copy";
    replaceFile(partial.string(), final.string()); // a regular file is replaced
    EXPECT_EQ(contents(final), "copy");

    std::filesystem::create_symlink(target, partial);
    EXPECT_THROW(replaceFile(partial.string(), final.string()), FileError);
    EXPECT_EQ(contents(final), "copy");
}
#endif

} // namespace
} // namespace korvath
