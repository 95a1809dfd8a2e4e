#include "EvoPacker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korvath::test {

namespace {

constexpr std::size_t PesHeaderBase = 9;   // start code, length, two flag bytes, header data length
constexpr std::size_t PtsBytes = 5;
constexpr std::size_t VideoStampBytes = 10; // PTS and DTS
constexpr std::size_t ExtensionBytes = 3;   // flags byte, field length, stream_id_extension
constexpr std::size_t PaddingHeader = 6;
constexpr std::size_t PackRoom = PackSize - PackHeaderSize;

std::uint64_t spread(std::uint64_t start, std::size_t offset, std::size_t size, double seconds) {
    if (size == 0) return start;
    return start + static_cast<std::uint64_t>(std::llround(static_cast<double>(offset) / static_cast<double>(size) * seconds * 90000.0));
}

// Where one track stands: the next byte to pack and its time.
struct Cursor {
    enum class Kind { Video, Audio, Subpicture } Type;
    std::size_t Track = 0;
    std::size_t Offset = 0; // into Data, or into the current unit
    std::size_t Unit = 0;   // subpictures: the current unit
};

class Packer {
public:
    explicit Packer(const EvoLayout& layout) : Layout(layout) {
        for (std::size_t i = 0; i < layout.Video.size(); ++i) Cursors.push_back({Cursor::Kind::Video, i});
        for (std::size_t i = 0; i < layout.Audio.size(); ++i) Cursors.push_back({Cursor::Kind::Audio, i});
        for (std::size_t i = 0; i < layout.Subpictures.size(); ++i) Cursors.push_back({Cursor::Kind::Subpicture, i});
    }

    Bytes run() {
        navigationPack();
        while (Cursor* next = earliest()) packOne(*next);
        return Out.take();
    }

private:
    bool done(const Cursor& c) const {
        switch (c.Type) {
        case Cursor::Kind::Video: return c.Offset >= Layout.Video[c.Track].Data.size();
        case Cursor::Kind::Audio: return c.Offset >= Layout.Audio[c.Track].Data.size();
        case Cursor::Kind::Subpicture: return c.Unit >= Layout.Subpictures[c.Track].Units.size();
        }
        return true;
    }

    std::uint64_t timeOf(const Cursor& c) const {
        switch (c.Type) {
        case Cursor::Kind::Video: {
            const VideoTrack& t = Layout.Video[c.Track];
            return spread(Layout.StartPts + t.Delay, c.Offset, t.Data.size(), t.Seconds);
        }
        case Cursor::Kind::Audio: {
            const AudioTrack& t = Layout.Audio[c.Track];
            return spread(Layout.StartPts + t.Delay, c.Offset, t.Data.size(), t.Seconds);
        }
        case Cursor::Kind::Subpicture: return Layout.Subpictures[c.Track].Units[c.Unit].Pts;
        }
        return 0;
    }

    Cursor* earliest() {
        Cursor* best = nullptr;
        std::uint64_t bestTime = std::numeric_limits<std::uint64_t>::max();
        for (Cursor& c : Cursors) {
            if (done(c)) continue;
            const std::uint64_t t = timeOf(c);
            if (t < bestTime) { best = &c; bestTime = t; }
        }
        return best;
    }

    void startPack(std::uint64_t time) {
        Scr = std::max(Scr, time > Layout.ScrLead ? time - Layout.ScrLead : 0);
        Out.packHeader({.Scr = Scr});
    }

    // Payload bytes for this packet, and PES stuffing when the rest of the pack is too small for
    // a padding packet.
    struct Cut {
        std::size_t Payload;
        std::size_t Stuffing;
    };
    static Cut cut(std::size_t room, std::size_t left, std::size_t alignment) {
        std::size_t payload = std::min(room, left);
        if (payload < left) payload -= payload % alignment;
        if (payload == 0 && left > 0) throw std::invalid_argument("packEvo: alignment larger than a pack");
        const std::size_t gap = room - payload;
        return {payload, gap < PaddingHeader ? gap : 0};
    }

