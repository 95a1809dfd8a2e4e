#pragma once
// A film as NTSC discs carry it: an MPEG-2 stream coded at 24000/1001 frames a second, flagged to
// be shown at 30000/1001 by repeating fields (3:2 pulldown), as an encoder for such a disc writes
// it and ffmpeg cannot.

#include "EvoPacker.h"
#include "PsBuilder.h"

namespace korvath::test {

// `progressive` is an MPEG-2 elementary stream of progressive frames in display order (encoded
// without B-frames). The result says 30000/1001 in its sequence header, an interlaced sequence
// in its extension, and on its pictures the repeated fields of 3:2 pulldown: every four frames
// are shown as five. Throws std::runtime_error when the stream has no sequence header.
Bytes withPulldown(Bytes progressive);

// The access units of such a stream (`film`: its units as encoded, at 24000/1001 frames a second)
// retimed as its pictures are shown after withPulldown: each at the fields shown before it, at
// 30000/1001 frames (60000/1001 fields) a second; its DTS likewise at the picture it was coded
// with, so the decoding delay stays one picture.
AccessUnits pulldownUnits(const AccessUnits& film);

} // namespace korvath::test
