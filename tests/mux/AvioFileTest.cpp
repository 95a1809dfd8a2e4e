// The Matroska writer's file: what libavformat writes, in place and at the end, lands where it
// was written; the room reserved ahead (what the writer is told to expect) is held while it is
// written and given back; a link is never written through; a failed write is the system's reason,
// also to the writer, whose muxer writes in a thread of its own.

#include "AvioFile.h"
#include "FileBytes.h"
#include "FileError.h"
#include "FileSizeLimit.h"
#include "MatroskaWriter.h"
#include "MuxStreams.h"
#include "NativeFile.h"
#include "TempFolder.h"

extern "C" {
#include <libavformat/avio.h>
}

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using mux::AvioFile;

constexpr std::size_t Megabyte = 1 << 20;

Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed + (i >> 12));
    return bytes;
}

// One AC-3 track, as the writer's tests declare it.
mux::TrackProperties ac3Track() {
    mux::TrackProperties track;
    track.Coding = mux::StreamCoding::Ac3;
    track.Kind = mux::TrackKind::Audio;
    return track;
}

void write(AVIOContext* context, const Bytes& bytes) { avio_write(context, bytes.data(), static_cast<int>(bytes.size())); }

std::uint64_t allocatedBytes(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

// The muxer's pattern: short writes gathered and a long stretch (a cluster), then the start written
// again and more at the end, as the index is.
TEST(AvioFile, BytesLandWhereTheyWereWrittenAndTheReservedRoomIsGivenBack) {
    TempFolder folder;
    const fs::path path = folder.file("out.mkv");
    constexpr std::uint64_t Room = 64 << 20;
    const Bytes head = pattern(40, 1), cluster = pattern(3 * Megabyte + 1234, 2), small = pattern(5, 3);
    const Bytes header = pattern(16, 4), index = pattern(70000, 5);
    AvioFile file(path.string(), Room);
    AVIOContext* context = file.context();
    write(context, head);
    write(context, cluster);
    for (int i = 0; i < 3; ++i) write(context, small);
    const std::int64_t end = avio_tell(context);
    EXPECT_EQ(avio_seek(context, 0, SEEK_SET), 0);
    write(context, header);
    EXPECT_EQ(avio_seek(context, end, SEEK_SET), end);
    write(context, index);
    EXPECT_EQ(avio_size(context), end + static_cast<std::int64_t>(index.size()));
    avio_flush(context);
    file.close();
    EXPECT_EQ(file.context(), nullptr);

    Bytes expected = head;
    expected.insert(expected.end(), cluster.begin(), cluster.end());
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), small.begin(), small.end());
    std::copy(header.begin(), header.end(), expected.begin());
    expected.insert(expected.end(), index.begin(), index.end());
    EXPECT_EQ(readFile(path), expected);
    // Past its end the file keeps no room: its blocks are its bytes, whether any was reserved.
    EXPECT_LE(allocatedBytes(path), expected.size() + (1 << 20));
}

TEST(AvioFile, ALinkAtItsNameIsRefusedNotFollowed) {
    TempFolder folder;
    const fs::path target = folder.file("other.txt");
    writeFile(target, {'k', 'e', 'e', 'p'});
    fs::create_symlink(target, folder.file("out.mkv"));
    try {
        AvioFile file(folder.file("out.mkv").string(), 1 << 20);
        ADD_FAILURE() << "the link was followed";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileError::Action::Create);
        EXPECT_EQ(error.reason(), SymbolicLinkRefused);
    }
    EXPECT_EQ(readFile(target), Bytes({'k', 'e', 'e', 'p'}));
}

// A full disk, as a file-size limit shows it: the muxer's write fails, the reason is the system's,
// close() throws it, and what was written before stays.
TEST(AvioFile, AFailedWriteIsTheSystemsReasonAndKeepsWhatWasWritten) {
    TempFolder folder;
    const fs::path path = folder.file("full.mkv");
    constexpr rlim_t Limit = 2 * Megabyte;
    std::string thrown;
    {
        const FileSizeLimit full(Limit);
        AvioFile file(path.string(), 0);
        const Bytes bytes = pattern(Megabyte, 6);
        for (int i = 0; i < 8 && !file.context()->error; ++i) write(file.context(), bytes);
        avio_flush(file.context());
        try {
            file.close();
        } catch (const FileError& error) {
            EXPECT_EQ(error.action(), FileError::Action::Write);
            thrown = error.reason();
        }
        EXPECT_EQ(file.failure(), thrown);
    }
    EXPECT_EQ(thrown, FileError::reasonFor(EFBIG));
    EXPECT_EQ(fs::file_size(path), Limit);
}

// The writer's frames fail where the disk is full: its muxer's thread meets the error and the
// next frame or the end says it, naming the file and the system's reason.
TEST(AvioFile, TheWriterSaysTheSystemsReason) {
    TempFolder folder;
    const fs::path path = folder.file("full.mkv");
    const std::vector<PayloadChunk>& ac3 = encodedTs().at(mux::StreamCoding::Ac3).Chunks;
    std::string error;
    {
        const FileSizeLimit full(16 << 10);
        try {
            mux::MatroskaWriter writer(path.string(), {ac3Track()}, {});
            // 24 s of audio, clusters of 5 s: frames are written before the end.
            for (int copy = 0; copy < 8; ++copy)
                for (PayloadChunk chunk : ac3) {
                    if (chunk.Times.Pts) chunk.Times.Pts = *chunk.Times.Pts + Ticks(copy * 3 * TicksPerSecond);
                    chunk.Times.Dts.reset();
                    writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
                }
            writer.finish();
        } catch (const mux::MuxError& failed) {
            error = failed.what();
        }
    }
    EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(": writing a frame of track 1 (AC-3): " + FileError::reasonFor(EFBIG)), std::string::npos) << error;
}

// The room for what the writer expects is there from the file's start, grows with a later part's
// streams, and what is left of it goes at the end.
TEST(AvioFile, TheWriterReservesWhatItExpects) {
    TempFolder folder;
    const fs::path path = folder.file("expected.mkv");
    const std::vector<PayloadChunk>& ac3 = encodedTs().at(mux::StreamCoding::Ac3).Chunks;
    constexpr std::uint64_t First = 8 * Megabyte, Later = 4 * Megabyte;
    mux::MatroskaWriter writer(path.string(), {ac3Track()}, {});
    writer.expect(First);
    for (const PayloadChunk& chunk : ac3) writer.write(0, chunk.Data.data(), chunk.Data.size(), chunk.Times);
    ASSERT_TRUE(fs::exists(path)) << "the header is written once the track's format is known";
    const std::uint64_t held = allocatedBytes(path);
    writer.expect(Later);
    const std::uint64_t grown = allocatedBytes(path);
    writer.finish();
    if (held < First) GTEST_SKIP() << "the file system set no room aside";
    EXPECT_GE(grown, First + Later);
    EXPECT_LE(allocatedBytes(path), fs::file_size(path) + Megabyte);
}

} // namespace
} // namespace korvath::test
