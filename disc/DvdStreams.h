#pragma once
// A title set's audio and subpicture attributes and a chain's control words, as the tracks of a
// title: which stream of the VOB each is, its format, language and kind. And the chain's palette
// as RGB.

#include "DvdTitles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvath::disc {

// The IFO's fields as they are (vts_audio_attr, vts_subp_attr).
struct DvdAudioAttributes {
    std::uint8_t Format = 0;   // 0 AC-3, 2 MPEG-1, 3 MPEG-2, 4 LPCM, 6 DTS
    std::uint8_t Channels = 0; // one less than the count
    std::uint16_t LanguageCode = 0;
    std::uint8_t CodeExtension = 0; // 2 visually impaired, 3 and 4 director's comments
};
struct DvdSubpictureAttributes {
    std::uint16_t LanguageCode = 0;
    std::uint8_t LanguageExtension = 0;
    std::uint8_t CodeExtension = 0; // 9 forced, 13-15 director's comments
};

// Two ASCII letters in lower case; "und" for anything else (0, 0xFFFF, digits, ...).
std::string dvdLanguage(std::uint16_t code);

// The track of audio stream `number` (from 1) when the chain's control word says the stream is
// there, else nullopt; a stream the demuxer cannot name (an unknown format, a stream number past
// 7) is nullopt with `note` saying why.
std::optional<DvdAudioTrack> dvdAudioTrack(int number, const DvdAudioAttributes& attributes, std::uint16_t control,
                                           std::string& note);

// The track of subpicture stream `number` (from 1) when the control word says it is there: the
// physical stream of the wide shape for 16:9 video, of the 4:3 shape otherwise.
std::optional<DvdSubtitleTrack> dvdSubtitleTrack(int number, const DvdSubpictureAttributes& attributes,
                                                 std::uint32_t control, bool wideVideo);

// "4:3", "wide", "letterbox", "pan-scan".
const char* shapeName(DvdSubpictureShape shape);
// The line a log gives a subtitle track whose other shapes name other streams, e.g.
// "subtitle 1 (fr): stream 0x21 (wide); letterbox 0x22, pan-scan 0x23 left out"; empty when every
// shape names the chosen stream.
std::string otherShapesLine(const DvdSubtitleTrack& track);

// Each 0x00YYCrCb entry as opaque RGB (BT.601, studio range: what dvdauthor and spumux write).
std::array<Rgba, 16> dvdPaletteRgb(const std::array<std::uint32_t, 16>& entries);

// "AC-3", "MPEG-1", "MPEG-2", "LPCM", "DTS".
const char* audioFormatName(DvdAudioFormat format);

} // namespace korvath::disc
