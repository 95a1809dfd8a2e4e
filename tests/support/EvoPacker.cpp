/*
 * Turns a layout of video, audio and subpicture tracks into the bytes of one program stream, a
 * packet of one track to each pack after the first. A cursor per track remembers how far it has
 * been packed; the packer repeatedly takes the cursor whose next byte is due earliest, opens a
 * pack at that time, cuts as much payload as fits and moves the cursor on. Tracks that come with
 * access units are stamped with those units' times; the others have their bytes spread evenly over
 * their length. All the cursors share one output and one system clock, which never runs backwards.
 */
#include "EvoPacker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korvath::test {

namespace {

constexpr std::size_t PesHeaderBase = 9;   // start code, length, two flag bytes, header data length
constexpr std::size_t PtsBytes = 5;
constexpr std::size_t ExtensionBytes = 3;   // flags byte, field length, stream_id_extension
constexpr std::size_t PaddingHeader = 6;
constexpr std::size_t PackRoom = PackSize - PackHeaderSize;

// The share of the track's length that lies before the offset, in 90 kHz ticks: half way through
// 1.6 s gives start + 72000. An empty track would divide by zero, hence the early return.
std::uint64_t spread(std::uint64_t start, std::size_t offset, std::size_t size, double seconds) {
    if (size == 0) return start;
    return start + static_cast<std::uint64_t>(std::llround(static_cast<double>(offset) / static_cast<double>(size) * seconds * 90000.0));
}

// What the packer needs of a video or audio track.
struct Elementary {
    // Points into the layout and owns nothing, so the layout has to outlive it.
    const Bytes* Data;
    double Seconds;
    std::uint64_t Delay;
    const AccessUnits* Units;
    std::size_t Alignment;
    bool Video;
};

// The offsets must rise strictly and stay inside the data: unitPacket subtracts the cursor's
// offset from the next unit's without a sign, and advance steps through the units in one direction
// only.
void checkUnits(const Elementary& s) {
    const AccessUnits& units = *s.Units;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].Offset >= s.Data->size() || (i > 0 && units[i].Offset <= units[i - 1].Offset))
            throw std::invalid_argument("packEvo: access unit " + std::to_string(i) + " is not inside its data in order");
}

// Where one track stands: the next byte to pack and the next access unit to begin.
struct Cursor {
    enum class Kind { Video, Audio, Subpicture } Type;
    std::size_t Track = 0;
    std::size_t Offset = 0;   // into Data, or into the current unit
    std::size_t Unit = 0;     // subpictures: the current unit
    std::size_t NextUnit = 0; // video and audio with units: the first that begins at Offset or later
};

// Payload bytes for a packet, and PES stuffing when the rest of the pack is too small for a
// padding packet.
struct Cut {
    std::size_t Payload;
    std::size_t Stuffing;
};

// With room 2000, 5000 bytes left and alignment 6 the payload is 1998, and the gap of 2 becomes
// stuffing. A gap of 6 or more is left for a padding packet and gives no stuffing.
Cut cut(std::size_t room, std::size_t left, std::size_t alignment) {
    std::size_t payload = std::min(room, left);
    // Only a piece with more data after it is rounded down; the last one is taken whole, even when
    // it is no multiple of the alignment.
    if (payload < left) payload -= payload % alignment;
    if (payload == 0 && left > 0) throw std::invalid_argument("packEvo: alignment larger than a pack");
    const std::size_t gap = room - payload;
    return {payload, gap < PaddingHeader ? gap : 0};
}

class Packer {
public:
    // The order in which the cursors are added settles ties in earliest: video, then audio, then
    // subpictures.
    explicit Packer(const EvoLayout& layout) : Layout(layout) {
        for (std::size_t i = 0; i < layout.Video.size(); ++i) Cursors.push_back({Cursor::Kind::Video, i});
        for (std::size_t i = 0; i < layout.Audio.size(); ++i) Cursors.push_back({Cursor::Kind::Audio, i});
        for (std::size_t i = 0; i < layout.Subpictures.size(); ++i) Cursors.push_back({Cursor::Kind::Subpicture, i});
        for (const Cursor& c : Cursors)
            if (c.Type != Cursor::Kind::Subpicture) checkUnits(elementary(c));
    }

