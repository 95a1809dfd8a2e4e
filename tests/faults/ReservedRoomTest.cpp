// Room set aside for an output ahead of its bytes (fallocate with FALLOC_FL_KEEP_SIZE): whatever
// the room, a file's size is its written bytes and, once its handle is closed, it holds no blocks
// past them, also when its writer was abandoned by an error or the run was stopped. A file
// system that refuses room, or has too little, changes nothing that is written.

#include "DemuxRun.h"
#include "DetectRun.h"
#include "EvoFixture.h"
#include "FileBytes.h"
#include "NativeFile.h"
#include "PrivateMounts.h"
#include "RebuildRun.h"
#include "RunOptions.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stop_token>
#include <sys/stat.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

struct Allocation {
    std::uint64_t Size = 0;
    std::uint64_t Blocks = 0; // bytes of the blocks the file holds
    std::uint64_t BlockSize = 0;
};

Allocation allocationOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_blocks) * 512,
            static_cast<std::uint64_t>(info.st_blksize)};
}

// No blocks past the file's last byte.
void expectNoRoomLeft(const fs::path& path) {
    const Allocation file = allocationOf(path);
    const std::uint64_t whole = (file.Size + file.BlockSize - 1) / file.BlockSize * file.BlockSize;
    EXPECT_LE(file.Blocks, whole) << path << " holds " << file.Blocks << " bytes of blocks for " << file.Size;
}

Bytes patterned(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    return bytes;
}

// Written in pieces of 64 KiB and the rest.
void writeAll(NativeFile& file, const Bytes& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 65536) {
        const WritePiece piece{bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at)};
        file.write({&piece, 1});
    }
}

TEST(ReservedRoom, AFileKeepsOnlyItsWrittenBytesWhateverItsRoom) {
    constexpr std::size_t Written = 300001;
    const struct {
        const char* Name;
        std::uint64_t Room;
        bool Closed; // else the writer is abandoned, as an error leaves it
    } cases[] = {
        {"room larger than the bytes, closed", 8 << 20, true},
        {"room larger than the bytes, abandoned", 8 << 20, false},
        {"room smaller than the bytes", 64 << 10, true},
        {"no room", 0, true},
    };
    const Bytes bytes = patterned(Written);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const fs::path path = folder.file("out.mpv");
        NativeFile file = NativeFile::createForWriting(path.string());
        const bool reserved = file.reserveSpace(c.Room);
        EXPECT_EQ(allocationOf(path).Size, 0u);
        if (reserved) {
            EXPECT_GE(allocationOf(path).Blocks, c.Room) << "the room is held while the file is written";
        }
        writeAll(file, bytes);
        EXPECT_EQ(allocationOf(path).Size, Written);
        if (c.Closed) file.close();
        else NativeFile abandoned = std::move(file);
        EXPECT_EQ(allocationOf(path).Size, Written);
        expectNoRoomLeft(path);
        EXPECT_EQ(readFile(path), bytes);
    }
}

// ramfs sets no room aside at all; a small tmpfs has less than the room asked for. Either way
// nothing of the room is kept, so the disk still takes every byte that fits.
TEST(ReservedRoom, AFileSystemThatRefusesRoomTakesTheBytesAllTheSame) {
    const struct {
        const char* Name;
        bool (*Mount)(PrivateMount&, const fs::path&);
    } cases[] = {
        {"ramfs", [](PrivateMount& mount, const fs::path& folder) { return mount.mountRamDisk(folder); }},
        {"a disk smaller than the room",
         [](PrivateMount& mount, const fs::path& folder) { return mount.mountSmallDisk(folder, 1 << 20); }},
    };
    const Bytes bytes = patterned(700000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        PrivateMount disk;
        if (!c.Mount(disk, folder.path())) GTEST_SKIP() << disk.reason();
        const fs::path path = folder.file("out.mpv");
        NativeFile file = NativeFile::createForWriting(path.string());
        EXPECT_FALSE(file.reserveSpace(8 << 20));
        EXPECT_EQ(allocationOf(path).Blocks, 0u) << "nothing of a refused room is kept";
        writeAll(file, bytes);
        file.close();
        EXPECT_EQ(readFile(path), bytes);
        expectNoRoomLeft(path);
    }
}

