// The block reader: whatever the sizes of the reads the source serves, and however far the
// reading thread is ahead, the pass gets the blocks 32 KiB (or 2048-byte) reads of a regular
// file would give, a read error after every byte before it, and bytes that outputs hold stay
// as they were until they are released. Also built with ThreadSanitizer (scripts/test.sh).

#include "BlockReader.h"
#include "FileBytes.h"
#include "FileError.h"
#include "OutputFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace korvath {
namespace {

constexpr std::uint64_t MiB = 1048576;

// The bytes of every test source: a pattern whose period (a prime) no chunk or block size divides.
constexpr std::size_t Period = 4093;
const std::vector<std::uint8_t>& pattern() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(2 * Period);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i % Period) * 7 + (i % Period) / 251);
        return b;
    }();
    return bytes;
}

// Calls run(offset in the pattern, bytes) over the pattern's stretches for [offset, offset + n).
template <typename Run>
void overPattern(std::uint64_t offset, std::size_t n, Run run) {
    for (std::size_t done = 0; done < n;) {
        const auto phase = static_cast<std::size_t>((offset + done) % Period);
        const std::size_t part = std::min(n - done, Period);
        run(done, pattern().data() + phase, part);
        done += part;
    }
}

bool isSourceData(const std::uint8_t* data, std::uint64_t offset, std::size_t n) {
    bool same = true;
    overPattern(offset, n, [&](std::size_t at, const std::uint8_t* expected, std::size_t part) {
        same &= std::memcmp(data + at, expected, part) == 0;
    });
    return same;
}

// A source that serves reads of the sizes in Pieces, in turn (0: as many bytes as asked), and
// may end early (a file that shrank) or fail at a bad spot after returning the bytes before it.
class ScriptedSource final : public SourceReader {
public:
    explicit ScriptedSource(std::uint64_t size) : DataEnd(size), Size(size) {}

    std::vector<std::size_t> Pieces{0};
    std::uint64_t DataEnd;                // reads return 0 from here on
    std::optional<std::uint64_t> BadAt;   // the read that starts here fails
    std::chrono::milliseconds Delay{0};   // every read takes this long
    std::atomic<std::uint64_t> Position = 0;
    std::atomic<int> Reads = 0;

    const std::string& path() const override { return Path; }
    std::uint64_t size() const override { return Size; }
    std::size_t read(std::uint8_t* buffer, std::size_t n) override {
        std::this_thread::sleep_for(Delay);
        const std::uint64_t at = Position;
        if (BadAt && at >= *BadAt) throw FileError(FileError::Action::Read, Path, "Input/output error");
        std::uint64_t count = std::min<std::uint64_t>(n, DataEnd - std::min(at, DataEnd));
        if (BadAt) count = std::min(count, *BadAt - at);
        if (const std::size_t piece = Pieces[static_cast<std::size_t>(Reads) % Pieces.size()]; piece > 0)
            count = std::min<std::uint64_t>(count, piece);
        overPattern(at, static_cast<std::size_t>(count), [buffer](std::size_t done, const std::uint8_t* bytes, std::size_t part) {
            std::memcpy(buffer + done, bytes, part);
        });
        Position = at + count;
        ++Reads;
        return static_cast<std::size_t>(count);
    }

private:
    std::uint64_t Size;
    std::string Path = "/discs/HVDVD_TS/FEATURE_1.EVO";
};

// What the pass got: the block lengths, in order, and whether every byte was the source's.
struct Taken {
    std::vector<std::size_t> Lengths;
    bool BytesRight = true;
    std::optional<std::string> Error; // what ended the blocks, when a read error did
};

// Takes blocks until a block of length 0 or an error (asked for twice: it stays).
Taken takeAll(BlockReader& reader) {
    Taken taken;
    std::uint64_t offset = 0;
    try {
        for (;;) {
            const BlockReader::Block block = reader.next();
            if (block.Length == 0) break;
            taken.BytesRight &= isSourceData(block.Data, offset, block.Length);
            offset += block.Length;
            taken.Lengths.push_back(block.Length);
        }
        EXPECT_EQ(reader.next().Length, 0u) << "the end stays the end";
    } catch (const FileError& error) {
        taken.Error = error.what();
        EXPECT_THROW(reader.next(), FileError) << "the error stays";
    }
    return taken;
}

// What reads of blockSize bytes from a regular file holding dataEnd bytes give.
std::vector<std::size_t> plainBlocks(std::uint64_t dataEnd, std::size_t blockSize) {
    std::vector<std::size_t> blocks(static_cast<std::size_t>(dataEnd / blockSize), blockSize);
    if (dataEnd % blockSize != 0) blocks.push_back(static_cast<std::size_t>(dataEnd % blockSize));
    return blocks;
}

