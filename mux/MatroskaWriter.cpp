/*
 * Cuts each track's payload into frames, times them on the title's time line and muxes them into
 * one Matroska file. A chunk goes through its track's FrameSource into Cut, through take() to the
 * time line, and through handOn() either into Held or, once the header is written, to mux(), which
 * queues packets on a MuxThread. The header waits because codec parameters come partly from the
 * frames; writing it fixes Lead, the shift from title time to file time. Only finish() completes
 * the file: it flushes the sources and the time line, drains the thread, then writes chapters and
 * trailer.
 */
#include "MatroskaWriter.h"

#include "AvioFile.h"
#include "CodecTable.h"
#include "ExtradataFinder.h"
#include "FileError.h"
#include "FrameBuffers.h"
#include "FrameCutter.h"
#include "LanguageCodes.h"
#include "LpcmFrames.h"
#include "MatroskaPatch.h"
#include "MuxThread.h"
#include "SubpictureFrames.h"
#include "Version.h"
#include "VobSubWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <mutex>
#include <utility>

namespace korvath::mux {

namespace {

// One tick as a libav time base, so tick counts go to av_rescale_q and to the chapters
// unconverted.
constexpr AVRational Clock{1, static_cast<int>(TicksPerSecond)};

std::string avText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// These bits reach the file as they are, since writeHeader() sets default_mode to passthrough.
int dispositionOf(const TrackProperties& track) {
    int disposition = track.Default ? AV_DISPOSITION_DEFAULT : 0;
    if (track.Flags.Forced) disposition |= AV_DISPOSITION_FORCED;
    if (track.Flags.Commentary) disposition |= AV_DISPOSITION_COMMENT;
    if (track.Flags.HearingImpaired) disposition |= AV_DISPOSITION_HEARING_IMPAIRED;
    if (track.Flags.Original) disposition |= AV_DISPOSITION_ORIGINAL;
    return disposition;
}

// One frame timed on the title's time line.
using TimedFrame = PlacedFrame;

} // namespace

// The state shared by the stages from payload to packet. Context and Packet are raw libav
// allocations that ~MatroskaWriter frees itself, before the other members go.
struct MatroskaWriter::State {
    struct Track {
        TrackProperties Properties;
        const CodecEntry* Codec = nullptr;
        std::unique_ptr<FrameSource> Source;
        FrameCutter* Cutter = nullptr; // Source, when a parser frames it
        // Source again, for an LPCM track, else null. Like Cutter it points to the heap object, so
        // it stays good when the Track is moved into Tracks.
        LpcmFrames* Lpcm = nullptr;
        ExtradataFinder Extradata;
        AVStream* Stream = nullptr;
        // In file time, Lead included; empty until the track's first frame is muxed.
        std::optional<Ticks> LastDts;
        std::uint64_t Frames = 0;  // written
        std::uint64_t Dropped = 0; // by the muxer: before the file's start, or decoded before the frame before
        std::string Label; // "track 2 (E-AC-3)"
    };

    std::string Path;
    SegmentInfo Segment;
    std::vector<Track> Tracks;
    AVFormatContext* Context = nullptr;
    FrameBuffers Buffers; // outlives the context, whose packets hold them
    std::unique_ptr<AvioFile> File; // the context's pb, once the header is written
    std::unique_ptr<MuxThread> Muxing; // from the header to the trailer
    std::uint64_t ExpectedBytes = 0; // the room to reserve, from the start of the file
    std::optional<TitleTimeLine> Line;
    std::vector<TimedFrame> Placed;     // reused: what the time line hands on
    std::vector<TimedFrame> Held;       // before the header
    Ticks HeldFirst, HeldLast;          // the earliest and latest of them
    bool HeaderWritten = false;
    bool Finished = false;
    Ticks Lead;   // the file's time of the title's 0
    Ticks End;    // the latest frame end written, on the title's time line
    // The file offset just before the trailer, where setChapterLanguage() is told to start.
    std::int64_t TrailerFrom = 0;
    std::vector<MuxFrame> Cut; // reused
    AVPacket* Packet = nullptr; // reused: blank between frames

