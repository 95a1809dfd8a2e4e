#pragma once
// The forms a demux run writes LPCM and subpicture outputs in.

namespace korvath {

// How LPCM outputs are written: the payload as the disc holds it, or a WAV file.
enum class LpcmOutput { Raw, Wav };
// How subpicture outputs are written: "SP" records, converted (PGS for 8-bit units, VobSub for
// 2-bit units), or a PNG picture per subtitle with a timing list.
enum class SubsOutput { Raw, Convert, Png };

} // namespace korvath
