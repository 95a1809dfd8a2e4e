// The pass around the parser: blocks, progress, the fast check, the system-header report,
// cancelling, and what happens when reading or writing fails.

#include "BlockReader.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "FileError.h"
#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// A source of size bytes made of 2048-byte padding packs, with given packs at given offsets.
MemorySource paddedSource(std::uint64_t size, std::vector<std::pair<std::uint64_t, Bytes>> packs = {}) {
    // One padding pack serves for the whole source. Test packs are laid over copies of it, so the
    // offsets given should be multiples of PackSize to keep the stream well formed.
    PsBuilder pad;
    pad.packHeader().fillPack();
    const Bytes padPack = pad.take();
    // Both vectors are captured by value because the function is used after paddedSource has
    // returned. It computes bytes from the absolute offset, so a source of 1000000000 bytes needs
    // no buffer of that size.
    auto tail = [padPack, packs](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = padPack[(offset + i) % PackSize];
        // The bounds test copies just the part of a pack that overlaps this read, so a pack split
        // between two reads still comes out whole. Where packs overlap, the later one in the list
        // wins.
        for (const auto& [at, pack] : packs)
            for (std::size_t i = 0; i < pack.size(); ++i)
                if (at + i >= offset && at + i < offset + n) out[at + i - offset] = pack[i];
    };
    return MemorySource({}, size, tail, "/discs/HVDVD_TS/FEATURE_1.EVO");
}

// The low digit of the sub-stream id is the slot the tests look in afterwards: 0xC1 shows up in
// AudioStreams[1], 0x81 in AudioOut[1]. The payload is 100 bytes of 0x42, which the bad sector
// test compares.
Bytes audioPack(std::uint8_t subStreamId) {
    PsBuilder b;
    b.packHeader().privateAudio(subStreamId, Bytes(100, 0x42), Pts{0x1000}).fillPack();
    return b.take();
}

TEST(FastCheck, StopsAfterTheBlockThatEndsBeyond300MB) {
    // Rounds the limit up to the end of the block that crosses it. With 32 KiB blocks, 300000000 /
    // 32768 gives 9155, and 9156 * 32768 = 300023808.
    constexpr std::uint64_t lastBlockEnd = (FastCheckLimit / BlockSize + 1) * BlockSize; // 300023808
    const std::vector<std::pair<std::uint64_t, Bytes>> packs = {
        {lastBlockEnd - PackSize, audioPack(0xC1)}, // in the last block read: found
        {lastBlockEnd, audioPack(0xC2)},            // in the next: never read
        {lastBlockEnd + 40 * PackSize, audioPack(0xC3)},
    };
    {
        MemorySource source = paddedSource(1000000000, packs);
        const PassResult result = runPass(PassMode::Read, source);
        EXPECT_EQ(result.State.AudioStreams[1], (StreamKey{CodeSpace::SubStreamId, 0xC1}));
        EXPECT_EQ(result.State.AudioStreams[2], std::nullopt);
        EXPECT_EQ(result.End, PassEnd::StoppedByFastCheck);
        // The position cannot be compared exactly, because the reading runs ahead of the parsing
        // by an amount that depends on timing. MaxReadAhead is the upper bound.
        EXPECT_LE(source.position(), lastBlockEnd + BlockReader::MaxReadAhead); // the reading stopped too
    }
    {
        PassSetup setup;
        setup.Options.FastCheck = false;
        // The source ends 64 packs past the former stopping point, so the pack 40 packs past it
        // lies inside the file and must now be found.
        MemorySource source = paddedSource(lastBlockEnd + 64 * PackSize, packs);
        const PassResult result = runPass(PassMode::Read, source, setup);
        EXPECT_EQ(result.State.AudioStreams[2], (StreamKey{CodeSpace::SubStreamId, 0xC2}));
        EXPECT_EQ(result.State.AudioStreams[3], (StreamKey{CodeSpace::SubStreamId, 0xC3}));
        EXPECT_EQ(result.End, PassEnd::Completed);
    }
}

TEST(FastCheck, DoesNotApplyToTheDemuxPass) {
    // One block further than the fast check reads: 9157 * 32768 = 300056576. A Demux pass that
    // obeyed the limit would miss the pack there.
    constexpr std::uint64_t beyond = (FastCheckLimit / BlockSize + 2) * BlockSize;
    MemorySource source = paddedSource(beyond + 2 * BlockSize, {{beyond, audioPack(0xC4)}});
    const PassResult result = runPass(PassMode::Demux, source);
    EXPECT_EQ(result.State.AudioStreams[4], (StreamKey{CodeSpace::SubStreamId, 0xC4}));
    EXPECT_EQ(result.End, PassEnd::Completed);
}