struct SourceCase {
    const char* Name;
    std::uint64_t Size;                // what the source measured at the start
    std::uint64_t DataEnd;             // where its data ends (below Size: it shrank)
    std::vector<std::size_t> Pieces;   // the sizes of the reads it serves
};

TEST(BlockReader, BlocksAreThoseOfPlainReadsWhateverTheReadsServe) {
    const std::vector<std::size_t> whole{0};
    const std::vector<std::size_t> ragged{1000, 65536 + 17, 3, 300000};
    const SourceCase cases[] = {
        {"empty", 0, 0, whole},
        {"one byte", 1, 1, whole},
        {"under a pack", 2047, 2047, ragged},
        {"one block", 32768, 32768, whole},
        {"a block and a byte", 32769, 32769, ragged},
        {"one chunk", MiB, MiB, whole},
        {"a chunk and a byte", MiB + 1, MiB + 1, ragged},
        {"more than the ring", 9 * MiB + 4095, 9 * MiB + 4095, whole},
        {"more than the ring, ragged", 9 * MiB + 4095, 9 * MiB + 4095, ragged},
        {"shrank inside a block", 9 * MiB, 5 * MiB + 100, ragged},
        {"shrank at a chunk's end", 9 * MiB, 4 * MiB, whole},
        {"shrank to nothing", 9 * MiB, 0, whole},
    };
    for (const SourceCase& c : cases)
        for (const std::size_t blockSize : {std::size_t{2048}, std::size_t{32768}}) {
            SCOPED_TRACE(std::string(c.Name) + ", blocks of " + std::to_string(blockSize));
            ScriptedSource source(c.Size);
            source.DataEnd = c.DataEnd;
            source.Pieces = c.Pieces;
            Taken taken;
            {
                BlockReader reader(source, blockSize);
                taken = takeAll(reader);
            }
            EXPECT_EQ(taken.Lengths, plainBlocks(c.DataEnd, blockSize));
            EXPECT_TRUE(taken.BytesRight);
            EXPECT_FALSE(taken.Error);
            EXPECT_LE(source.Position, (c.Size + blockSize - 1) / blockSize * blockSize) << "read past the size";
        }
}

// A bad sector: the reads return the bytes before it, then fail. The pass gets all of them, in
// the same blocks as ever, before the error, which is the source's own.
TEST(BlockReader, AReadErrorComesAfterEveryByteBeforeIt) {
    const std::uint64_t badSpots[] = {0, 1000, 32768, MiB, 4 * MiB, 5 * MiB + 3000, 7 * MiB + 32768 + 5};
    for (const std::uint64_t bad : badSpots)
        for (const std::size_t blockSize : {std::size_t{2048}, std::size_t{32768}}) {
            SCOPED_TRACE("bad at " + std::to_string(bad) + ", blocks of " + std::to_string(blockSize));
            ScriptedSource source(12 * MiB);
            source.BadAt = bad;
            source.Pieces = {0, 70000};
            BlockReader reader(source, blockSize);
            const Taken taken = takeAll(reader);
            EXPECT_EQ(taken.Lengths, plainBlocks(bad, blockSize));
            EXPECT_TRUE(taken.BytesRight);
            EXPECT_EQ(taken.Error, "Cannot read file \"/discs/HVDVD_TS/FEATURE_1.EVO\": Input/output error");
        }
}

// An output that holds every block and checks, when told to release, that the bytes it holds
// are still those it was given; then takes them.
class CheckingSink final : public ByteSink {
public:
    void write(const std::uint8_t* data, std::size_t n) override { Data.insert(Data.end(), data, data + n); }
    void writeHeld(const std::uint8_t* data, std::size_t n) override {
        Held.push_back({data, n});
        Given.insert(Given.end(), data, data + n);
    }
    void release() override {
        std::size_t at = 0;
        for (const WritePiece& piece : Held) {
            if (std::memcmp(piece.Data, Given.data() + at, piece.Size) != 0) ++Overwritten;
            at += piece.Size;
        }
        for (const WritePiece& piece : Held) write(piece.Data, piece.Size);
        Held.clear();
        Given.clear();
        ++Releases;
    }

    test::Bytes Data;
    int Overwritten = 0;
    int Releases = 0;

private:
    std::vector<WritePiece> Held;
    test::Bytes Given; // a copy of the held bytes
};

