// What each packet is, what the read pass reports about it and what the demux pass writes.

#include "PassRunner.h"
#include "PsBuilder.h"
#include "SpuBuilder.h"

#include <gtest/gtest.h>
#include <optional>

namespace korvath::test {
namespace {

// Builds the ten bytes expected before a subpicture unit: 0x53 0x50, the time stamp with its low
// byte first, then four zeros. A pts of 0x123 gives 53 50 23 01 00 00 00 00 00 00.
Bytes spHeader(std::uint32_t pts) {
    return {0x53, 0x50, static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
            static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24), 0, 0, 0, 0};
}

// What one private stream 1 sub_stream_id should be, written down from the format.
struct Expected {
    std::string Sight;        // first-sight line, empty when the id is not taken
    bool PtsLine = false;     // "   PTS = " follows in the read pass
    StreamGroup Group = StreamGroup::Audio;
    int Slot = -1;
    std::size_t HeaderBytes = 0; // bytes after the sub_stream_id that are not written
};

// Picks the expectation by range, with the slot as the distance from the start of the range: 0xA3
// is LPCM in slot 3 with 6 header bytes. An id in none of the ranges, such as 0x90, gets the
// defaults: no line and slot -1, which matches no output.
Expected expectedFor(int id) {
    const auto audio = [](const char* name, int slot, std::size_t header) {
        return Expected{std::string(name) + " audio stream " + std::to_string(slot) + " found!", true,
                        StreamGroup::Audio, slot, header};
    };
    if (id >= 0x20 && id <= 0x3F)
        return {"Subpicture stream " + std::to_string(id - 0x20) + " found!", true, StreamGroup::Subpicture, id - 0x20, 0};
    // Extended subpictures share slot numbers with the plain ones, 0x25 and 0x65 both giving 5,
    // but expect no PTS line.
    if (id >= 0x60 && id <= 0x7F)
        return {"Extended subpicture stream " + std::to_string(id - 0x60) + " found!", false, StreamGroup::Subpicture,
                id - 0x60, 0};
    if (id >= 0x80 && id <= 0x87) return audio("DD", id - 0x80, 3);
    if (id >= 0x88 && id <= 0x8F) return audio("DTS HD", id - 0x88, 3);
    if (id >= 0xA0 && id <= 0xA7) return audio("LPCM", id - 0xA0, 6);
    if (id >= 0xB0 && id <= 0xB7) return audio("MLP", id - 0xB0, 4);
    if (id >= 0xC0 && id <= 0xCF) return audio("DD+", id - 0xC0, 3);
    return {};
}

TEST(SubStreamIds, EveryIdHasItsKindSlotLineAndPayload) {
    for (int id = 0; id < 256; ++id) {
        const Expected expected = expectedFor(id);
        const Bytes body = payloadOf(40, static_cast<std::uint8_t>(id)); // everything after the sub_stream_id
        const Bytes file = PsBuilder().privateStream1(static_cast<std::uint8_t>(id), body, Pts{0x1234}).bytes();
        const std::string where = "sub_stream_id " + std::to_string(id);

        std::vector<std::string> lines;
        if (!expected.Sight.empty()) lines.push_back(expected.Sight);
        if (expected.PtsLine) lines.push_back("   PTS = 00001234");
        EXPECT_EQ(runPass(PassMode::Read, file).Lines, lines) << where;

        const PassResult demuxed = runPass(PassMode::Demux, file);
        Bytes written;
        // The subpicture ranges hold 32 ids each but there are 16 outputs: 0x35 is slot 21, which
        // the read pass reports while nothing is written for it.
        if (expected.Slot >= 0 && expected.Slot < 16) {
            // For 0xA3 the first 6 of the 40 body bytes are dropped and 34 are expected in the
            // output.
            written = Bytes(body.begin() + static_cast<std::ptrdiff_t>(expected.HeaderBytes), body.end());
            if (expected.Group == StreamGroup::Subpicture) written = join({spHeader(0x1234), written});
        }
        // Checks both groups in each slot, so bytes that reach a wrong output fail as well as
        // bytes that are missing.
        for (int slot = 0; slot < 16; ++slot) {
            const bool mine = slot == expected.Slot;
            EXPECT_EQ(demuxed.Audio[slot], mine && expected.Group == StreamGroup::Audio ? written : Bytes{}) << where;
            EXPECT_EQ(demuxed.Sub[slot], mine && expected.Group == StreamGroup::Subpicture ? written : Bytes{}) << where;
        }
    }
}

// Units as a disc carries them: the first 30 bytes of a DVD unit and its rest, then another.
struct TwoUnits {
    Bytes A = buildSubpictureUnit(SpuBitmap::pattern(20, 6));
    Bytes B = buildSubpictureUnit(SpuBitmap::pattern(12, 4));
    Bytes head() const { return Bytes(A.begin(), A.begin() + 30); }
    Bytes rest() const { return Bytes(A.begin() + 30, A.end()); }
};

TEST(Subpictures, RecordHeaderBeforeEachUnitOnly) {
    const TwoUnits u;
    PsBuilder b;
    b.subpicture(0x20, u.head(), Pts{0x123});
    b.subpicture(0x20, u.rest()); // the rest of the unit, no PTS of its own
    b.subpicture(0x20, u.B, Pts{0x1A2B3C4D});
    const PassResult result = runPass(PassMode::Demux, b.bytes());
    EXPECT_EQ(result.Sub[0], join({spHeader(0x123), u.A, spHeader(0x1A2B3C4D), u.B}));
    EXPECT_EQ(Bytes(result.Sub[0].begin(), result.Sub[0].begin() + 10),
              (Bytes{0x53, 0x50, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// A time stamp of 0 is a time stamp: the unit it starts gets its record header.
TEST(Subpictures, UnitAtPtsZeroHasItsRecordHeader) {
    const TwoUnits u;
    PsBuilder b;
    b.subpicture(0x20, u.A, Pts{0});
    b.subpicture(0x20, u.B, Pts{0x100000000}); // 0 in the low 32 bits too
    EXPECT_EQ(runPass(PassMode::Demux, b.bytes()).Sub[0], join({spHeader(0), u.A, spHeader(0), u.B}));
}

// A packet's PTS goes to the first unit that begins in it, found by the units' own sizes: a
// unit stays whole whatever its packets carry, and one that begins without a PTS of its own gets
// no header (the reader gives it the time after the unit before).
TEST(Subpictures, RecordHeaderWhereAUnitBegins) {
    const TwoUnits u;
    const Bytes tail = join({u.rest(), u.B});
    const Bytes damaged = {0x00, 0x01, 0x55, 0x66}; // a size of 1: no unit, boundaries unknown
    const Bytes noUnit = {0x01, 0x00, 0x20, 0x00};  // 256 bytes, its control sequence at 8192
    struct Packet {
        Bytes Data;
        std::optional<std::uint32_t> Time;
    };
    struct Case {
        const char* Name;
        std::vector<Packet> Packets;
        Bytes Records;
    } cases[] = {
        {"a unit in two packets that each carry a PTS", {{u.head(), 0x1000}, {u.rest(), 0x1800}, {u.B, 0x2000}},
         join({spHeader(0x1000), u.A, spHeader(0x2000), u.B})},
        {"a unit in a packet without a PTS", {{u.A, 0x1000}, {u.B, {}}}, join({spHeader(0x1000), u.A, u.B})},
        {"a packet that ends one unit and begins the next", {{u.head(), 0x1000}, {tail, 0x3000}},
         join({spHeader(0x1000), u.A, spHeader(0x3000), u.B})},
        {"a packet that ends one unit and begins the next, without a PTS", {{u.head(), 0x1000}, {tail, {}}},
         join({spHeader(0x1000), u.A, u.B})},
        {"a size that cannot be: the next packet with a PTS begins a unit",
         {{damaged, 0x1000}, {u.A, {}}, {u.B, 0x2000}}, join({spHeader(0x1000), damaged, u.A, spHeader(0x2000), u.B})},
        {"a control sequence outside the unit: the same", {{noUnit, 0x1000}, {u.A, {}}, {u.B, 0x2000}},
         join({spHeader(0x1000), noUnit, u.A, spHeader(0x2000), u.B})},
    };
    for (const Case& c : cases) {
        PsBuilder b;
        for (const Packet& p : c.Packets)
            b.subpicture(0x20, p.Data, p.Time ? TimeStamp{Pts{*p.Time}} : TimeStamp{NoPts{}});
        EXPECT_EQ(runPass(PassMode::Demux, b.bytes()).Sub[0], c.Records) << c.Name;
    }
}

// Another packet's PTS must never reach a subpicture record or an audio report.
TEST(PendingPts, OnlyEverHoldsThePtsOfThePacketBeingRead) {
    const Bytes first = payloadOf(30, 1), second = payloadOf(20, 2), audio = payloadOf(16, 3);
    PsBuilder b;
    b.subpicture(0x21, first, Pts{0x500});
    b.pes(0xE0, payloadOf(10, 4), Pts{0x9999});      // video with a PTS alone
    b.subpicture(0x21, second);                       // continues the unit: no record header
    b.privateAudio(0x82, audio);                      // audio packet without PTS
    const Bytes file = b.bytes();

    // If 0x9999 were still pending, a second record header would stand between first and second.
    EXPECT_EQ(runPass(PassMode::Demux, file).Sub[1], join({spHeader(0x500), first, second}));
    const PassResult read = runPass(PassMode::Read, file);
    // Video with a PTS but no DTS reports zero here, not 0x9999. The audio packet without a time
    // stamp reports zero too, not a value left by an earlier packet.
    const std::vector<std::string> expected = {"Subpicture stream 1 found!", "   PTS = 00000500",
                                               "MPEG-2 video stream 0 found!", "   PTS = 00000000",
                                               "DD audio stream 2 found!", "   PTS = 00000000"};
    EXPECT_EQ(read.Lines, expected);
}

// Each audio stream's report shows its own first time stamp, also when other streams were
// registered between its first packet and its first payload.
TEST(PendingPts, AudioReportShowsTheStreamsOwnFirstPts) {
    PesOptions noPayload;
    // Comes to 12: three flag bytes, five PTS bytes, then the sub_stream_id with the 3 header
    // bytes of a DD stream. The packet ends there, so the stream is seen before it has payload.
    noPayload.PacketLength = 3 + 5 + 4; // flags, PTS and the sub-stream header only
    PsBuilder b;
    b.privateAudio(0x81, {}, Pts{0x1111}, {}, noPayload);
    b.privateAudio(0x82, payloadOf(8, 1), Pts{0x2222});
    b.privateAudio(0x81, payloadOf(8, 2), Pts{0x3333});
    // The PTS line waits for the first payload. Stream 1 is seen first but gets its line from the
    // third packet, with the 0x1111 of its first packet and not the 0x3333 that arrives with the
    // payload.
    const std::vector<std::string> expected = {"DD audio stream 1 found!", "DD audio stream 2 found!",
                                               "   PTS = 00002222", "   PTS = 00001111"};
    EXPECT_EQ(runPass(PassMode::Read, b.bytes()).Lines, expected);
}

// On a DVD, AC-3 0x80, DTS 0x88, LPCM 0xA0 and MPEG audio 0xC0 all fall in audio slot 0: the
// slot's output belongs to the first; each of the others goes to an output of its own.
TEST(SharedSlots, EachStreamOfASlotIsWrittenToItsOwnOutput) {
    const Bytes ac3 = payloadOf(50, 1);
    PsBuilder b;
    b.privateAudio(0x80, ac3, Pts{0x100});
    b.privateAudio(0x88, payloadOf(50, 2), Pts{0x200});
    b.privateAudio(0xA0, payloadOf(50, 3), Pts{0x300});
    b.pes(0xC0, payloadOf(50, 4), Pts{0x400});
    b.privateAudio(0x88, payloadOf(50, 5));
    b.pes(0xC0, payloadOf(50, 6));
    b.privateAudio(0x80, ac3);
    const Bytes file = b.bytes();

    const std::vector<std::string> expected = {
        "DD audio stream 0 found!",     "   PTS = 00000100",
        "DTS HD audio stream 0 found!", "   Shares its slot with an earlier stream: written to its own file",
        "LPCM audio stream 0 found!",   "   Shares its slot with an earlier stream: written to its own file",
        "MPEG audio stream 0 found!",   "   Shares its slot with an earlier stream: written to its own file",
    };
    const PassResult read = runPass(PassMode::Read, file);
    EXPECT_EQ(read.Lines, expected);
    EXPECT_EQ(read.State.AudioStreams[0], (StreamKey{CodeSpace::SubStreamId, 0x80}));
    ASSERT_EQ(read.State.Streams.size(), 4u);
    EXPECT_FALSE(read.State.Streams[0].SharesSlot);
    EXPECT_TRUE(read.State.Streams[1].SharesSlot);
    EXPECT_EQ(read.State.Streams[1].FirstPts, Pts32(0x200)); // its own time stamp, for a muxer's delay
    EXPECT_EQ(read.State.Streams[3].Entry->Kind, StreamKind::MpegAudio);

    EXPECT_EQ(runPass(PassMode::Demux, file).Audio[0], join({ac3, ac3}));

    PassSetup setup;
    setup.OwnOutputs = {{CodeSpace::SubStreamId, 0x88}, {CodeSpace::StreamId, 0xC0}};
    const PassResult demux = runPass(PassMode::Demux, file, setup);
    EXPECT_EQ(demux.Audio[0], join({ac3, ac3}));
    EXPECT_EQ(demux.Own[0].second, join({payloadOf(50, 2), payloadOf(50, 5)}));
    EXPECT_EQ(demux.Own[1].second, join({payloadOf(50, 4), payloadOf(50, 6)}));
    // An unticked slot writes none of its streams.
    setup.Boxes.Audio[0] = false;
    const PassResult unticked = runPass(PassMode::Demux, file, setup);
    EXPECT_TRUE(unticked.Own[0].second.empty());
    EXPECT_TRUE(unticked.Own[1].second.empty());
}

TEST(SharedSlots, OnlyTheOwnersFramesAreCounted) {
    // Two picture start codes per packet over two packets give the 4 expected below. The three
    // 0x0D codes of the VC-1 packet would make it 7.
    const Bytes mpeg2Pictures = {0, 0, 1, 0, 9, 0, 0, 1, 0, 9};
    const Bytes vc1Frames = {0, 0, 1, 0x0D, 9, 0, 0, 1, 0x0D, 0, 0, 1, 0x0D};
    PsBuilder b;
    b.pes(0xE0, mpeg2Pictures, PtsDts{3000, 0});
    b.vc1(0x55, vc1Frames, PtsDts{6000, 3000}); // VC-1 in the slot MPEG-2 took first
    b.pes(0xE0, mpeg2Pictures);
    const PassResult read = runPass(PassMode::Read, b.bytes());
    EXPECT_EQ(read.State.FrameCount[0], 4);
    EXPECT_EQ(read.Lines[2], "VC-1 video stream 0 found!");
    EXPECT_EQ(read.Lines[3], "   Shares its slot with an earlier stream: written to its own file");
    PassSetup setup;
    setup.OwnOutputs = {{CodeSpace::StreamIdExtension, 0x55}};
    const PassResult demux = runPass(PassMode::Demux, b.bytes(), setup);
    EXPECT_EQ(demux.Video[0], join({mpeg2Pictures, mpeg2Pictures}));
    EXPECT_EQ(demux.Own[0].second, vc1Frames);
    EXPECT_EQ(demux.State.FrameCount[0], 4);
}

struct FrameCase {
    const char* Name;
    Bytes File;
    // The expected video slot; the other one, 1 - Slot, must count nothing.
    int Slot;
    int Frames;
};

TEST(FrameCounting, EachVideoKindCountsItsOwnStartCode) {
    // One payload serves three kinds: 00 00 01 is followed by 00 three times, by 09 once and by 0D
    // once, so MPEG-2 finds 3 and the other two find 1 each. The last code ends on the last byte,
    // so it must count with nothing after it.
    const Bytes pictures = {0, 0, 1, 0, 1, 2, 0, 0, 1, 0, 0, 0, 1, 9, 0, 0, 1, 0x0D, 0, 0, 1, 0};
    const FrameCase cases[] = {
        {"MPEG-2", PsBuilder().pes(0xE1, pictures, PtsDts{1, 0}).bytes(), 1, 3},
        {"H.264", PsBuilder().pes(0xE2, pictures, PtsDts{1, 0}).bytes(), 0, 1},
        {"VC-1", PsBuilder().vc1(0x56, pictures, PtsDts{1, 0}).bytes(), 1, 1},
    };
    for (const FrameCase& c : cases) {
        const PassResult result = runPass(PassMode::Read, c.File);
        EXPECT_EQ(result.State.FrameCount[c.Slot], c.Frames) << c.Name;
        EXPECT_EQ(result.State.FrameCount[1 - c.Slot], 0) << c.Name;
    }
}

TEST(FrameCounting, DemuxPassCountsTickedVideoSlotsOnly) {
    const Bytes frames = {0, 0, 1, 0x0D, 0, 0, 1, 0x0D};
    PsBuilder b;
    b.vc1(0x55, frames, PtsDts{1, 0});
    b.vc1(0x56, frames, PtsDts{1, 0});
    PassSetup setup;
    setup.Boxes = TickedBoxes{};
    setup.Boxes.Video[1] = true;
    const PassResult result = runPass(PassMode::Demux, b.bytes(), setup);
    EXPECT_EQ(result.State.FrameCount[0], 0);
    EXPECT_EQ(result.State.FrameCount[1], 2);
    EXPECT_EQ(result.Video[0], Bytes{});
    EXPECT_EQ(result.Video[1], frames);
}

TEST(VideoPackets, ExtendedIdWithoutExtensionBelongsToThePreviousVideoStream) {
    PesOptions noExtension;
    const Bytes first = payloadOf(20, 1), second = payloadOf(20, 2), lost = payloadOf(20, 3);
    PsBuilder b;
    b.pes(0xFD, lost, PtsDts{1, 0}, noExtension); // no stream named yet: passed over
    b.vc1(0x56, first, PtsDts{3000, 0});
    b.pes(0xFD, second, NoPts{}, noExtension);
    b.vc1(0x57, lost, PtsDts{6000, 3000});        // an extension that is not taken
    const PassResult result = runPass(PassMode::Demux, b.bytes());
    // Both packets that must be dropped carry lost, so it may show up in neither output. The
    // packet with second names no stream and follows 0x56 into slot 1.
    EXPECT_EQ(result.Video[1], join({first, second}));
    EXPECT_EQ(result.Video[0], Bytes{});
}

TEST(StreamRecords, KeepFirstPtsLpcmFormatAndFrames) {
    AudioHeader lpcm;
    lpcm.LpcmFormat = lpcmFormatByte(24, 96000, 6);
    PsBuilder b;
    b.privateAudio(0xA4, payloadOf(40, 1), NoPts{}, lpcm);     // first packet without a PTS
    b.privateAudio(0xA4, payloadOf(40, 2), Pts{0x1C0DE}, lpcm);
    b.vc1(0x55, {0, 0, 1, 0x0D}, PtsDts{0x100000ABC, 0x1000});
    const PassResult result = runPass(PassMode::Read, b.bytes());
    ASSERT_EQ(result.State.Streams.size(), 2u);
    const StreamRecord& audio = result.State.Streams[0];
    EXPECT_EQ(audio.FirstPts, Pts32(0x1C0DE));
    ASSERT_TRUE(audio.Lpcm);
    EXPECT_EQ(audio.Lpcm->QuantisationBits, 24);
    EXPECT_EQ(audio.Lpcm->SamplingRate, 96000);
    EXPECT_EQ(audio.Lpcm->Channels, 6);
    const StreamRecord& video = result.State.Streams[1];
    EXPECT_EQ(video.FirstPts, Pts32(0xABC));
    EXPECT_EQ(video.Frames, 1u);
    EXPECT_EQ(video.Slot, 0);
}

TEST(DetailedInfo, OffLeavesOnlyFirstSightLines) {
    PassSetup setup;
    // With details on, the DD+ and subpicture sight lines would each be followed by a PTS line, as
    // expectedFor lists them.
    setup.Options.Details = false;
    PsBuilder b;
    b.vc1(0x55, {0, 0, 1, 0x0F, 0xC4}, PtsDts{1, 0});
    b.privateAudio(0xC0, payloadOf(10, 1), Pts{2});
    b.subpicture(0x20, payloadOf(10, 1), Pts{3});
    const std::vector<std::string> expected = {"VC-1 video stream 0 found!", "DD+ audio stream 0 found!",
                                               "Subpicture stream 0 found!"};
    EXPECT_EQ(runPass(PassMode::Read, b.bytes(), setup).Lines, expected);
}

TEST(DemuxPass, LogsOnlyTheSubpicturePtsLine) {
    PsBuilder b;
    b.vc1(0x55, payloadOf(10, 1), PtsDts{1, 0});
    b.privateAudio(0xC0, payloadOf(10, 1), Pts{2});
    b.subpicture(0x20, payloadOf(10, 1), Pts{0xABC});
    b.subpicture(0x65, payloadOf(10, 1), Pts{0xDEF});
    // This pass has no first-sight lines. Of the four time stamps just that of 0x20 is logged;
    // extended subpicture 0x65 stays silent, though its record header is still written.
    const std::vector<std::string> expected = {"   PTS = 00000ABC"};
    EXPECT_EQ(runPass(PassMode::Demux, b.bytes()).Lines, expected);
}

} // namespace
} // namespace korvath::test

namespace korvath::test {
namespace {

// Video packets come in decoding order: a B-picture's time stamp may lie before the first one's.
TEST(TimeStamps, SpanRunsFromTheEarliestToTheLatest) {
    PsBuilder b;
    const Bytes payload = payloadOf(100, 7);
    b.pes(0xE0, payload, PtsDts{9000, 6000});
    b.pes(0xE0, payload, PtsDts{3000, 7500});
    b.pes(0xE0, payload, PtsDts{18000, 9000});
    b.pes(0xE0, payload); // no time stamp: changes nothing
    b.privateAudio(0x80, payload, Pts{0xFFFFF000u});
    b.privateAudio(0x80, payload, Pts{0x00000800u}); // the 32-bit count wrapped
    b.privateAudio(0x81, payload);                   // never a time stamp
    const PassResult result = runPass(PassMode::Read, b.bytes());
    const StreamRecord* video = result.State.find(CodeSpace::StreamId, 0xE0);
    const StreamRecord* audio = result.State.find(CodeSpace::SubStreamId, 0x80);
    const StreamRecord* silent = result.State.find(CodeSpace::SubStreamId, 0x81);
    ASSERT_TRUE(video && audio && silent);
    // 15000 ticks of the 90 kHz clock, a sixth of a second. Subtracting the first packet's stamp
    // from the last one's would give 9000.
    EXPECT_EQ(video->ptsSpanSeconds(), (18000 - 3000) / 90000.0);
    // From 0xFFFFF000 it is 0x1000 ticks to the wrap and 0x800 beyond it, 0x1800 together, about
    // 0.07 seconds. Without regard to the wrap the span would come to some 13 hours.
    EXPECT_EQ(audio->ptsSpanSeconds(), 0x1800 / 90000.0);
    // Having no time stamp is told apart from a span of zero.
    EXPECT_EQ(silent->ptsSpanSeconds(), std::nullopt);
}

// The header a stream's properties come from may be cut by the end of its first packet.
TEST(Properties, HeaderSplitOverTwoPacketsIsRead) {
    const Bytes header{0x00, 0x00, 0x01, 0xB3, 0x2D, 0x02, 0x40, 0x23, 0x24, 0x9F, 0x23, 0x80, // 720x576, 4:3, 25
                       0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00,             // progressive
                       0x00, 0x00, 0x01, 0xB8};
    // Cuts run from 1 to 25 of the 26 bytes, so both packets have payload and the cut also falls
    // inside each start code.
    for (std::size_t cut = 1; cut < header.size(); ++cut) {
        PsBuilder b;
        b.pes(0xE0, Bytes(header.begin(), header.begin() + static_cast<long>(cut)), PtsDts{3600, 0});
        b.pes(0xE0, Bytes(header.begin() + static_cast<long>(cut), header.end()));
        // Both passes must collect the properties themselves, since runPass makes a fresh engine
        // for each.
        for (const PassMode mode : {PassMode::Read, PassMode::Demux}) {
            const PassResult result = runPass(mode, b.bytes());
            const StreamRecord* video = result.State.find(CodeSpace::StreamId, 0xE0);
            ASSERT_NE(video, nullptr);
            const StreamProperties& p = video->Properties;
            EXPECT_EQ(p.Width, 720) << "cut at " << cut;
            EXPECT_EQ(p.Height, 576) << "cut at " << cut;
            EXPECT_EQ(p.Aspect, (Ratio{4, 3})) << "cut at " << cut;
            EXPECT_EQ(p.FrameRate, (Ratio{25, 1})) << "cut at " << cut;
            EXPECT_EQ(p.Interlaced, false) << "cut at " << cut;
        }
    }
}

} // namespace
} // namespace korvath::test