TEST(Progress, ALineAndAMessagePumpEvery4MiB) {
    // The odd 5000 bytes show that the total is rounded down to 10 Mbytes, and that the end of the
    // file adds no line of its own after the one at 8.
    MemorySource source = paddedSource(10 * 1048576 + 5000);
    const PassResult result = runPass(PassMode::Read, source);
    // The stand-in clock stands still: the estimate is the one second always added.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Reading FEATURE_1.EVO 4/10 Mbytes, Remaining time: 0:00:01", 1},
        {"Reading FEATURE_1.EVO 8/10 Mbytes, Remaining time: 0:00:01", 1},
    };
    EXPECT_EQ(result.Status, expected);
    EXPECT_EQ(result.Pumps, 2);

    // Here the 4 MiB step falls exactly on the end of the file and must still be reported.
    MemorySource again = paddedSource(4 * 1048576);
    EXPECT_EQ(runPass(PassMode::Demux, again).Status.at(0).first,
              "Demuxing FEATURE_1.EVO 4/4 Mbytes, Remaining time: 0:00:01");
}

TEST(Progress, EstimateScalesTheElapsedTime) {
    EngineRig rig;
    // The clock counts in days, hence the division by 86400. Since every reading advances it, the
    // expected text also depends on how often the engine reads the clock before the first line.
    rig.Control.Step = 10.0 / 86400; // each reading of the clock moves it on by 10 seconds
    MemorySource source = paddedSource(16 * 1048576);
    rig.Eng.demux(PassMode::Read, source);
    // At 4 of 16 MiB: elapsed 10 s, total 40 s, remaining 40 - 20 + 1 = 21 s.
    EXPECT_EQ(rig.Log.Status.at(0).first, "Reading FEATURE_1.EVO 4/16 Mbytes, Remaining time: 0:00:21");
}

struct SystemHeaderCase {
    std::uint8_t Video;
    std::uint8_t Audio;
    const char* Line;
};

TEST(SystemHeader, ReportedFromTheFirstBlockOfTheReadPass) {
    // The singular is used for 0 as well as 1, and the plural starts at 2. 31 and 63 are the
    // largest values of the 5-bit video and 6-bit audio bounds in an MPEG system header.
    const SystemHeaderCase cases[] = {
        {1, 0, "It contains 1 video stream and 0 audio stream."},
        {0, 2, "It contains 0 video stream and 2 audio streams."},
        {2, 1, "It contains 2 video streams and 1 audio stream."},
        {31, 63, "It contains 31 video streams and 63 audio streams."},
    };
    for (const SystemHeaderCase& c : cases) {
        PsBuilder b;
        b.packHeader().systemHeader({.VideoBound = c.Video, .AudioBound = c.Audio}).fillPack();
        // The source is exactly one block long, the least that gives the report a whole first
        // block to look at.
        MemorySource source = paddedSource(BlockSize, {{0, b.bytes()}});
        EXPECT_EQ(runPass(PassMode::Read, source).Lines, std::vector<std::string>{c.Line});
        // A fresh source is needed because the Read pass has used up the first. The Demux pass
        // must stay silent about the same header.
        MemorySource again = paddedSource(BlockSize, {{0, b.bytes()}});
        EXPECT_TRUE(runPass(PassMode::Demux, again).Lines.empty());
    }
    PsBuilder shortFile;
    shortFile.packHeader().systemHeader({.VideoBound = 1, .AudioBound = 1}).fillPack();
    EXPECT_TRUE(runPass(PassMode::Read, shortFile.bytes()).Lines.empty()); // the first block is not whole

    PsBuilder stuffed; // pack stuffing moves the system header off byte 14
    stuffed.packHeader({.Stuffing = 2}).systemHeader({.VideoBound = 1, .AudioBound = 1}).fillPack();
    // The block is whole this time, so the missing line can be put down to the stuffing alone: the
    // header now starts at byte 16 instead of 14.
    MemorySource source = paddedSource(BlockSize, {{0, stuffed.bytes()}});
    EXPECT_TRUE(runPass(PassMode::Read, source).Lines.empty());
}