    [[noreturn]] void fail(const std::string& why) const { throw MuxError(Path + ": " + why); }
    // A failed write stands for the file's own reason (the muxer's is only "I/O error").
    void check(int result, const std::string& doing) const {
        // File is null until writeHeader() creates it, so an earlier failure is told in libav's
        // own words.
        const std::string written = File ? File->failure() : std::string();
        if (result < 0) fail(doing + ": " + (written.empty() ? avText(result) : written));
    }

    void take(std::size_t track, MuxFrame frame);
    void handOn(bool all);
    void hold(TimedFrame frame);
    bool ready(const Track& track) const;
    void writeHeader();
    void setParameters(Track& track);
    void mux(TimedFrame& frame);
    void addChapters();
};

// The order of tracks fixes the index that write() and tally() take; messages count from 1, so
// index 0 is "track 1".
MatroskaWriter::MatroskaWriter(std::string path, std::vector<TrackProperties> tracks, SegmentInfo segment)
    : S(std::make_unique<State>()) {
    // libav's own messages would go to stderr past the program's: what fails comes back as MuxError.
    static std::once_flag quiet;
    // The log level is global to the process, so it is set once, however many writers are made.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    S->Path = std::move(path);
    S->Segment = std::move(segment);
    if (tracks.empty()) S->fail("no tracks to write");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        State::Track track;
        track.Properties = std::move(tracks[i]);
        const TrackProperties& p = track.Properties;
        track.Codec = &codecEntry(p.Coding);
        track.Label = "track " + std::to_string(i + 1) + " (" + codingName(p.Coding) + ")";
        if (p.Coding == StreamCoding::Lpcm) {
            // LpcmFrames is built from these three values before a byte of payload is seen, so
            // they have to be declared.
            if (p.SampleRate <= 0 || p.Channels < 1 || p.Channels > 8 || (p.Bits != 16 && p.Bits != 20 && p.Bits != 24))
                S->fail(track.Label + ": LPCM needs its sample rate, 1 to 8 channels and 16, 20 or 24 bits");
            auto lpcm = std::make_unique<LpcmFrames>(p.Bits, p.Channels, p.SampleRate);
            // Taken before the move below empties lpcm.
            track.Lpcm = lpcm.get();
            track.Source = std::move(lpcm);
        } else if (p.Coding == StreamCoding::PgsSubpicture || p.Coding == StreamCoding::VobSubSubpicture) {
            track.Source = std::make_unique<SubpictureFrames>(
                p.Coding == StreamCoding::PgsSubpicture ? SubpictureLayout::EightBit : SubpictureLayout::TwoBit);
        } else {
            try {
                auto cutter = std::make_unique<FrameCutter>(track.Codec->Codec, p.DefaultDuration);
                track.Cutter = cutter.get();
                track.Source = std::move(cutter);
            } catch (const std::runtime_error& error) {
                // Gives the caller a MuxError with path and track instead of the cutter's bare
                // runtime_error.
                S->fail(track.Label + ": " + error.what());
            }
        }
        // The other codecs' private data does not come from the frames, and ready() does not wait
        // for it.
        if (track.Codec->Private == CodecPrivate::FromStream) track.Extradata.start(track.Codec->Codec);
        S->Tracks.push_back(std::move(track));
    }
    // The time line gets the kinds in track order, because take() and placement() address its
    // tracks by the same index.
    std::vector<TrackKind> kinds;
    for (const State::Track& track : S->Tracks) kinds.push_back(track.Properties.Kind);
    S->Line.emplace(kinds);
    // Last on purpose: if the constructor throws, the destructor does not run, so a raw context
    // made earlier would leak on a later failure.
    S->check(avformat_alloc_output_context2(&S->Context, nullptr, "matroska", S->Path.c_str()), "making the muxer");
}

// The thread goes first, as it may still be writing to the context; packets still queued are
// dropped. No trailer is written here. pb is cleared because File owns it and closes it when State
// is destroyed.
MatroskaWriter::~MatroskaWriter() {
    S->Muxing.reset();
    av_packet_free(&S->Packet);
    if (!S->Context) return;
    S->Context->pb = nullptr; // File's
    avformat_free_context(S->Context);
}

