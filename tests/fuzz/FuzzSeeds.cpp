// Writes the seed corpus of every fuzz target, built by the test builders, into
// FOLDER/TARGET/: real streams encoded by ffmpeg packed into EVO files, hand-built packs, and
// every input that once found a fault.
//   korvath-fuzz-seeds FOLDER
// A new fuzz target adds a line to SeedSets.

#include "BitWriter.h"
#include "EncodedStreams.h"
#include "EvoFixture.h"
#include "EvoPacker.h"
#include "FileBytes.h"
#include "FuzzInput.h"
#include "HdSpuBuilder.h"
#include "IfoPatch.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "SpuBuilder.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

using namespace korvath::test;
using korvath::fuzz::FuzzInput;
namespace fs = std::filesystem;

// Longer inputs than this only slow the fuzzer down; three blocks of the engine still let a
// packet, a header or a start code straddle each block end.
constexpr std::size_t MaxSeedBytes = 3 * 32768;

class SeedWriter {
public:
    explicit SeedWriter(fs::path folder) : Folder(std::move(folder)) { fs::create_directories(Folder); }

    void add(const std::string& name, const Bytes& file, std::uint8_t options = FuzzInput::optionsByte(true, true)) {
        Bytes seed{options};
        seed.insert(seed.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), MaxSeedBytes - 1)));
        writeFile(Folder / name, seed);
    }

private:
    fs::path Folder;
};