// A source of a few streams, long enough (about 13 MiB) for the pass to stop for messages.
Bytes runSource() {
    EvoFixture fixture;
    fixture.vc1(0x55, 650000, 0x10000).audio(0xC0, 0x10400, 1500).audio(0xA0, 0x10500, 1200).subpicture(0x20, 0x10800);
    fixture.vc1(0x55, 650000, 0x20000).audio(0xC0, 0x20400, 1500).audio(0xA0, 0x20500, 1200);
    return fixture.bytes();
}

// An output that keeps nothing but what it was given and the room it was asked for.
struct RoomRecorder final : ByteSink {
    std::uint64_t& Room;
    std::uint64_t& Given;
    RoomRecorder(std::uint64_t& room, std::uint64_t& given) : Room(room), Given(given) {}
    void write(const std::uint8_t*, std::size_t n) override { Given += n; }
    void reserve(std::uint64_t bytes) override { Room = bytes; }
};

struct RoomRig {
    RecordingLog Log;
    CountingControl Control;
    TickedBoxes Boxes;
    DefaultRunOptions Options;
    Formatter Format;
    Engine Eng{Log, Control, Boxes, Options, Format};
    runs::RunHost Host{Log, Control, Format, Eng};
    std::optional<PassOutcome> Detection;
    std::stop_source Stop;

    // The detection run over the whole source (the fast check off): exact shares.
    explicit RoomRig(const fs::path& source) {
        Boxes.tickAll();
        Options.FastCheck = false;
        runs::DetectOutcome detected = runs::detect(Host, {{SourceRange::wholeFile(source.string())}, {}});
        EXPECT_EQ(detected.End, PassEnd::Completed);
        Detection = std::move(detected.Pass);
    }

    runs::DemuxRequest demuxRequest(const fs::path& source, const fs::path& out) {
        runs::DemuxRequest request;
        request.Source = {SourceRange::wholeFile(source.string())};
        request.Captions = runs::foundSlotCaptions(Eng.state());
        for (const StreamGroupInfo& group : StreamGroups)
            for (int slot = 0; slot < group.Outputs; ++slot)
                if (const std::string& caption = request.Captions.of(group.Group, slot); !caption.empty())
                    request.Boxes.push_back({group.Group, slot, caption});
        request.Detection = &*Detection;
        request.OutputFolder = out.string();
        request.OutputBase = (out / "MOVIE").string();
        for (const StreamGroupInfo& group : StreamGroups)
            request.Extensions[static_cast<std::size_t>(group.Group)] = group.DefaultExtension;
        request.Lpcm = LpcmOutput::Wav;
        request.Stop = Stop.get_token();
        return request;
    }

    runs::RebuildRequest rebuildRequest(const fs::path& source, const fs::path& out) {
        runs::RebuildRequest request;
        request.Source = {SourceRange::wholeFile(source.string())};
        request.OutputFolder = out.string();
        request.CopyName = (out / "MOVIE.rebuilt.EVO").string();
        request.Tables = &Eng.state();
        request.Boxes = &Boxes;
        request.Stop = Stop.get_token();
        return request;
    }
};

// Every file in a folder with its bytes.
std::map<std::string, Bytes> filesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// With a detection run over the whole source, the room asked for each output is what it is given
// (a subpicture output's record headers are not counted).
TEST(ReservedRoom, EachOutputAsksForTheRoomItsStreamTakes) {
    TempFolder folder;
    const fs::path source = folder.file("MOVIE.EVO");
    writeFile(source, runSource());
    RoomRig rig(source);
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> rooms; // by output name: room, bytes given
    runs::DemuxRequest request = rig.demuxRequest(source, folder.file("out"));
    request.MakeSink = [&](const runs::OutputTarget& target) -> std::unique_ptr<ByteSink> {
        auto& [room, given] = rooms[fs::path(target.Name).filename().string()];
        return std::make_unique<RoomRecorder>(room, given);
    };
    const runs::DemuxOutcome outcome = runs::demux(rig.Host, request);
    ASSERT_EQ(outcome.End, PassEnd::Completed);
    ASSERT_EQ(rooms.size(), 4u);
    for (const auto& [name, counts] : rooms) {
        SCOPED_TRACE(name);
        const auto [room, given] = counts;
        EXPECT_GT(given, 0u);
        if (name.find("Subpicture") != std::string::npos) {
            EXPECT_LE(room, given);
            EXPECT_GT(room, given / 2);
        } else {
            EXPECT_EQ(room, given);
        }
    }
}

