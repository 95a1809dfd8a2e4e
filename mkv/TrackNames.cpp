/*
 * Composes a track name from a codec name and the facts that a stream's headers give. trackNameOf
 * looks the stream's kind up in KindNames, whose row also says which helper supplies the facts,
 * then lets the Dolby header or the muxed file's ending override the codec. A helper returns empty
 * text for what it does not know, and the name then stays the codec alone.
 */
#include "TrackNames.h"

#include <cstdio>

namespace korvath::mkv {

namespace {

// What a name says after the codec.
enum class NameFacts : unsigned char {
    None,        // the codec alone
    Layout,      // the channel layout
    LpcmFormat,  // layout, sample rate and sample size
    SubtitleFile // the format it was converted to
};

// Ties a kind to its codec name and to the facts that trackNameOf adds after it.
struct KindName {
    StreamKind Kind;
    const char* Codec;
    NameFacts Facts;
};

constexpr KindName KindNames[] = {
    {StreamKind::Mpeg2Video, "MPEG-2", NameFacts::None},
    {StreamKind::H264Video, "H.264", NameFacts::None},
    {StreamKind::Vc1Video, "VC-1", NameFacts::None},
    {StreamKind::Subpicture, "VobSub", NameFacts::SubtitleFile},
    {StreamKind::ExtSubpicture, "VobSub", NameFacts::SubtitleFile},
    {StreamKind::DolbyDigital, "AC-3", NameFacts::Layout},
    {StreamKind::DolbyDigitalPlus, "E-AC-3", NameFacts::Layout},
    {StreamKind::DtsHd, "DTS", NameFacts::Layout},
    {StreamKind::Lpcm, "LPCM", NameFacts::LpcmFormat},
    {StreamKind::Mlp, "TrueHD", NameFacts::Layout},
    {StreamKind::MpegAudio, "MPEG audio", NameFacts::Layout},
};
// Compares the two sizes, so adding a kind to CodeTable stops the build until a row is added
// above.
static_assert(std::size(KindNames) == CodeTable.size(), "every kind of the code table has a name");

const KindName* kindName(StreamKind kind) {
    for (const KindName& entry : KindNames)
        if (entry.Kind == kind) return &entry;
    // With null, trackNameOf falls back to the entry's Format.
    return nullptr;
}

// 48000 gives "48 kHz", 44100 "44.1 kHz".
std::string kilohertz(int hz) {
    char text[32];
    // Whole kilohertz are printed as an integer; for others %g drops trailing zeros, so 11025
    // gives "11.025 kHz".
    if (hz % 1000 == 0) std::snprintf(text, sizeof text, "%d kHz", hz / 1000);
    else std::snprintf(text, sizeof text, "%g kHz", hz / 1000.0);
    return text;
}

std::string layoutOf(const StreamRecord& record) {
    // A Dolby header says how many of its channels are low-frequency ones.
    if (record.Dolby) return channelLayout(record.Dolby->channels(), record.Dolby->LfeOn);
    // Here only a channel count is known, so channelLayout decides on the low-frequency channel
    // itself.
    return record.Properties.Channels ? channelLayout(*record.Properties.Channels) : std::string();
}

std::string lpcmFormatOf(const StreamRecord& record) {
    // With no usable LPCM header, the general layout is used. Otherwise a rate or sample size of 0
    // is skipped: 2 channels, 48000 and 16 give "2.0 48 kHz 16 bit".
    if (!record.Lpcm || record.Lpcm->Channels <= 0) return layoutOf(record);
    std::string facts = channelLayout(record.Lpcm->Channels);
    if (record.Lpcm->SamplingRate > 0) facts += " " + kilohertz(record.Lpcm->SamplingRate);
    if (record.Lpcm->QuantisationBits > 0) facts += " " + std::to_string(record.Lpcm->QuantisationBits) + " bit";
    return facts;
}

} // namespace

std::string channelLayout(int channels, std::optional<int> lfe) {
    // The count includes the low-frequency channels, so they are subtracted from it. Six channels
    // give "5.1" by default but "6.0" when lfe is 0; five give "5.0".
    const int low = lfe.value_or(channels >= 6 ? 1 : 0);
    return std::to_string(channels - low) + "." + std::to_string(low);
}

std::string trackNameOf(const StreamRecord& record, std::string_view muxedFile) {
    // Entry is dereferenced without a test, so the record must have one.
    const KindName* entry = kindName(record.Entry->Kind);
    if (!entry) return record.Entry->Format;
    std::string name = entry->Codec;
    // A header's own word on Dolby Digital or Dolby Digital Plus counts over the sub-stream range.
    if (record.Dolby) name = record.Dolby->Plus ? "E-AC-3" : "AC-3";
    std::string facts;
    switch (entry->Facts) {
    case NameFacts::None: break;
    case NameFacts::Layout: facts = layoutOf(record); break;
    case NameFacts::LpcmFormat: facts = lpcmFormatOf(record); break;
    case NameFacts::SubtitleFile:
        // Any other ending keeps the table's "VobSub". The comparison is case-sensitive.
        if (muxedFile.ends_with(".sup")) name = "PGS";
        break;
    }
    // The blank is added only before facts, so a name never ends in one.
    return facts.empty() ? name : name + " " + facts;
}

} // namespace korvath::mkv
