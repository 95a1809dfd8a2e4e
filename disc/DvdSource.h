#pragma once
// What a DVD's IFO files say about a VOB of its folder, for the read and demux runs of that VOB:
// the title that plays it (or the one asked for), whose palette its subpictures take and whose
// tracks give its streams their languages.

#include "DvdTitles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvath::disc {

struct DvdSource {
    std::string Vob;              // the VOB's path as named
    std::optional<DvdDisc> Disc;  // none: no IFO beside the VOB, or it could not be read
    std::size_t Title = 0;        // the title's index in Disc
    std::string Problem;          // why the IFO files could not be read (naming the file); empty: none

    // The title that plays the VOB (or the one asked for); null without a disc.
    const DvdTitle* title() const { return Disc ? &Disc->Titles.at(Title) : nullptr; }
    // "VTS_01_0.IFO": the title set's IFO the title comes from; empty without a disc.
    std::string ifoName() const;
    // The line the demux log gives the colours of converted 2-bit subpictures, e.g. "Subpicture
    // colours: the palette of title 1 in VTS_01_0.IFO", or "Subpicture colours: the fixed 16-colour
    // table (no IFO file for VTS_01_1.VOB)".
    std::string coloursLine() const;
    // The note that says the IFO files could not be read and what the runs go without; empty
    // when there is no Problem.
    std::string problemNote() const;
};

// nullopt for a source that is no VOB (by its name, in any letter case). A VOB in a folder
// without VIDEO_TS.IFO has no disc; IFO files libdvdread refuses (or a build that reads none)
// leave the Problem. With a title asked for (from 1), either of those, and a disc without that
// title, is a std::runtime_error naming the file.
std::optional<DvdSource> dvdSourceOf(const std::string& source, std::optional<int> title = std::nullopt);

// The title set's IFO (VTS_nn_0.IFO, as spelt on disc) of a VTS_nn_k.VOB in a VIDEO_TS folder
// that holds it and VIDEO_TS.IFO; nullopt for any other file. Reads no IFO.
std::optional<std::string> titleSetIfoOf(const std::string& vob);

// The language the title gives the stream of this code (0x80 + n AC-3, 0x88 + n DTS, 0xA0 + n
// LPCM, 0x20 + n subpicture, each a sub-stream id of private stream 1; 0xC0 + n MPEG audio, a PES
// stream id: `pesStreamId`); nullopt for a stream the title names no track for.
std::optional<std::string> dvdStreamLanguage(const DvdTitle& title, std::uint8_t code, bool pesStreamId);

} // namespace korvath::disc
