/*
 * Carries detected streams through planning and into the types the writer is declared with.
 * asIfWritten comes first and gives each stream an output under its planned name, so the planning
 * can treat it like a written file. Once the plan exists, trackProperties joins each planned track
 * with its stream's record, and segmentOf takes over the title and chapters.
 */
#include "OnePassPlan.h"

#include "ChaptersXml.h"
#include "StreamCodes.h"

#include <charconv>
#include <stdexcept>

namespace korvath::mkv {

namespace {

using mux::StreamCoding;

// The writer's coding of a stream kind.
StreamCoding codingOf(StreamKind kind) {
    // There is no default case: a kind not listed here reaches the throw below instead of getting
    // a wrong coding.
    switch (kind) {
    case StreamKind::Mpeg2Video: return StreamCoding::Mpeg2Video;
    case StreamKind::H264Video: return StreamCoding::H264;
    case StreamKind::Vc1Video: return StreamCoding::Vc1;
    case StreamKind::Subpicture:
    case StreamKind::ExtSubpicture: return StreamCoding::VobSubSubpicture; // unless its units say 8-bit
    case StreamKind::DolbyDigital: return StreamCoding::Ac3;
    case StreamKind::DolbyDigitalPlus: return StreamCoding::Eac3;
    case StreamKind::DtsHd: return StreamCoding::Dts;
    case StreamKind::Lpcm: return StreamCoding::Lpcm;
    case StreamKind::Mlp: return StreamCoding::TrueHd;
    case StreamKind::MpegAudio: return StreamCoding::MpegAudio;
    }
    throw std::logic_error("a stream kind without a Matroska coding");
}

// 8-bit subpictures (HD DVD's) become PGS, as the demux run converts them.
bool eightBit(const StreamRecord& record) { return record.SubLayout == SubpictureLayout::EightBit; }

mux::TrackKind kindOf(TrackKind kind) {
    switch (kind) {
    case TrackKind::Video: return mux::TrackKind::Video;
    case TrackKind::Audio: return mux::TrackKind::Audio;
    case TrackKind::Subtitle: return mux::TrackKind::Subtitle;
    }
    return mux::TrackKind::Video;
}

// "24000/1001p" as the plan writes a frame rate.
std::optional<mux::Rational> frameRate(const std::optional<std::string>& rate) {
    if (!rate) return std::nullopt;
    // The denominator starts at 1, so "25p" gives 25/1, while "24000/1001p" gives 24000/1001.
    // Parsing stops at the first character that is no digit, which leaves the closing "p" unread.
    int num = 0, den = 1;
    const char* at = rate->data();
    const char* end = rate->data() + rate->size();
    at = std::from_chars(at, end, num).ptr;
    if (at != end && *at == '/') at = std::from_chars(at + 1, end, den).ptr;
    // A failed parse leaves the number as it was, so text without leading digits keeps num at 0
    // and gives no rate.
    if (num <= 0 || den <= 0) return std::nullopt;
    return mux::Rational{num, den};
}

} // namespace

// The name holds no part number, so a stream with the same space and code has the same name in
// every part; tracks are matched to streams across parts by it. Space 1 with code 32 gives "stream
// 1:32".
std::string plannedStreamName(const StreamRecord& record) {
    return "stream " + std::to_string(static_cast<int>(record.Entry->Space)) + ":" + std::to_string(record.Code);
}

RunSummary asIfWritten(RunSummary detection) {
    for (StreamSummary& stream : detection.Streams) {
        const std::string name = plannedStreamName(stream.Record);
        stream.Output = name;
        WrittenOutput written{name, 1};
        // The plan takes a subpicture track from its converted file, by its extension.
        if (stream.Record.Entry->Group == StreamGroup::Subpicture) {
            written.Converted = true;
            // The extension must agree with the coding trackProperties picks, so both depend on
            // eightBit().
            written.Files.push_back({name + (eightBit(stream.Record) ? ".sup" : ".idx"), 1});
        }
        detection.Outputs.push_back(std::move(written));
    }
    return detection;
}

mux::TrackProperties trackProperties(const MuxTrack& track, const StreamSummary& stream) {
    mux::TrackProperties p;
    const StreamRecord& record = stream.Record;
    p.Kind = kindOf(track.Kind);
    // The layout is asked first, since codingOf() sees only the kind and would call 8-bit
    // subpictures VobSub.
    p.Coding = eightBit(record) ? StreamCoding::PgsSubpicture : codingOf(record.Entry->Kind);
    p.Name = track.Name;
    p.Language = track.Language;
    p.Flags = track.Flags;
    p.Default = track.Default;
    p.DefaultDuration = frameRate(track.DefaultDuration);
    if (const auto& aspect = record.Properties.Aspect)
        p.Aspect = mux::Rational{static_cast<int>(aspect->Num), static_cast<int>(aspect->Den)};
    // Zero stands for a value the detection did not find, here and in the three lines below.
    p.Width = record.Properties.Width.value_or(0);
    p.Height = record.Properties.Height.value_or(0);
    p.SampleRate = record.Properties.SampleRate.value_or(0);
    p.Channels = record.Properties.Channels.value_or(0);
    // The LPCM header's values replace the general ones, so this has to follow them. Bits is set
    // for LPCM alone.
    if (record.Lpcm) {
        p.SampleRate = record.Lpcm->SamplingRate;
        p.Channels = record.Lpcm->Channels;
        p.Bits = record.Lpcm->QuantisationBits;
    }
    p.SubStream = record.Slot;
    return p;
}

mux::SegmentInfo segmentOf(const MuxPlan& plan) {
    mux::SegmentInfo segment;
    segment.Title = plan.Title;
    // chapterName() is given the whole list and an index, not the single chapter.
    for (std::size_t i = 0; i < plan.Chapters.size(); ++i)
        segment.Chapters.push_back({Ticks::fromMs(plan.Chapters[i].StartMs), chapterName(plan.Chapters, i)});
    segment.ChapterLanguage = chapterLanguage(plan.Tracks);
    return segment;
}

} // namespace korvath::mkv
