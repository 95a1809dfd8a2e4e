// The parser reads whole headers in one go where they lie inside a block; the byte steps define
// what it must do. Both are run over seeded random streams and mutations of them, and must agree
// on everything a pass produces: log and status lines, tables, records and their first time
// stamps, frame counts and the bytes of every output.

#include "PassRunner.h"
#include "PsBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace korvath::test {
namespace {

// Builds program streams from a seed, optionally damages them, and runs each file through two
// parser setups whose results are compared field by field. StreamMaker draws packets of varied
// kinds into a PsBuilder, mutated() then breaks some of the bytes, and compareBothWays() runs the
// same file in both pass modes with whole headers and with byte steps. Its helpers share one
// generator, so adding, removing or reordering a draw changes everything drawn after it for every
// seed.
class StreamMaker {
public:
    explicit StreamMaker(std::uint32_t seed) : Random(seed) {}

    Bytes stream(int packets) {
        PsBuilder b;
        for (int i = 0; i < packets; ++i) packet(b);
        return b.take();
    }

private:
    // Gives 0 to n - 1 inclusive, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }
    std::uint8_t pick(std::initializer_list<std::uint8_t> codes) { return codes.begin()[below(static_cast<int>(codes.size()))]; }

    // One payload in four has 0 to 7 bytes, the others 0 to 2999; an empty one is allowed.
    Bytes payload() {
        // Small payloads end packets inside their headers; large ones span block ends.
        const int size = below(4) == 0 ? below(8) : below(3000);
        Bytes bytes(static_cast<std::size_t>(size));
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(below(256));
        // Now and then a picture start code for the frame counter.
        if (size > 8 && below(2) == 0) bytes[0] = 0, bytes[1] = 0, bytes[2] = 1, bytes[3] = pick({0x00, 0x0D, 0x0F, 0x09});
        return bytes;
    }

    // The 32 random bits are shifted up and one more bit is added, so the whole 33-bit range
    // occurs: 0xFFFFFFFF with a 1 gives 0x1FFFFFFFF.
    TimeStamp stamp() {
        const std::uint64_t pts = (static_cast<std::uint64_t>(Random()) << 1) | below(2);
        switch (below(3)) {
        case 0: return NoPts{};
        case 1: return Pts{pts};
        default: return PtsDts{pts, pts - 3003};
        }
    }

    // The choices are independent, so one packet can combine stuffing, an extension and false
    // lengths. An extension may also carry neither of its two fields, which happens for one in
    // four of them.
    PesOptions options() {
        PesOptions o;
        if (below(4) == 0) o.Stuffing = static_cast<std::size_t>(below(6));
        if (below(5) == 0) {
            PesExtension ext;
            if (below(2)) ext.Pstd = PstdBuffer{true, static_cast<std::uint16_t>(below(8192))};
            if (below(2)) ext.StreamIdExtension = pick({0x55, 0x56, 0x57, 0xD5});
            o.Extension = ext;
        }
        // These two replace the lengths that would fit the contents, so a header or packet can
        // claim to end early or to run on past its real end.
        if (below(12) == 0) o.HeaderDataLength = static_cast<std::uint8_t>(below(24));
        if (below(16) == 0) o.PacketLength = static_cast<std::uint16_t>(below(40));
        return o;
    }

    // Eleven equally likely draws; privateAudio has two of them, so it comes up twice as often as
    // any other kind.
    void packet(PsBuilder& b) {
        switch (below(11)) {
        case 0: b.packHeader(); break;
        case 1: b.pes(pick({0xE0, 0xE1, 0xE2, 0xE3, 0xE5}), payload(), stamp(), options()); break;
        case 2: {
            PesOptions o = options();
            b.vc1(pick({0x55, 0x56, 0x60}), payload(), stamp(), o);
            break;
        }
        case 3:
        case 4: {
            const std::uint8_t id = pick({0x80, 0x83, 0x88, 0x8B, 0xC0, 0xC9, 0xA0, 0xA3, 0xA9, 0xB0, 0xB5, 0xB9, 0x05, 0xF0});
            AudioHeader header;
            // The mask keeps bit 3 clear whatever is drawn: 0xFF becomes 0xF7.
            header.LpcmFormat = static_cast<std::uint8_t>(below(256) & 0xF7);
            b.privateAudio(id, payload(), stamp(), header, options());
            break;
        }
        case 5: b.subpicture(pick({0x20, 0x21, 0x25, 0x65, 0x3F, 0x7F}), payload(), stamp(), options()); break;
        case 6: b.pes(pick({0xC0, 0xC3}), payload(), stamp(), options()); break;
        case 7: b.padding(static_cast<std::size_t>(below(600))); break;
        case 8: b.privateStream2(payload()); break;
        case 9: b.privateStream1(static_cast<std::uint8_t>(below(256)), payload(), stamp(), options()); break;
        default: { // loose bytes between packets, start code prefixes among them
            Bytes loose = payload();
            // Zeroes two bytes in every seven and leaves the third as drawn, so a picture start
            // code that payload() put at the front survives. Writing i + 3 < size, not i < size -
            // 3, keeps payloads under four bytes from wrapping the unsigned size.
            for (std::size_t i = 0; i + 3 < loose.size(); i += 7) loose[i] = 0, loose[i + 1] = 0;
            b.raw(loose);
            break;
        }
        }
    }