TEST(Cancel, StopsAtTheNextBlockAndClearsTheFrameCounts) {
    EngineRig rig;
    std::stop_source stop;
    rig.Control.OnPump = [&] { stop.request_stop(); };
    PsBuilder video;
    video.packHeader().vc1(0x55, {0, 0, 1, 0x0D}, PtsDts{3000, 0}).fillPack();
    std::vector<std::pair<std::uint64_t, Bytes>> packs;
    for (std::uint64_t at = 0; at < 12 * 1048576; at += 64 * PackSize) packs.emplace_back(at, video.bytes());
    MemorySource source = paddedSource(12 * 1048576, packs);
    const PassOutcome outcome = rig.Eng.demux(PassMode::Read, source, {}, stop.get_token());
    EXPECT_EQ(outcome.End, PassEnd::Stopped);
    EXPECT_EQ(rig.Eng.state().FrameCount[0], 0);
    EXPECT_EQ(outcome.FrameCount[0], 0);
    EXPECT_EQ(rig.Control.Pumps, 1);
    EXPECT_EQ(rig.Control.CancelStates, (std::vector<bool>{true, false}));
    EXPECT_LE(source.position(), 4u * 1048576 + BlockReader::MaxReadAhead); // the reading stopped too
}

// A file shorter than it measured when it was opened is no complete pass: what was read is
// handled and written, then the pass ends with an error that says where the file ended.
TEST(Reading, AFileThatShrinksEndsThePassWithAnErrorSayingWhere) {
    const Bytes whole = PsBuilder().privateAudio(0x81, Bytes(100, 7), Pts{1}).bytes();
    struct ShrunkSource final : SourceReader {
        MemorySource Inner;
        explicit ShrunkSource(Bytes data) : Inner(std::move(data)) {}
        const std::string& path() const override { return Inner.path(); }
        std::uint64_t size() const override { return 1 << 30; } // what the file measured at the start
        std::size_t read(std::uint8_t* buffer, std::size_t n) override { return Inner.read(buffer, n); }
    } source(whole);
    EngineRig rig;
    MemorySink audio;
    OutputSet outputs;
    outputs.AudioOut[1] = &audio;
    try {
        rig.Eng.demux(PassMode::Demux, source, outputs);
        FAIL() << "the pass completed";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot read file \"" + source.path() + "\": the file ended at byte " +
                                                 std::to_string(whole.size()) + " of 1073741824");
    }
    EXPECT_EQ(audio.Data, Bytes(100, 7));
}

TEST(Reading, AReadErrorEndsThePassWithTheFileNamed) {
    MemorySource source = paddedSource(8 * 1048576);
    source.failReadAt(5 * 1048576);
    // The exception is caught by hand, since EXPECT_THROW would check its type but not the action
    // and path it carries.
    try {
        runPass(PassMode::Read, source);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.action(), FileError::Action::Read);
        EXPECT_EQ(error.path(), "/discs/HVDVD_TS/FEATURE_1.EVO");
    }
}

struct WriteFailureCase {
    const char* Failing;    // the output that fails
    std::size_t Limit;      // after this many bytes
    std::size_t AudioKept;  // what the audio output holds afterwards
};

// A bad sector: read(2) returns the bytes before it, then fails. Everything before it is parsed
// and written before the error ends the pass, as with 32 KiB reads.
TEST(Reading, BlocksBeforeABadSectorAreHandledBeforeTheError) {
    struct BadSectorSource final : SourceReader {
        Bytes Data;
        std::size_t BadAt;
        std::size_t Position = 0;
        std::string Path = "/discs/bad.evo";
        const std::string& path() const override { return Path; }
        std::uint64_t size() const override { return Data.size(); }
        std::size_t read(std::uint8_t* buffer, std::size_t n) override {
            // Position stops at BadAt, so once the good bytes are served every further read
            // throws. BadAt must not exceed Data.size(), because the copy below is bounded by
            // BadAt alone.
            if (Position >= BadAt) throw FileError(FileError::Action::Read, Path, "Input/output error");
            const std::size_t got = std::min(n, BadAt - Position);
            std::copy_n(Data.begin() + static_cast<std::ptrdiff_t>(Position), got, buffer);
            Position += got;
            return got;
        }
    } source;
    // The audio pack starts 64 KiB into the second MiB and the bad spot lies 200 KiB into it, so
    // good data and the error are close together. 200 KiB is 6.25 blocks, which leaves a partial
    // block just before the error.
    MemorySource padded = paddedSource(2 * 1048576, {{1048576 + 64 * 1024, audioPack(0x81)}});
    // The vector must have its full size before the read, which writes through the raw pointer.
    source.Data.resize(padded.size());
    padded.read(source.Data.data(), source.Data.size());
    source.BadAt = 1048576 + 200 * 1024;

    EngineRig rig;
    MemorySink audio;
    OutputSet outputs;
    outputs.AudioOut[1] = &audio;
    EXPECT_THROW(rig.Eng.demux(PassMode::Demux, source, outputs), FileError);
    // The payload must have reached the output even though the pass ended by throwing.
    EXPECT_EQ(audio.Data, Bytes(100, 0x42));
}

