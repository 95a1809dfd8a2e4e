/*
 * Looks a coding up in one constant table that holds what the muxer needs beside the text for
 * messages. Both public functions go through the same search, so a coding has both or throws
 * std::logic_error from both.
 */
#include "CodecTable.h"

extern "C" {
#include <libavutil/macros.h>
}

#include <stdexcept>

namespace korvath::mux {

namespace {

struct Row {
    CodecEntry Entry;
    const char* Name;
};

// VC-1 goes in as WVC1 inside a BITMAPINFOHEADER, its sequence header and entry point after it.
const Row Rows[] = {
    {{StreamCoding::Mpeg2Video, AV_CODEC_ID_MPEG2VIDEO, true, CodecPrivate::FromStream, 0}, "MPEG-2 video"},
    {{StreamCoding::H264, AV_CODEC_ID_H264, true, CodecPrivate::FromStream, 0}, "H.264"},
    {{StreamCoding::Vc1, AV_CODEC_ID_VC1, true, CodecPrivate::FromStream, MKTAG('W', 'V', 'C', '1')}, "VC-1"},
    {{StreamCoding::Ac3, AV_CODEC_ID_AC3, true, CodecPrivate::None, 0}, "AC-3"},
    {{StreamCoding::Eac3, AV_CODEC_ID_EAC3, true, CodecPrivate::None, 0}, "E-AC-3"},
    {{StreamCoding::Dts, AV_CODEC_ID_DTS, true, CodecPrivate::None, 0}, "DTS"},
    {{StreamCoding::TrueHd, AV_CODEC_ID_TRUEHD, true, CodecPrivate::None, 0}, "TrueHD"},
    {{StreamCoding::Mlp, AV_CODEC_ID_MLP, true, CodecPrivate::None, 0}, "MLP"},
    {{StreamCoding::MpegAudio, AV_CODEC_ID_MP2, true, CodecPrivate::None, 0}, "MPEG audio"},
    {{StreamCoding::Lpcm, AV_CODEC_ID_PCM_S16LE, false, CodecPrivate::None, 0}, "LPCM"},
    {{StreamCoding::PgsSubpicture, AV_CODEC_ID_HDMV_PGS_SUBTITLE, false, CodecPrivate::None, 0}, "PGS subpicture"},
    {{StreamCoding::VobSubSubpicture, AV_CODEC_ID_DVD_SUBTITLE, false, CodecPrivate::VobSubIndex, 0}, "VobSub subpicture"},
};

// Rows are matched by value, not by their place, so they may stand in any order; of two rows for
// one coding the first would win. Vc1, for instance, fails on two rows and matches the third.
const Row& rowOf(StreamCoding coding) {
    for (const Row& row : Rows)
        if (row.Entry.Coding == coding) return row;
    // A coding that has no row is noticed only here, at run time.
    throw std::logic_error("no Matroska codec for this coding");
}

} // namespace

// The reference points into the constant table, so it stays valid after the call.
const CodecEntry& codecEntry(StreamCoding coding) { return rowOf(coding).Entry; }

const char* codingName(StreamCoding coding) { return rowOf(coding).Name; }

} // namespace korvath::mux