// Dropped adds the frames mux() refused to those the time line left out: 3 and 2 give 5. Frames
// counts packets queued, so it can run ahead of what the thread has written. An index out of range
// throws std::out_of_range.
TrackTally MatroskaWriter::tally(std::size_t track) const {
    const State::Track& t = S->Tracks.at(track);
    const TrackPlacement& placed = S->Line->placement(track);
    return {t.Frames, t.Dropped + placed.LeftOut, placed.First, placed.FirstPart};
}

const std::vector<TimeLineEvent>& MatroskaWriter::timeLineEvents() const { return S->Line->events(); }

Ticks MatroskaWriter::lead() const { return S->Lead; }

// The frames still inside the sources belong to the part that ends, so they are taken before the
// time line moves on; the other way round they would be placed in the new part.
void MatroskaWriter::beginPart(const TitlePart& part) {
    if (S->Finished) S->fail("a part begun after the end");
    for (std::size_t i = 0; i < S->Tracks.size(); ++i) {
        S->Cut.clear();
        S->Tracks[i].Source->endPart(S->Cut);
        for (MuxFrame& frame : S->Cut) S->take(i, std::move(frame));
    }
    S->Line->beginPart(part);
    S->handOn(false);
}

// The estimates add up: expect(100) and then expect(50) ask for 150 bytes from the start of the
// file. Before the header there is no File, and the sum goes to its constructor instead.
void MatroskaWriter::expect(std::uint64_t bytes) {
    S->ExpectedBytes += bytes;
    if (S->File) S->File->reserve(S->ExpectedBytes); // a later part's streams
}

// As in beginPart(), what the sources let go enters the time line ahead of the join. Nothing is
// handed on here; that waits for the next write(), beginPart() or finish().
void MatroskaWriter::joinFiles() {
    if (S->Finished) S->fail("a join after the end");
    for (std::size_t i = 0; i < S->Tracks.size(); ++i) {
        S->Cut.clear();
        S->Tracks[i].Source->markJoin(S->Cut);
        for (MuxFrame& frame : S->Cut) S->take(i, std::move(frame));
    }
    S->Line->join();
}

void MatroskaWriter::timeLinesStartAt(std::vector<Ticks> starts) { S->Line->timeLinesStartAt(std::move(starts)); }

// A chunk need not match a frame: the source may add none to Cut, or several. Cut is shared by the
// tracks, so it is cleared before each use.
void MatroskaWriter::write(std::size_t track, const std::uint8_t* data, std::size_t size, const PacketTimes& times) {
    if (track >= S->Tracks.size()) S->fail("payload for track " + std::to_string(track + 1) + ", which was not declared");
    if (S->Finished) S->fail("payload after the end");
    S->Cut.clear();
    S->Tracks[track].Source->feed(data, size, times, S->Cut);
    for (MuxFrame& frame : S->Cut) S->take(track, std::move(frame));
    S->handOn(false);
}

void MatroskaWriter::State::take(std::size_t index, MuxFrame frame) {
    // Looked at before the frame is moved away. After the header the codec parameters are fixed,
    // so there is nothing left to search for.
    if (!HeaderWritten) Tracks[index].Extradata.look(frame);
    Line->take(index, std::move(frame));
}

// What the time line has placed and held back long enough goes to the header's hold or the muxer.
void MatroskaWriter::State::handOn(bool all) {
    Placed.clear();
    Line->release(Placed, all);
    for (TimedFrame& frame : Placed) {
        // Tested for each frame, because hold() may write the header in the middle of this loop.
        // It muxes all of Held before it returns, so the frames after it still follow in order.
        if (HeaderWritten) mux(frame);
        else hold(std::move(frame));
    }
}

void MatroskaWriter::State::hold(TimedFrame frame) {
    // Frames can arrive out of presentation order, so both ends are tracked: times of 2 s, 0 s and
    // 5 s span 5 s, which reaches HoldLimit.
    HeldFirst = Held.empty() ? frame.Pts : std::min(HeldFirst, frame.Pts);
    HeldLast = Held.empty() ? frame.Pts : std::max(HeldLast, frame.Pts);
    Held.push_back(std::move(frame));
    const bool allKnown = std::all_of(Tracks.begin(), Tracks.end(), [this](const Track& t) { return ready(t); });
    // At the limit the header is tried with what is known, and writeHeader() throws if a track's
    // codec headers, picture size or audio format is still missing.
    if (allKnown || HeldLast - HeldFirst >= HoldLimit) writeHeader();
}

