#pragma once
// A film as NTSC discs carry it: an MPEG-2 stream coded at 24000/1001 frames a second, flagged to
// be shown at 30000/1001 by repeating fields (3:2 pulldown), as an encoder for such a disc writes
// it and ffmpeg cannot.

#include "PsBuilder.h"

namespace korvath::test {

// `progressive` is an MPEG-2 elementary stream of progressive frames in display order (encoded
// without B-frames). The result says 30000/1001 in its sequence header, an interlaced sequence
// in its extension, and on its pictures the repeated fields of 3:2 pulldown: every four frames
// are shown as five. Throws std::runtime_error when the stream has no sequence header.
Bytes withPulldown(Bytes progressive);

} // namespace korvath::test
