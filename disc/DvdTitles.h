#pragma once
// A DVD's titles as plain values, read from its IFO files: what a title plays (its cells, as
// byte ranges of the title set's VOB files), its chapters, its audio and subpicture tracks with
// the stream codes the demuxer gives them, and the 16 colours its subpictures pick from.

#include "SourceRanges.h"
#include "SubpictureColours.h"
#include "Ticks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvath::disc {

struct DvdCell {
    int Chain = 1;  // the title set's program chain, from 1
    int Number = 1; // in that chain, from 1
    int Angle = 0;  // 0 outside an angle block, else the angle it shows (from 1)
    Ticks Duration;
    std::uint32_t FirstSector = 0, LastSector = 0; // inclusive, over the title set's VOB files
    int VobId = 0, CellId = 0;
    bool Seamless = true;     // joins the cell before it without a break in the time stamps
    bool NewTimeLine = false; // set in play order: a new VOB id or a cell that is not seamless
    SourceRanges Ranges; // one per VOB file the cell lies in, each with its byte count
};

struct DvdChapter {
    int Number = 1;
    Ticks Start; // from the title's start, at its first cell
};

enum class DvdAudioFormat { Ac3, Mpeg1, Mpeg2, Lpcm, Dts };
enum class DvdTrackKind { Normal, VisuallyImpaired, Commentary };

struct DvdAudioTrack {
    int Number = 1;              // the title set's audio stream, from 1
    std::uint8_t StreamCode = 0; // as the demuxer names it: 0x80 + n AC-3, 0x88 + n DTS, 0xA0 + n LPCM, 0xC0 + n MPEG
    DvdAudioFormat Format = DvdAudioFormat::Ac3;
    int Channels = 2;
    std::string Language = "und"; // ISO 639-1 in lower case, as mkvmerge takes it
    DvdTrackKind Kind = DvdTrackKind::Normal;
};

// How a subpicture stream is drawn over the picture: the chain names a physical stream for each.
enum class DvdSubpictureShape { FourThree, Wide, Letterbox, PanScan };
inline constexpr std::size_t DvdSubpictureShapes = 4;

struct DvdSubtitleTrack {
    int Number = 1;              // the title set's subpicture stream, from 1
    std::uint8_t StreamCode = 0; // 0x20 + n, for the shape the video's aspect asks for
    DvdSubpictureShape Shape = DvdSubpictureShape::FourThree;
    std::array<std::uint8_t, DvdSubpictureShapes> ShapeCodes{}; // every shape's stream, in enum order
    std::string Language = "und";
    bool Forced = false;
    bool Commentary = false;
};

enum class DvdVideoStandard { Ntsc, Pal };

struct DvdTitle {
    int Number = 1;     // in the disc's title table
    int TitleSet = 1;   // VTS_nn
    int TitleInSet = 1; // its number among the title set's titles
    int Angles = 1;
    DvdVideoStandard Standard = DvdVideoStandard::Ntsc;
    bool Wide = false; // 16:9, else 4:3
    Ticks Duration;    // the first angle's cells
    std::vector<DvdCell> Cells; // in play order, every angle's cells of an angle block one after the other
    std::vector<DvdChapter> Chapters;
    std::vector<DvdAudioTrack> Audio;
    std::vector<DvdSubtitleTrack> Subtitles;
    std::array<Rgba, 16> Palette{}; // the first chain's, opaque
    // Why the title cannot be made (naming the file at fault); empty when it can.
    std::string Problem;
    // Odd entries left out (a stream of an unknown format ...), one line each.
    std::vector<std::string> Notes;
};

struct DvdDisc {
    std::string VideoTsFolder; // with the system's separator at its end
    std::string NamedFile;     // the VOB or VTS_nn_0.IFO named as the input; empty for the disc
    int NamedTitleSet = 0;     // its title set
    std::vector<DvdTitle> Titles;
    std::size_t DefaultTitle = 0; // index of the title made when none is asked for
};

} // namespace korvath::disc