// A declared value counts as much as a parsed one: a video track declared 1920 wide is ready
// before its first frame, unless its codec headers must come from the stream. LPCM and subpicture
// tracks have no cutter and never wait for a parsed format.
bool MatroskaWriter::State::ready(const Track& track) const {
    const TrackProperties& p = track.Properties;
    if (track.Codec->Private == CodecPrivate::FromStream && !track.Extradata.found()) return false;
    if (!track.Cutter) return true;
    const FrameCutter::Format& stream = track.Cutter->format();
    if (p.Kind == TrackKind::Video) return p.Width > 0 || stream.Width > 0;
    return (p.SampleRate > 0 || stream.SampleRate > 0) && (p.Channels > 0 || stream.Channels > 0);
}

// Runs once per track, in track order, before avformat_write_header. The stream belongs to
// Context, which frees it with its parameters and extradata.
void MatroskaWriter::State::setParameters(Track& track) {
    const TrackProperties& p = track.Properties;
    AVStream* st = avformat_new_stream(Context, nullptr);
    if (!st) fail("making " + track.Label + ": out of memory");
    track.Stream = st;
    AVCodecParameters& par = *st->codecpar;
    par.codec_type = avcodec_get_type(track.Codec->Codec);
    par.codec_id = track.Codec->Codec;
    par.codec_tag = track.Codec->CodecTag;
    st->time_base = Clock;
    st->disposition = dispositionOf(p);
    if (!p.Name.empty()) av_dict_set(&st->metadata, "title", p.Name.c_str(), 0);
    // av_dict_set copies its strings, and the temporary that c_str() points into lives until the
    // call ends.
    av_dict_set(&st->metadata, "language", p.Language.empty() ? "und" : legacyLanguageCode(p.Language).c_str(), 0);

    std::string extradata;
    if (track.Codec->Private == CodecPrivate::FromStream) extradata = track.Extradata.bytes();
    const FrameCutter::Format stream = track.Cutter ? track.Cutter->format() : FrameCutter::Format{};
    if (p.Kind == TrackKind::Video) {
        // For video the declared size wins over the parsed one; for audio, below, the parsed
        // format wins.
        par.width = p.Width > 0 ? p.Width : stream.Width;
        par.height = p.Height > 0 ? p.Height : stream.Height;
        if (par.width <= 0 || par.height <= 0) fail(track.Label + ": no picture size in the stream's first frames");
        // Despite its name DefaultDuration is used as a rate, frames over seconds: 24000/1001 is
        // stored as it is. Without a positive rate avg_frame_rate stays unset.
        const Rational rate = p.DefaultDuration.value_or(stream.FrameRate);
        if (rate.Num > 0 && rate.Den > 0) st->avg_frame_rate = AVRational{rate.Num, rate.Den};
        if (p.Aspect && p.Aspect->Num > 0 && p.Aspect->Den > 0) {
            // Aspect is that of the whole picture, while libav wants that of a pixel, so it is
            // multiplied by height over width: 16:9 at 720x576 gives 9216/6480, reduced to 64/45.
            // The products are 64-bit so they cannot overflow. Stream and codecpar get the same
            // value, as libavformat rejects a clear mismatch between them.
            AVRational sar{};
            av_reduce(&sar.num, &sar.den, static_cast<std::int64_t>(p.Aspect->Num) * par.height,
                      static_cast<std::int64_t>(p.Aspect->Den) * par.width, 1 << 30);
            par.sample_aspect_ratio = st->sample_aspect_ratio = sar;
        }
    } else if (p.Kind == TrackKind::Audio) {
        par.sample_rate = stream.SampleRate > 0 ? stream.SampleRate : p.SampleRate;
        const int channels = stream.Channels > 0 ? stream.Channels : p.Channels;
        if (par.sample_rate <= 0 || channels <= 0)
            fail(track.Label + ": neither its first frames nor its declaration give its sample rate and channels");
        // Only the number of channels is known, so libav's usual layout for it is taken: 6 become
        // 5.1.
        av_channel_layout_default(&par.ch_layout, channels);
        if (track.Lpcm) {
            // A container width other than 16 is muxed as 24-bit little-endian. The declared
            // depth, 20 for instance, is kept as the raw sample depth.
            par.codec_id = track.Lpcm->containerBits() == 16 ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_S24LE;
            par.bits_per_coded_sample = track.Lpcm->containerBits();
            par.bits_per_raw_sample = p.Bits;
        }
    } else if (track.Codec->Private == CodecPrivate::VobSubIndex) {
        int width = p.CanvasWidth, height = p.CanvasHeight;
        // Without a declared canvas the size comes from the first video track whose stream is
        // already made; once width is set, later tracks are passed over.
        for (const Track& other : Tracks)
            if (width <= 0 && other.Stream && other.Properties.Kind == TrackKind::Video) {
                width = other.Stream->codecpar->width;
                height = other.Stream->codecpar->height;
            }
        // Either side missing replaces both, so a declared 720x0 also becomes 720x480.
        if (width <= 0 || height <= 0) width = 720, height = 480;
        extradata = vobSubIndexHeader(width, height, p.Palette.value_or(DefaultDvdClut));
    }
    if (!extradata.empty()) {
        // It must come from libav's allocator, because the context frees it, and needs zeroed
        // padding because libav's readers may run past the end. extradata_size leaves the padding
        // out.
        par.extradata = static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par.extradata) fail("making " + track.Label + ": out of memory");
        std::copy(extradata.begin(), extradata.end(), par.extradata);
        par.extradata_size = static_cast<int>(extradata.size());
    }
}