TEST(BlockReader, HeldBytesStayUntilReleasedAndArriveWhole) {
    for (const std::size_t blockSize : {std::size_t{2048}, std::size_t{32768}}) {
        SCOPED_TRACE(blockSize);
        ScriptedSource source(9 * MiB + 777);
        source.Pieces = {0, 12345};
        CheckingSink sink;
        {
            BlockReader reader(source, blockSize, {&sink});
            for (int n = 0;; ++n) {
                const BlockReader::Block block = reader.next();
                if (block.Length == 0) break;
                sink.writeHeld(block.Data, block.Length);
                // Now and then the pass is slow, so that the reading thread is far ahead.
                if (n % 200 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            reader.releaseHeld();
        }
        EXPECT_EQ(sink.Overwritten, 0);
        EXPECT_GE(sink.Releases, 6) << "released at every chunk handed back";
        ASSERT_EQ(sink.Data.size(), source.size());
        EXPECT_TRUE(isSourceData(sink.Data.data(), 0, sink.Data.size()));
    }
}

// OutputFile takes large held stretches straight from the reader's chunks, small ones by copy.
TEST(BlockReader, OutputFilesGetEveryByteOfTheBlocksTheyHold) {
    test::TempFolder folder;
    ScriptedSource source(5 * MiB + 2000);
    OutputFile most(folder.file("most.mpv").string()), some(folder.file("some.mpa").string());
    test::Bytes expectMost, expectSome;
    {
        BlockReader reader(source, 2048, {&most, &some});
        for (int n = 0;; ++n) {
            const BlockReader::Block block = reader.next();
            if (block.Length == 0) break;
            const bool small = n % 300 == 0; // well under 64 KiB of each chunk: copied
            test::Bytes& expect = small ? expectSome : expectMost;
            (small ? some : most).writeHeld(block.Data + 10, block.Length - 10);
            expect.insert(expect.end(), block.Data + 10, block.Data + block.Length);
        }
        reader.releaseHeld();
    }
    most.close();
    some.close();
    EXPECT_EQ(test::readFile(folder.file("most.mpv")), expectMost);
    EXPECT_EQ(test::readFile(folder.file("some.mpa")), expectSome);
}

// A pass that stops early (Cancel, the fast check, an error) destroys its reader: the reading
// thread stops after the read in hand, having read at most the ring ahead, and the outputs
// release what they hold. Nothing reads the source afterwards.
TEST(BlockReader, StoppingEarlyEndsTheReadingThread) {
    struct Stop {
        const char* Name;
        int Blocks;        // taken before the reader goes
        std::chrono::milliseconds Delay;
        std::optional<std::uint64_t> BadAt;
    };
    const Stop stops[] = {
        {"before the first block", 0, std::chrono::milliseconds(0), std::nullopt},
        {"after some blocks", 100, std::chrono::milliseconds(0), std::nullopt},
        {"during slow reads", 3, std::chrono::milliseconds(30), std::nullopt},
        {"after a read error", 1000, std::chrono::milliseconds(0), 2 * MiB},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.Name);
        ScriptedSource source(1024 * MiB);
        source.Delay = stop.Delay;
        source.BadAt = stop.BadAt;
        CheckingSink sink;
        std::uint64_t handed = 0;
        {
            BlockReader reader(source, 32768, {&sink});
            try {
                for (int n = 0; n < stop.Blocks; ++n) {
                    const BlockReader::Block block = reader.next();
                    sink.writeHeld(block.Data, block.Length);
                    handed += block.Length;
                }
            } catch (const FileError&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the thread runs ahead
        }
        const int reads = source.Reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(source.Reads, reads) << "read after the reader went";
        EXPECT_LE(source.Position, handed + BlockReader::MaxReadAhead);
        EXPECT_EQ(sink.Data.size(), handed) << "released when the reader went";
        EXPECT_EQ(sink.Overwritten, 0);
    }
}

// The run's stop, asked for from another thread while the source is read slowly: the reading
// thread reads no further, the blocks it read come whole and from the source, then the end.
TEST(BlockReader, TheRunsStopEndsTheReadingAhead) {
    ScriptedSource source(1024 * MiB);
    source.Delay = std::chrono::milliseconds(5);
    std::stop_source stop;
    BlockReader reader(source, 32768, {}, stop.get_token());
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        stop.request_stop();
    });
    const Taken taken = takeAll(reader);
    stopper.join();
    EXPECT_FALSE(taken.Error);
    EXPECT_TRUE(taken.BytesRight);
    EXPECT_LT(source.Position, 1024 * MiB) << "the whole source was read";
    for (const std::size_t length : taken.Lengths) EXPECT_EQ(length, 32768u);
    const int reads = source.Reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(source.Reads, reads) << "read on after the stop";
}

} // namespace
} // namespace korvath
