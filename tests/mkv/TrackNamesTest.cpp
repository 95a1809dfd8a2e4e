// Tracks no playlist names are named by what their streams are, from the facts their headers
// gave: codec, channel layout, LPCM's rate and sample size, the format a subpicture became.
#include "TrackNames.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

// One row of the table below: the space and code find the stream's entry, the optional fields are
// what its headers gave, with nullopt for a fact not known, and Name is the expected result.
struct Facts {
    CodeSpace Space;
    std::uint8_t Code;
    std::optional<int> Channels;       // as the properties give them
    std::optional<DolbyHeader> Dolby;
    std::optional<LpcmDetails> Lpcm;
    // Matters for the subpicture rows, where s.idx gives VobSub and s.sup gives PGS.
    const char* MuxedFile;
    const char* Name;
};

// Sets just the fields the rows vary. In Dolby's headers acmod 7 is three front and two surround
// channels and acmod 2 is plain stereo; lfe 1 adds the ".1". The row's channel count includes that
// channel, so acmod 7 with lfe 1 goes with 6.
DolbyHeader dolby(bool plus, int acmod, int lfe) {
    DolbyHeader header;
    header.Plus = plus;
    header.Acmod = acmod;
    header.LfeOn = lfe;
    return header;
}

TEST(TrackNames, EachKindOfStreamIsNamedByItsFacts) {
    using enum CodeSpace;
    // The Dolby header settles what a count alone cannot: 3 channels with acmod 2 and lfe 1 are
    // 2.1. Rows without that header show 6 as 5.1 and 8 as 7.1, and DTS with no count is the bare
    // codec name. LPCM rates drop a needless decimal: 48000 gives 48 kHz, 44100 gives 44.1 kHz.
    const Facts cases[] = {
        {SubStreamId, 0xC0, 6, dolby(true, 7, 1), std::nullopt, "a.mpa", "E-AC-3 5.1"},
        {SubStreamId, 0x80, 2, dolby(false, 2, 0), std::nullopt, "a.mpa", "AC-3 2.0"},
        {SubStreamId, 0x80, 3, dolby(false, 2, 1), std::nullopt, "a.mpa", "AC-3 2.1"},
        // Dolby Digital Plus in the Dolby Digital range is named by its header.
        {SubStreamId, 0x81, 6, dolby(true, 7, 1), std::nullopt, "a.mpa", "E-AC-3 5.1"},
        {SubStreamId, 0x8A, 6, std::nullopt, std::nullopt, "a.mpa", "DTS 5.1"},
        {SubStreamId, 0x88, 8, std::nullopt, std::nullopt, "a.mpa", "DTS 7.1"},
        {SubStreamId, 0x88, std::nullopt, std::nullopt, std::nullopt, "a.mpa", "DTS"},
        {SubStreamId, 0xB0, 6, std::nullopt, std::nullopt, "a.mpa", "TrueHD 5.1"},
        {SubStreamId, 0xB1, 2, std::nullopt, std::nullopt, "a.mpa", "TrueHD 2.0"},
        {SubStreamId, 0xA0, 2, std::nullopt, LpcmDetails{16, 48000, 2}, "a.wav", "LPCM 2.0 48 kHz 16 bit"},
        {SubStreamId, 0xA1, 6, std::nullopt, LpcmDetails{24, 96000, 6}, "a.wav", "LPCM 5.1 96 kHz 24 bit"},
        {SubStreamId, 0xA1, 2, std::nullopt, LpcmDetails{20, 44100, 2}, "a.wav", "LPCM 2.0 44.1 kHz 20 bit"},
        {StreamId, 0xC0, 1, std::nullopt, std::nullopt, "a.mpa", "MPEG audio 1.0"},
        {SubStreamId, 0x20, std::nullopt, std::nullopt, std::nullopt, "s.idx", "VobSub"},
        {SubStreamId, 0x21, std::nullopt, std::nullopt, std::nullopt, "s.sup", "PGS"},
        {SubStreamId, 0x3F, std::nullopt, std::nullopt, std::nullopt, "s.sup", "PGS"},
        {StreamIdExtension, 0x55, std::nullopt, std::nullopt, std::nullopt, "v.vc1", "VC-1"},
        {StreamId, 0xE2, std::nullopt, std::nullopt, std::nullopt, "v.h264", "H.264"},
        {StreamId, 0xE0, std::nullopt, std::nullopt, std::nullopt, "v.mpv", "MPEG-2"},
    };
    for (const Facts& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new record for each row keeps one row's optional facts from reaching the next.
        StreamRecord record;
        record.Entry = findStreamCode(c.Space, c.Code);
        // A code the table does not know ends the test here, before a record with a null entry is
        // named.
        ASSERT_NE(record.Entry, nullptr);
        record.Code = c.Code;
        record.Properties.Channels = c.Channels;
        record.Dolby = c.Dolby;
        record.Lpcm = c.Lpcm;
        EXPECT_EQ(trackNameOf(record, c.MuxedFile), c.Name);
    }
}

} // namespace
} // namespace korvath::mkv