    void navigationPack() {
        SystemHeader system{.VideoBound = static_cast<std::uint8_t>(Layout.Video.size()),
                            .AudioBound = static_cast<std::uint8_t>(Layout.Audio.size())};
        for (const VideoTrack& t : Layout.Video) system.Streams.push_back({.StreamId = t.StreamId});
        if (!Layout.Audio.empty() || !Layout.Subpictures.empty())
            system.Streams.push_back({.StreamId = 0xBD, .ScaleKiB = false, .SizeBound = 58});
        system.Streams.push_back({.StreamId = 0xBF, .ScaleKiB = true, .SizeBound = 2});
        startPack(Layout.StartPts);
        Out.systemHeader(system);
        Out.privateStream2(Bytes(PackSize - (Out.size() % PackSize) - PaddingHeader, 0));
    }

    void packOne(Cursor& c) {
        const std::uint64_t time = timeOf(c);
        startPack(time);
        switch (c.Type) {
        case Cursor::Kind::Video: packVideo(c, time); break;
        case Cursor::Kind::Audio: packAudio(c, time); break;
        case Cursor::Kind::Subpicture: packSubpicture(c, time); break;
        }
        Out.fillPack();
    }

    static Bytes slice(const Bytes& data, std::size_t offset, std::size_t n) {
        const auto begin = data.begin() + static_cast<std::ptrdiff_t>(offset);
        return Bytes(begin, begin + static_cast<std::ptrdiff_t>(n));
    }

    void packVideo(Cursor& c, std::uint64_t time) {
        const VideoTrack& t = Layout.Video[c.Track];
        const std::size_t fields = VideoStampBytes + (t.StreamIdExtension ? ExtensionBytes : 0);
        const Cut piece = cut(PackRoom - PesHeaderBase - fields, t.Data.size() - c.Offset, 1);
        PesOptions options{.Stuffing = piece.Stuffing};
        if (t.StreamIdExtension) options.Extension = PesExtension{.StreamIdExtension = t.StreamIdExtension};
        const PtsDts stamp{time, time > Layout.DecodeLead ? time - Layout.DecodeLead : 0};
        Out.pes(t.StreamId, slice(t.Data, c.Offset, piece.Payload), stamp, options);
        c.Offset += piece.Payload;
    }

    void packAudio(Cursor& c, std::uint64_t time) {
        const AudioTrack& t = Layout.Audio[c.Track];
        const std::size_t subHeader = 1 + audioSubHeaderSize(t.SubStreamId);
        const Cut piece = cut(PackRoom - PesHeaderBase - PtsBytes - subHeader, t.Data.size() - c.Offset,
                              std::max<std::size_t>(1, t.Alignment));
        Out.privateAudio(t.SubStreamId, slice(t.Data, c.Offset, piece.Payload), Pts{time}, t.Header,
                         {.Stuffing = piece.Stuffing});
        c.Offset += piece.Payload;
    }

    void packSubpicture(Cursor& c, std::uint64_t time) {
        const SubpictureTrack& t = Layout.Subpictures[c.Track];
        const Bytes& unit = t.Units[c.Unit].Unit;
        const bool first = c.Offset == 0;
        const Cut piece = cut(PackRoom - PesHeaderBase - (first ? PtsBytes : 0) - 1, unit.size() - c.Offset, 1);
        Out.subpicture(t.SubStreamId, slice(unit, c.Offset, piece.Payload),
                       first ? TimeStamp{Pts{time}} : TimeStamp{NoPts{}}, {.Stuffing = piece.Stuffing});
        c.Offset += piece.Payload;
        if (c.Offset >= unit.size()) { ++c.Unit; c.Offset = 0; }
    }

    const EvoLayout& Layout;
    std::vector<Cursor> Cursors;
    PsBuilder Out;
    std::uint64_t Scr = 0;
};

} // namespace

Bytes packEvo(const EvoLayout& layout) {
    return Packer(layout).run();
}

} // namespace korvath::test