// An Advanced Profile VC-1 sequence header (1920x1080, 24000/1001) and frames behind it.
Bytes vc1Stream(int frames) {
    BitWriter w;
    w.put(0x0000010F, 32);
    w.put(3, 2).put(3, 3).put(1, 2).put(0, 3).put(0, 5).put(0, 1); // profile, level, colour, post-processing
    w.put(959, 12).put(539, 12);                                   // coded size / 2 - 1
    w.put(1, 1).put(0, 1).put(0, 1).put(0, 1).put(1, 1).put(0, 1); // pulldown, interlace, flags
    w.put(1, 1).put(1919, 14).put(1079, 14);                       // display extension
    w.put(1, 1).put(1, 4).put(1, 1).put(0, 1).put(1, 8).put(2, 4); // aspect ratio 1, rate 24000/1001
    w.put(0, 1).put(0, 1);
    Bytes stream = w.padTo(20).bytes();
    for (int i = 0; i < frames; ++i) {
        const Bytes frame = {0x00, 0x00, 0x01, 0x0D, 0xC4, 0x5A, 0x3C, static_cast<std::uint8_t>(i), 0xE1, 0x11, 0x22};
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

AudioTrack lpcmTrack(const EncodedStreams& streams, std::uint8_t subStreamId) {
    AudioTrack lpcm{.SubStreamId = subStreamId, .Data = streams.Lpcm, .Seconds = EncodedStreams::Seconds};
    lpcm.Header.LpcmFormat = lpcmFormatByte(16, EncodedStreams::LpcmRate, EncodedStreams::LpcmChannels);
    lpcm.Alignment = 2 * EncodedStreams::LpcmChannels;
    return lpcm;
}

// The engine's passes: every kind of stream it knows, in EVO and DVD layouts, with each of the
// options byte's choices on at least one seed.
void engineSeeds(const fs::path& folder) {
    SeedWriter seeds(folder);
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;

    EvoLayout hdDvd;
    hdDvd.Video.push_back({.StreamId = 0xFD, .StreamIdExtension = 0x55, .Data = vc1Stream(400), .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0x88, .Data = streams.Dts, .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0xB0, .Data = streams.TrueHd, .Seconds = seconds});
    hdDvd.Subpictures.push_back({.SubStreamId = 0x20, .Units = {{hdDvd.StartPts + 900, buildSubpictureUnit(SpuBitmap::pattern(64, 16), {})}}});
    const Bytes vc1Evo = packEvo(hdDvd);
    seeds.add("evo-vc1-eac3-dts-truehd-sub", vc1Evo);
    seeds.add("evo-vc1-short-reads", vc1Evo, FuzzInput::optionsByte(true, true, 2));
    seeds.add("evo-vc1-failing-read", vc1Evo, FuzzInput::optionsByte(true, true, 3, true));

    EvoLayout h264;
    h264.Video.push_back({.StreamId = 0xE2, .Data = streams.H264, .Seconds = seconds});
    h264.Audio.push_back({.SubStreamId = 0x81, .Data = streams.Ac3, .Seconds = seconds});
    h264.Audio.push_back(lpcmTrack(streams, 0xA2));
    const Bytes h264Evo = packEvo(h264);
    seeds.add("evo-h264-ac3-lpcm", h264Evo);
    seeds.add("evo-h264-no-details-failing-write", h264Evo, FuzzInput::optionsByte(false, false, 1, false, true));

    EvoLayout dvd;
    dvd.Video.push_back({.StreamId = 0xE0, .Data = streams.Mpeg2, .Seconds = seconds});
    dvd.Audio.push_back({.SubStreamId = 0x80, .Data = streams.Ac3, .Seconds = seconds});
    dvd.Subpictures.push_back({.SubStreamId = 0x21, .Units = {{dvd.StartPts, buildSubpictureUnit(SpuBitmap::pattern(32, 8), {})}}});
    seeds.add("vob-mpeg2-ac3-sub", packEvo(dvd));

    // Hand-built packs: a second VC-1 stream, MPEG audio, an extended subpicture, tiny packets.
    EvoFixture small;
    small.vc1(0x56, 30, 0x20000).mpegAudio(0xC1, 0x20100).subpicture(0x61, 0x20200, 100).audio(0x90, 0x20300, 40);
    seeds.add("packs-vc1-second-mpeg-audio-ext-sub", small.bytes());
    seeds.add("one-pack", EvoFixture().video(0xE1, 3, 0x3000).bytes());
    // MPEG-1 packs (a VCD's): stuffing, STD buffer fields and each time stamp form, then an
    // MPEG-2 pack after them.
    PsBuilder mpeg1;
    std::uint64_t pts = 90000;
    for (const Bytes& piece : splitPayload(streams.Mpeg2, 2000)) {
        mpeg1.mpeg1PackHeader(pts - 9000);
        mpeg1.mpeg1Pes(0xE0, piece, PtsDts{pts + 3600, pts}, {.Stuffing = 2, .StdBuffer = 46});
        mpeg1.mpeg1Pes(0xC0, Bytes(streams.Ac3.begin(), streams.Ac3.begin() + 300), Pts{pts}, {.StdBuffer = 32});
        mpeg1.mpeg1Pes(0xE0, {}, NoPts{});
        pts += 3600;
    }
    mpeg1.packHeader().pes(0xE0, Bytes(streams.Mpeg2.begin(), streams.Mpeg2.begin() + 500), Pts{pts});
    seeds.add("mpeg1-packs-then-mpeg2", mpeg1.bytes());
    seeds.add("empty", {});
}

// The rebuild's pack filter: slot tables and ticked boxes (RebuildFuzz.cpp reads them from
// the first 39 bytes), then packs of the engine's seed files.
void rebuildSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const EncodedStreams& streams = encodedStreams();
    const double seconds = EncodedStreams::Seconds;
    EvoLayout hdDvd;
    hdDvd.Video.push_back({.StreamId = 0xFD, .StreamIdExtension = 0x55, .Data = vc1Stream(200), .Seconds = seconds});
    hdDvd.Video.push_back({.StreamId = 0xE1, .Data = streams.Mpeg2, .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0xC0, .Data = streams.Eac3, .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0xC9, .Data = streams.Eac3, .Seconds = seconds});
    hdDvd.Audio.push_back({.SubStreamId = 0x8A, .Data = streams.Dts, .Seconds = seconds});
    hdDvd.Subpictures.push_back({.SubStreamId = 0x22, .Units = {{hdDvd.StartPts + 900, buildSubpictureUnit(SpuBitmap::pattern(64, 16), {})}}});
    const Bytes evo = packEvo(hdDvd);

    // video slots 0-1, audio slots 0-15, subpicture slots 0-15 (0xFF: empty), then the ticks:
    // video bits, audio bits (two bytes), subpicture bits (two bytes).
    Bytes found(34, 0xFF);
    found[0] = 0x55;
    found[1] = 0xE1;
    found[2 + 0] = 0xC0;
    found[2 + 9] = 0xC9;
    found[2 + 2] = 0x8A;
    found[18 + 2] = 0x22;
    const std::pair<const char*, Bytes> ticks[] = {
        {"all-ticked", {0x03, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"some-unticked", {0x01, 0x04, 0x02, 0x00, 0x00}},
        {"none-ticked", {0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& [name, bits] : ticks) {
        Bytes seed = found;
        seed.insert(seed.end(), bits.begin(), bits.end());
        seed.insert(seed.end(), evo.begin(), evo.begin() + static_cast<std::ptrdiff_t>(std::min(evo.size(), MaxSeedBytes)));
        writeFile(folder / name, seed);
    }
    Bytes playlistOnly(34, 0xFF); // after only a playlist read: no slot holds an id
    playlistOnly.insert(playlistOnly.end(), 5, 0x00);
    playlistOnly.insert(playlistOnly.end(), evo.begin(), evo.begin() + 16 * 2048);
    writeFile(folder / "no-slots", playlistOnly);
    // A file cut short in its last pack, inside the header of an MPEG audio packet no detection
    // run found: the stream is kept, and the cut packet's id renumbered as its others would be.
    Bytes cutShort(34, 0xFF);
    cutShort.insert(cutShort.end(), {0x00, 0xFF, 0xFF, 0x00, 0x00});
    cutShort.insert(cutShort.end(), {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x14, 0x2E, 0xFB, 0xFE, 0xFB, 0x9D, 0x43, 0xF8,
                                     0x00, 0x00, 0x01, 0xCA, 0x7F});
    writeFile(folder / "cut-short-in-a-packet-header", cutShort);
    // A pack whose first packet has an id below 0xBB (none a muxer writes), walked by its length,
    // then a system header cut short by the file's end, whose bounds are still set.
    Bytes oddFirst(34, 0xFF);
    oddFirst[0] = 0x63;
    oddFirst[14] = 0x0B;
    oddFirst.insert(oddFirst.end(), {0x00, 0x00, 0x00, 0x8D, 0x00});
    oddFirst.insert(oddFirst.end(), {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x14, 0xCA, 0x04, 0x01, 0x04, 0x9D, 0x43, 0xF8,
                                     0x00, 0x00, 0x01, 0xB6, 0x00, 0x12, 0x82, 0x4E, 0xA1, 0x0C, 0xE2, 0x7F, 0xFD, 0xE0,
                                     0xE8, 0xE1, 0xE0, 0xE8, 0xBD, 0xC0, 0x3A, 0xBF, 0xE0, 0x02, 0x00, 0x00, 0x01, 0xBB,
                                     0x07, 0xD4, 0x00, 0x20, 0x3E, 0xB2, 0x13, 0xD2, 0x8D, 0xFF, 0x3F, 0xCF, 0xE5, 0x9B,
                                     0x36, 0xE8, 0x96, 0x7D, 0xCE, 0x0D});
    writeFile(folder / "first-packet-below-system-header-id", oddFirst);
}

Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The playlist reader: the published playlist of a retail title, read whole, in 7-byte reads and
// with a failing read, and small playlists with the nesting, numbers and names that matter.
void playlistSeeds(const fs::path& folder) {
    SeedWriter seeds(folder);
    if (fs::exists(KORVATH_SAMPLE_XPL)) {
        const Bytes published = readFile(KORVATH_SAMPLE_XPL);
        seeds.add("published", published);
        seeds.add("published-short-reads", published, FuzzInput::optionsByte(true, true, 1));
        seeds.add("published-failing-read", published, FuzzInput::optionsByte(true, true, 0, true));
    }
    seeds.add("nesting", textBytes("<?xml version=\"1.0\"?>\n<!-- c -->\n<Playlist displayName=\"P\">\n"
                                   "<TitleSet timeBase=\"25fps\"><Title displayName=\"T\"\n\ttitleDuration=\"00:01:00:00\">"
                                   "<Clip src=\"FEATURE_1.MAP\"><Video mediaAttr=\"1\" track=\"1\"/></Clip>"
                                   "<Chapter displayName=\"C\" titleTimeBegin=\"00:00:10:24\" /></Title></TitleSet></Playlist>"));
    seeds.add("numbers", textBytes("<Playlist><AudioAttributeItem codec=\"DD+\" index=\"1\" channels=\"6\"/>"
                                   "<SubpictureAttributeItem codec=\"8bitRLC\" index=\"9\"/>"
                                   "<Title x=\"1\"><Clip src=\"PEVOB_1.MAP\">"
                                   "<Audio mediaAttr=\"1\" description=\"../../x\" streamNumber=\"1\"/>"
                                   "<Audio mediaAttr=\"8\" description=\"a/b\\c:d\" streamNumber=\"16\"/>"
                                   "<Subtitle mediaAttr=\"0\" streamNumber=\"17\"/><Video track=\"x\"/>"
                                   "</Clip></Title></Playlist>"));
    seeds.add("markup", textBytes("\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE P [<!ENTITY e \"a>b\">]><x:Playlist xmlns:x='u'>"
                                  "<!-- <Title><Clip src='FEATURE_1.MAP'/></Title> --><![CDATA[<Title>]]>"
                                  "<FirstPlayTitle><Clip src='FEATURE_1.MAP'/></FirstPlayTitle><x:TitleSet timeBase='60fps'>"
                                  "<x:Title displayName='T &amp; &#xE9;' titleDuration='00:10:00:00'>"
                                  "<Clip src='FEATURE_10.MAP'/><Clip src=\"FEATURE_1.MAP\" titleTimeBegin='00:00:00:00'/>"
                                  "<Clip src='FEATURE_2.MAP' titleTimeBegin='00:05:00:00'/><SubAudio streamNumber='2'/>"
                                  "<Chapter displayName='a > b'/><Chapter titleTimeBegin='00:06:00:00' displayName='&#233;'/>"
                                  "<Chapter titleTimeBegin='00:11:00:00'/><AudioTrack track='1' langcode='en:01'/>"
                                  "</x:Title></x:TitleSet></x:Playlist>"));
}

// The subpicture decoders: "SP" records of 2-bit and 8-bit units, one spread with a unit without
// a header of its own, fed whole and in 7-byte pieces.
void subpictureSeeds(const fs::path& folder) {
    SeedWriter seeds(folder);
    const auto record = [](std::uint32_t pts, const Bytes& unit) {
        const Bytes header = {'S', 'P', static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
                              static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24), 0, 0, 0, 0};
        return join({header, unit});
    };
    const Bytes dvd = buildSubpictureUnit(SpuBitmap::pattern(40, 11), {});
    HdSpuBitmap hd{40, 10, std::vector<std::uint8_t>(400, 0)};
    for (std::size_t i = 0; i < hd.Pixels.size(); ++i) hd.Pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 200 : i % 5);
    const Bytes hdUnit = buildHdSubpictureUnit(hd);
    const Bytes records = join({record(0x1000, dvd), record(0x2000, hdUnit), dvd});
    seeds.add("records", records, 0xFF);
    seeds.add("records-7-byte-pieces", records, 6);
    seeds.add("2-bit-unit", dvd, 0xFF);
    seeds.add("8-bit-unit", hdUnit, 0xFF);
}

// The Matroska job's options file: texts a disc may hold, each ended by a 0 (the title first),
// after a byte that chooses the output's folder and the encoding of bytes that are no UTF-8.
void mkvOptionsSeeds(const fs::path& folder) {
    SeedWriter seeds(folder);
    const auto texts = [](std::initializer_list<std::string> list) {
        Bytes bytes;
        for (const std::string& text : list) {
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        }
        return bytes;
    };
    seeds.add("syntax", texts({"@at", "+plus", "=eq", "@", "--output"}), 1);
    seeds.add("no-utf-8", texts({"Caf\xE9", "Fran\xE7" "ais", "\x80\x9F\xFF", "\xC3"}), 3);
    seeds.add("names", texts({std::string(300, 'x'), "a/b\\c", "tab\there", "../..", " . "}), 0);
}

// The DVD reader: the IFO files of a disc dvdauthor builds (make-dvd.sh), each title set's beside
// the video manager, and one with an angle block.
void dvdSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    const TempFolder work("korvath-dvd-seeds");
    const ToolRun made = runTool({"bash", KORVATH_MAKE_DVD, work.path().string()});
    if (!made.ok()) throw std::runtime_error("make-dvd.sh failed: " + made.Errors);
    const fs::path videoTs = work.path() / "disc" / "VIDEO_TS";
    const Bytes manager = readFile(videoTs / "VIDEO_TS.IFO");
    const auto seed = [&](const std::string& name, const Bytes& videoManager, const Bytes& titleSet) {
        const Bytes length = {static_cast<std::uint8_t>(videoManager.size() >> 8), static_cast<std::uint8_t>(videoManager.size())};
        writeFile(folder / name, join({length, videoManager, titleSet}));
    };
    seed("title-set-1", manager, readFile(videoTs / "VTS_01_0.IFO"));
    seed("title-set-2", manager, readFile(videoTs / "VTS_02_0.IFO"));
    Bytes angles = manager;
    angles.at(titleEntryOffset(angles, 1) + 1) = 2;
    Bytes anglesSet = readFile(videoTs / "VTS_01_0.IFO");
    anglesSet.at(cellOffset(anglesSet, 1, 2)) |= 0x50;
    anglesSet.at(cellOffset(anglesSet, 1, 3)) |= 0xD0;
    seed("angle-block", angles, anglesSet);
}

struct SeedSet {
    const char* Target;
    void (*Write)(const fs::path& folder);
};

constexpr SeedSet SeedSets[] = {
    {"read", engineSeeds},
    {"demux", engineSeeds},
    {"rebuild", rebuildSeeds},
    {"xpl", playlistSeeds},
    {"subpicture", subpictureSeeds},
    {"mkvoptions", mkvOptionsSeeds},
    {"dvd", dvdSeeds},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvath-fuzz-seeds FOLDER\n");
        return 2;
    }
    try {
        for (const SeedSet& set : SeedSets) set.Write(fs::path(argv[1]) / set.Target);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvath-fuzz-seeds: %s\n", error.what());
        return 1;
    }
}