// The same demux and rebuild runs with the room the detection's shares give, with room four times
// too large and four times too small (the bytes the detection read scaled), stopped after the
// first 4 MiB, and on a file system that sets no room aside: every run that completes writes the
// same files byte for byte, a stopped one writes a prefix of each, and no file holds blocks past
// its bytes.
TEST(ReservedRoom, RunsWriteTheSameBytesWhateverTheRoom) {
    TempFolder folder;
    const fs::path source = folder.file("MOVIE.EVO");
    writeFile(source, runSource());
    const struct {
        const char* Name;
        double ReadScale; // of the detection's bytes read: below 1, every share grows
        bool StopAtFirstPump;
        bool NoRoomDisk;
    } cases[] = {
        {"room from the shares", 1, false, false},
        {"room four times too large", 0.25, false, false},
        {"room four times too small", 4, false, false},
        {"stopped after 4 MiB", 1, true, false},
        {"a file system that sets no room aside", 1, false, true},
    };
    std::map<std::string, Bytes> expectedDemux, expectedRebuild;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path demuxed = folder.file(std::string("demux ") + c.Name);
        const fs::path rebuilt = folder.file(std::string("rebuild ") + c.Name);
        fs::create_directories(demuxed);
        fs::create_directories(rebuilt);
        PrivateMount demuxDisk, rebuildDisk;
        if (c.NoRoomDisk && !(demuxDisk.mountRamDisk(demuxed) && rebuildDisk.mountRamDisk(rebuilt)))
            GTEST_SKIP() << demuxDisk.reason() << rebuildDisk.reason();

        RoomRig rig(source);
        rig.Detection->BytesRead = static_cast<std::uint64_t>(rig.Detection->BytesRead * c.ReadScale);
        EngineState tables = rig.Eng.state();
        tables.BytesRead = rig.Detection->BytesRead;
        if (c.StopAtFirstPump) rig.Control.OnPump = [&] { rig.Stop.request_stop(); };
        const runs::DemuxOutcome demux = runs::demux(rig.Host, rig.demuxRequest(source, demuxed));
        rig.Stop = {}; // the rebuild's own
        runs::RebuildRequest rebuildRequest = rig.rebuildRequest(source, rebuilt);
        rebuildRequest.Tables = &tables;
        const runs::RebuildOutcome rebuild = runs::rebuild(rig.Host, rebuildRequest);
        ASSERT_EQ(demux.End, c.StopAtFirstPump ? PassEnd::Stopped : PassEnd::Completed);
        ASSERT_EQ(rebuild.End, demux.End);

        const std::map<std::string, Bytes> demuxFiles = filesIn(demuxed), rebuildFiles = filesIn(rebuilt);
        for (const fs::path& out : {demuxed, rebuilt})
            for (const auto& entry : fs::directory_iterator(out)) expectNoRoomLeft(entry.path());
        if (expectedDemux.empty()) {
            ASSERT_EQ(demuxFiles.size(), 4u);
            ASSERT_EQ(rebuildFiles.size(), 1u);
            expectedDemux = demuxFiles;
            expectedRebuild = rebuildFiles;
            continue;
        }
        if (!c.StopAtFirstPump) {
            EXPECT_EQ(demuxFiles, expectedDemux);
            EXPECT_EQ(rebuildFiles, expectedRebuild);
            continue;
        }
        // Stopped: each file a prefix of the complete run's (the copy under its partial name).
        for (const auto& [name, bytes] : demuxFiles) {
            SCOPED_TRACE(name);
            const Bytes& whole = expectedDemux.at(name);
            ASSERT_LE(bytes.size(), whole.size());
            if (name.ends_with(".wav")) continue; // its header holds the sizes of what was written
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin()));
        }
        ASSERT_EQ(rebuildFiles.size(), 1u);
        const Bytes& part = rebuildFiles.begin()->second;
        const Bytes& whole = expectedRebuild.begin()->second;
        ASSERT_GT(part.size(), 0u);
        ASSERT_LT(part.size(), whole.size());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
    }
}

} // namespace
} // namespace korvath::test