// Called once, from hold() or at the latest from finish(). The file is created only after all
// tracks have their parameters, so a track without a usable format fails before anything is
// created.
void MatroskaWriter::State::writeHeader() {
    for (Track& track : Tracks) {
        if (track.Codec->Private == CodecPrivate::FromStream && !track.Extradata.found())
            fail(track.Label + ": no " + codingName(track.Properties.Coding) + " headers in its first frames");
        setParameters(track);
        if (track.Cutter) track.Cutter->keepFormat();
    }
    if (!Segment.Title.empty()) av_dict_set(&Context->metadata, "title", Segment.Title.c_str(), 0);
    av_dict_set(&Context->metadata, "encoding_tool", (std::string("Korvath ") + ProgramVersion).c_str(), 0);
    try {
        File = std::make_unique<AvioFile>(Path, ExpectedBytes);
    } catch (const FileError& error) {
        fail("creating the file: " + error.reason());
    }
    Context->pb = File->context();
    AVDictionary* options = nullptr;
    // The default flag as declared: no track becomes default because none of its kind is.
    av_dict_set(&options, "default_mode", "passthrough", 0);
    // No CRC-32 element in each cluster (mkvmerge writes none either): computing them took a
    // third of the job's time.
    av_dict_set(&options, "write_crc32", "0", 0);
    const int result = avformat_write_header(Context, &options);
    // Freed before check(), which may throw; libav leaves the options it did not use in the
    // dictionary.
    av_dict_free(&options);
    check(result, "writing the header");
    HeaderWritten = true;
    // Started only now, because the header was written to the same context from this thread; mux()
    // needs it for the held frames below.
    Muxing = std::make_unique<MuxThread>(*Context);
    // Every frame placed so far, held back or not, plays at or after the file's start.
    Lead = -std::min(Line->earliest(), Ticks(0));
    // The exchange empties Held and keeps its frames alive in a temporary until the loop ends.
    for (TimedFrame& frame : std::exchange(Held, {})) mux(frame);
}