    std::mt19937 Random;
};

// Flipped bytes, cut-out and repeated stretches: headers that lie about their lengths.
Bytes mutated(Bytes bytes, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Reads the current size at each call, so positions stay in range after the file has grown or
    // shrunk. It must not be called on an empty file, where size - 1 would wrap; both loops check
    // the size first.
    const auto at = [&] { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random); };
    for (int i = 0; i < 40 && !bytes.empty(); ++i) bytes[at()] = static_cast<std::uint8_t>(random());
    for (int i = 0; i < 4 && bytes.size() > 100; ++i) {
        // The length is cut to what is left after from: at 110 in a file of 120 bytes, a drawn 49
        // becomes 10.
        const std::size_t from = at(), length = std::min<std::size_t>(random() % 50, bytes.size() - from);
        if (i % 2) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
        else bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at()), bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    return bytes;
}

void expectSamePass(const PassResult& fast, const PassResult& steps) {
    EXPECT_EQ(fast.Lines, steps.Lines);
    EXPECT_EQ(fast.Status, steps.Status);
    EXPECT_TRUE(std::equal(std::begin(fast.State.VideoStreams), std::end(fast.State.VideoStreams), std::begin(steps.State.VideoStreams)));
    EXPECT_TRUE(std::equal(std::begin(fast.State.AudioStreams), std::end(fast.State.AudioStreams), std::begin(steps.State.AudioStreams)));
    EXPECT_TRUE(std::equal(std::begin(fast.State.SubStreams), std::end(fast.State.SubStreams), std::begin(steps.State.SubStreams)));
    EXPECT_EQ(fast.State.FrameCount[0], steps.State.FrameCount[0]);
    EXPECT_EQ(fast.State.FrameCount[1], steps.State.FrameCount[1]);
    // Fatal, because the loop indexes both lists by the first one's size. It leaves only this
    // function, so the remaining modes and seeds still run, but the outputs of this pass are not
    // compared.
    ASSERT_EQ(fast.State.Streams.size(), steps.State.Streams.size());
    for (std::size_t i = 0; i < fast.State.Streams.size(); ++i) {
        const StreamRecord &a = fast.State.Streams[i], &b = steps.State.Streams[i];
        EXPECT_EQ(a.Entry, b.Entry) << "record " << i;
        EXPECT_EQ(a.Code, b.Code) << "record " << i;
        EXPECT_EQ(a.SharesSlot, b.SharesSlot) << "record " << i;
        EXPECT_EQ(a.FirstPts, b.FirstPts) << "record " << i;
        EXPECT_EQ(a.Frames, b.Frames) << "record " << i;
        // Presence is compared on its own, since the channel check below is skipped when either
        // side has no value.
        EXPECT_EQ(a.Lpcm.has_value(), b.Lpcm.has_value()) << "record " << i;
        if (a.Lpcm && b.Lpcm) {
            EXPECT_EQ(a.Lpcm->Channels, b.Lpcm->Channels) << "record " << i;
        }
    }
    EXPECT_EQ(fast.Video, steps.Video);
    EXPECT_EQ(fast.Audio, steps.Audio);
    EXPECT_EQ(fast.Sub, steps.Sub);
}

void compareBothWays(const Bytes& file) {
    for (const PassMode mode : {PassMode::Read, PassMode::Demux}) {
        SCOPED_TRACE(mode == PassMode::Read ? "read pass" : "demux pass");
        PassSetup fast, steps;
        // The setups differ in this switch alone. fast relies on the default of PassSetup; were
        // that false too, the byte steps would be compared with themselves.
        steps.ReadWholeHeaders = false;
        expectSamePass(runPass(mode, file, fast), runPass(mode, file, steps));
    }
}

TEST(WholeHeadersAndByteSteps, AgreeOnRandomStreams) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fresh maker for each seed lets a failing seed be run again without the ones before it.
        compareBothWays(StreamMaker(seed).stream(150));
    }
}

TEST(WholeHeadersAndByteSteps, AgreeOnMutatedStreams) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The offset gives base streams from seeds 1001 to 1040, apart from those of the test
        // above. A failure traced as seed 7 comes from StreamMaker(1007) mutated with 7.
        compareBothWays(mutated(StreamMaker(1000 + seed).stream(150), seed));
    }
}

} // namespace
} // namespace korvath::test