    Bytes run() {
        navigationPack();
        while (Cursor* next = earliest()) packOne(*next);
        return Out.take();
    }

private:
    Elementary elementary(const Cursor& c) const {
        if (c.Type == Cursor::Kind::Video) {
            const VideoTrack& t = Layout.Video[c.Track];
            return {&t.Data, t.Seconds, t.Delay, &t.Units, 1, true};
        }
        const AudioTrack& t = Layout.Audio[c.Track];
        return {&t.Data, t.Seconds, t.Delay, &t.Units, std::max<std::size_t>(1, t.Alignment), false};
    }

    // A track without data is done from the start and gets no packet.
    bool done(const Cursor& c) const {
        if (c.Type == Cursor::Kind::Subpicture) return c.Unit >= Layout.Subpictures[c.Track].Units.size();
        return c.Offset >= elementary(c).Data->size();
    }

    // Summed with a sign, as a picture may be decoded before the first one is shown: with StartPts
    // 90000 and no delay, a time of -3600 gives 86400.
    std::uint64_t at(const Elementary& s, Ticks time) const {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(Layout.StartPts + s.Delay) + time.count());
    }

    // The unit the cursor's next byte lies in (the first, before it begins).
    static const AccessUnit& currentUnit(const Elementary& s, const Cursor& c) {
        const AccessUnits& units = *s.Units;
        if (c.NextUnit < units.size() && units[c.NextUnit].Offset == c.Offset) return units[c.NextUnit];
        return units[c.NextUnit == 0 ? 0 : c.NextUnit - 1];
    }

    // The decoding time of the cursor's next byte: its unit's, or its share of the spread time.
    std::uint64_t timeOf(const Cursor& c) const {
        // A subpicture's time is taken as it stands, whereas video and audio times count from
        // StartPts plus the track's delay.
        if (c.Type == Cursor::Kind::Subpicture) return Layout.Subpictures[c.Track].Units[c.Unit].Pts;
        const Elementary s = elementary(c);
        if (!s.Units->empty()) return at(s, currentUnit(s, c).Dts);
        return spread(Layout.StartPts + s.Delay, c.Offset, s.Data->size(), s.Seconds);
    }

    // Null once every track is done, which ends the loop in run. The strict comparison leaves a
    // tie with the cursor added first.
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
        // The clock runs ScrLead ahead of the data, stops at 0 instead of wrapping, and keeps its
        // last value when a track asks for an earlier one. With StartPts 90000 and a lead of 9000
        // the first pack has 81000; a picture decoded at 86400 would ask for 77400 and gets 81000
        // too.
        Scr = std::max(Scr, time > Layout.ScrLead ? time - Layout.ScrLead : 0);
        Out.packHeader({.Scr = Scr});
    }

    void navigationPack() {
        SystemHeader system{.VideoBound = static_cast<std::uint8_t>(Layout.Video.size()),
                            .AudioBound = static_cast<std::uint8_t>(Layout.Audio.size())};
        for (const VideoTrack& t : Layout.Video) system.Streams.push_back({.StreamId = t.StreamId});
        // Audio and subpictures both travel in private stream 1 (0xBD), so one entry stands for
        // them all.
        if (!Layout.Audio.empty() || !Layout.Subpictures.empty())
            system.Streams.push_back({.StreamId = 0xBD, .ScaleKiB = false, .SizeBound = 58});
        system.Streams.push_back({.StreamId = 0xBF, .ScaleKiB = true, .SizeBound = 2});
        startPack(Layout.StartPts);
        Out.systemHeader(system);
        // Fills the first pack to its end; the six bytes taken off are the packet's own start code
        // and length.
        Out.privateStream2(Bytes(PackSize - (Out.size() % PackSize) - PaddingHeader, 0));
    }

    void packOne(Cursor& c) {
        startPack(timeOf(c));
        if (c.Type == Cursor::Kind::Subpicture) packSubpicture(c);
        else packElementary(c);
        Out.fillPack();
    }

    static Bytes slice(const Bytes& data, std::size_t offset, std::size_t n) {
        const auto begin = data.begin() + static_cast<std::ptrdiff_t>(offset);
        return Bytes(begin, begin + static_cast<std::ptrdiff_t>(n));
    }

    // The next packet of a video or audio track: its payload and time stamps.
    struct Packet {
        Cut Piece;
        TimeStamp Stamp;
    };

    // Without access units each packet is stamped, so room for the stamps is always set aside:
    // five bytes for audio, ten for video, whose DTS lies DecodeLead before its PTS, or at 0.
    Packet spreadPacket(const Elementary& s, const Cursor& c, std::size_t room) const {
        const std::uint64_t time = timeOf(c);
        const Cut piece = cut(room - PtsBytes * (s.Video ? 2 : 1), s.Data->size() - c.Offset, s.Alignment);
        if (!s.Video) return {piece, Pts{time}};
        return {piece, PtsDts{time, time > Layout.DecodeLead ? time - Layout.DecodeLead : 0}};
    }

    // Stamped with the next unit when it begins in the packet; otherwise unstamped, and ended
    // before that unit so that the packet it begins in carries its times.
    Packet unitPacket(const Elementary& s, const Cursor& c, std::size_t room) const {
        const AccessUnits& units = *s.Units;
        const std::size_t left = s.Data->size() - c.Offset;
        if (c.NextUnit < units.size()) {
            const AccessUnit& unit = units[c.NextUnit];
            const bool withDts = s.Video && unit.Dts != unit.Pts;
            // Whether the packet gets a stamp depends on how much fits beside one, so the cut is
            // first tried with the stamp's bytes taken off.
            const std::size_t stamped = room - PtsBytes * (withDts ? 2 : 1);
            const Cut piece = cut(stamped, left, s.Alignment);
            if (unit.Offset - c.Offset < piece.Payload) {
                if (withDts) return {piece, PtsDts{at(s, unit.Pts), at(s, unit.Dts)}};
                return {piece, Pts{at(s, unit.Pts)}};
            }
            // Without a stamp more bytes fit, and the next unit could slip in unstamped, so the
            // piece stops at its start. With room 2000 and audio whose next unit is 1997 bytes
            // ahead, the stamped cut of 1995 misses it; this packet then takes 1997 bytes and 3 of
            // stuffing.
            return {cut(room, std::min(left, unit.Offset - c.Offset), s.Alignment), NoPts{}};
        }
        return {cut(room, left, s.Alignment), NoPts{}};
    }

    void packElementary(Cursor& c) {
        const Elementary s = elementary(c);
        if (s.Video) {
            const VideoTrack& t = Layout.Video[c.Track];
            const std::size_t room = PackRoom - PesHeaderBase - (t.StreamIdExtension ? ExtensionBytes : 0);
            const Packet p = s.Units->empty() ? spreadPacket(s, c, room) : unitPacket(s, c, room);
            PesOptions options{.Stuffing = p.Piece.Stuffing};
            if (t.StreamIdExtension) options.Extension = PesExtension{.StreamIdExtension = t.StreamIdExtension};
            Out.pes(t.StreamId, slice(t.Data, c.Offset, p.Piece.Payload), p.Stamp, options);
            advance(s, c, p.Piece.Payload);
            return;
        }
        const AudioTrack& t = Layout.Audio[c.Track];
        // The extra byte is the sub-stream id, which precedes the audio's own sub-header.
        const std::size_t room = PackRoom - PesHeaderBase - 1 - audioSubHeaderSize(t.SubStreamId);
        const Packet p = s.Units->empty() ? spreadPacket(s, c, room) : unitPacket(s, c, room);
        Out.privateAudio(t.SubStreamId, slice(t.Data, c.Offset, p.Piece.Payload), p.Stamp, t.Header,
                         {.Stuffing = p.Piece.Stuffing});
        advance(s, c, p.Piece.Payload);
    }

    // Passes the units that began in the packet just written. One that begins exactly at the new
    // offset stays next, so the following packet carries its times.
    static void advance(const Elementary& s, Cursor& c, std::size_t payload) {
        c.Offset += payload;
        while (c.NextUnit < s.Units->size() && (*s.Units)[c.NextUnit].Offset < c.Offset) ++c.NextUnit;
    }

    // Only a unit's first packet has a PTS, and no packet holds parts of two units: after the last
    // piece the cursor goes to the next unit at offset 0.
    void packSubpicture(Cursor& c) {
        const SubpictureTrack& t = Layout.Subpictures[c.Track];
        const Bytes& unit = t.Units[c.Unit].Unit;
        const bool first = c.Offset == 0;
        const Cut piece = cut(PackRoom - PesHeaderBase - (first ? PtsBytes : 0) - 1, unit.size() - c.Offset, 1);
        Out.subpicture(t.SubStreamId, slice(unit, c.Offset, piece.Payload),
                       first ? TimeStamp{Pts{t.Units[c.Unit].Pts}} : TimeStamp{NoPts{}}, {.Stuffing = piece.Stuffing});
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