// Moves a frame from title time to file time and queues it. A frame before the file's start is
// dropped, as is one whose dts is below the track's last; an equal dts passes. With a Lead of 2 s,
// a pts of -3 s becomes -1 s and is dropped.
void MatroskaWriter::State::mux(TimedFrame& frame) {
    Track& track = Tracks[frame.Track];
    const Ticks pts = frame.Pts + Lead, dts = frame.Dts + Lead;
    if (pts < Ticks(0) || (track.LastDts && dts < *track.LastDts)) {
        ++track.Dropped;
        return;
    }
    track.LastDts = dts;
    if (!Packet && !(Packet = av_packet_alloc())) fail("out of memory for a frame of " + track.Label);
    Buffers.freeReturned();
    if (!Buffers.lend(*Packet, frame.Frame.Data)) fail("out of memory for a frame of " + track.Label);
    AVPacket* packet = Packet;
    // Read from the stream each time, since avformat_write_header replaces the Clock set earlier
    // with the muxer's own base. In milliseconds, half a second of ticks becomes 500.
    const AVRational base = track.Stream->time_base;
    packet->stream_index = track.Stream->index;
    packet->pts = av_rescale_q(pts.count(), Clock, base);
    packet->dts = av_rescale_q(dts.count(), Clock, base);
    packet->duration = av_rescale_q(frame.Frame.Duration.count(), Clock, base);
    if (frame.Frame.Key) packet->flags |= AV_PKT_FLAG_KEY;
    // An earlier frame's failure ends the file here.
    if (const auto failed = Muxing->failure()) check(failed->Result, "writing a frame of " + Tracks[failed->Track].Label);
    Muxing->write(*packet, frame.Track); // leaves the packet blank for the next frame
    ++track.Frames;
    // Kept without Lead, which addChapters() adds. The maximum is needed because the tracks do not
    // end together.
    End = std::max(End, frame.Pts + frame.Frame.Duration);
}

// Runs between drain() and the trailer: the last chapter's end needs End, which is final only
// then, and the Matroska muxer writes chapters that came after the header with its trailer.
void MatroskaWriter::State::addChapters() {
    const std::vector<MuxChapter>& chapters = Segment.Chapters;
    if (chapters.empty()) return;
    Context->chapters = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
    if (!Context->chapters) fail("out of memory for the chapters");
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!chapter) fail("out of memory for the chapters");
        // Counted as soon as it is stored, so if a later allocation fails the context still frees
        // the chapters made so far.
        Context->chapters[Context->nb_chapters++] = chapter;
        chapter->id = static_cast<std::int64_t>(i + 1);
        chapter->time_base = Clock;
        chapter->start = (chapters[i].Start + Lead).count();
        // A chapter ends where the next begins, the last at End but never before its own start.
        // Starts of 0 and 60 s with End at 100 s give 0-60 and 60-100; a last start of 120 s gives
        // an empty chapter at 120.
        const Ticks end = i + 1 < chapters.size() ? chapters[i + 1].Start : std::max(End, chapters[i].Start);
        chapter->end = (end + Lead).count();
        if (!chapters[i].Name.empty()) av_dict_set(&chapter->metadata, "title", chapters[i].Name.c_str(), 0);
    }
}

// Does nothing once it has succeeded. The sources are emptied before the time line is finished,
// and the time line before the thread is drained, as each feeds the next.
void MatroskaWriter::finish() {
    if (S->Finished) return;
    for (std::size_t i = 0; i < S->Tracks.size(); ++i) {
        S->Cut.clear();
        S->Tracks[i].Source->finish(S->Cut);
        for (MuxFrame& frame : S->Cut) S->take(i, std::move(frame));
    }
    S->Line->finish();
    S->handOn(true);
    // A short title can end before its formats are all known or the limit is reached; its held
    // frames are muxed from here.
    if (!S->HeaderWritten) S->writeHeader();
    S->Muxing->drain();
    // The thread has ended, so this also catches a failure in the last packets, which no later
    // mux() call would report.
    if (const auto failed = S->Muxing->failure())
        S->check(failed->Result, "writing a frame of " + S->Tracks[failed->Track].Label);
    S->addChapters();
    S->TrailerFrom = avio_tell(S->Context->pb);
    S->check(av_write_trailer(S->Context), "writing the index");
    // The context must not keep a pointer to what File is about to close.
    S->Context->pb = nullptr;
    try {
        S->File->close();
    } catch (const FileError& error) {
        S->fail("writing the file: " + error.reason());
    }
    // Set before the language is patched: the file is complete by now, so a failure below leaves
    // nothing to finish again.
    S->Finished = true;
    const std::string language = S->Segment.ChapterLanguage.empty() ? "und" : legacyLanguageCode(S->Segment.ChapterLanguage);
    if (!S->Segment.Chapters.empty() && language != "und") {
        // Works on the closed file by its path, from where the trailer began.
        const std::string fault = setChapterLanguage(S->Path, static_cast<std::uint64_t>(S->TrailerFrom), language);
        if (!fault.empty()) S->fail("setting the chapters' language: " + fault);
    }
}

} // namespace korvath::mux