// Outputs on disk take payload straight from the reader's buffer: over many refills of it,
// every byte must still arrive as it was.
TEST(Writing, OutputsOnDiskGetEveryByteAcrossBufferRefills) {
    PsBuilder b;
    Bytes video, audio;
    for (int pack = 0; pack < 3000; ++pack) { // about 6 MiB
        // Lengths run from 1500 to 1999, which leaves room for the headers in a 2048-byte pack.
        // Neighbouring packs differ in both length and fill byte, so a lost or swapped payload
        // shows in the comparison.
        const Bytes payload(1500 + pack % 500, static_cast<std::uint8_t>(pack * 7));
        b.packHeader();
        // Every fifth pack is audio, giving 600 audio and 2400 video packs, so both outputs take
        // bytes from the same stretches of the buffer.
        if (pack % 5 == 0) {
            b.privateAudio(0x83, payload, Pts{std::uint64_t(pack)});
            audio.insert(audio.end(), payload.begin(), payload.end());
        } else {
            b.vc1(0x56, payload, PtsDts{std::uint64_t(pack), 0});
            video.insert(video.end(), payload.begin(), payload.end());
        }
        b.fillPack();
    }
    test::TempFolder folder;
    EngineRig rig;
    OutputFile videoOut(folder.file("v.mpv").string()), audioOut(folder.file("a.mpa").string());
    OutputSet outputs;
    outputs.VideoOut[1] = &videoOut;
    outputs.AudioOut[3] = &audioOut;
    MemorySource source(b.take());
    rig.Eng.demux(PassMode::Demux, source, outputs);
    // Both files are closed before they are read back, so that nothing is still waiting to be
    // written.
    videoOut.close();
    audioOut.close();
    EXPECT_EQ(readFile(folder.file("v.mpv")), video);
    EXPECT_EQ(readFile(folder.file("a.mpa")), audio);
}

TEST(Writing, AFailedWriteEndsThePassAndKeepsWhatWasWritten) {
    PsBuilder b;
    b.privateAudio(0x80, Bytes(100, 1), Pts{1});
    b.privateAudio(0x80, Bytes(100, 2), Pts{2});
    b.subpicture(0x20, Bytes(10, 3), Pts{3}); // its record header is the first write to sub
    const Bytes file = b.bytes();
    // With a limit of 150, the audio output takes the first payload of 100 bytes and half of the
    // second, and keeps those 150. With a limit of 0, the subtitle output fails at its first
    // write, after both audio payloads have arrived: 200 bytes.
    const WriteFailureCase cases[] = {{"/out/a.mpa", 150, 150}, {"/out/s.sup", 0, 200}};
    for (const WriteFailureCase& c : cases) {
        EngineRig rig;
        MemorySink audio("/out/a.mpa"), sub("/out/s.sup");
        (std::string(c.Failing) == "/out/a.mpa" ? audio : sub).failAfter(c.Limit);
        OutputSet outputs;
        outputs.AudioOut[0] = &audio;
        outputs.SubOut[0] = &sub;
        MemorySource source(file);
        try {
            rig.Eng.demux(PassMode::Demux, source, outputs);
            // ADD_FAILURE does not leave the function as FAIL would, so the size check and the
            // remaining case still run.
            ADD_FAILURE() << "no error from " << c.Failing;
        } catch (const FileError& error) {
            EXPECT_EQ(error.action(), FileError::Action::Write);
            EXPECT_EQ(error.path(), c.Failing);
        }
        EXPECT_EQ(audio.Data.size(), c.AudioKept) << c.Failing;
    }
}

} // namespace
} // namespace korvath::test
