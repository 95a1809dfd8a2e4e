/*
 * Turns a title set's raw attribute fields and a chain's control words into track values. The
 * control word decides whether a track exists and which stream it is; the attributes give its
 * format, language and kind. One format table serves both the building of audio tracks and the
 * naming of their formats. A subtitle track keeps the codes of all its shapes, so that the log
 * line can later compare them with the chosen one.
 */
#include "DvdStreams.h"

#include "HexText.h"


namespace korvath::disc {

namespace {

struct AudioFormatRow {
    std::uint8_t Field; // audio_format
    DvdAudioFormat Format;
    std::uint8_t FirstCode; // stream 0's code
    const char* Name;
};
// Both MPEG formats start at 0xC0, so a stream code alone does not tell them apart; the track's
// Format does.
constexpr AudioFormatRow AudioFormats[] = {
    {0, DvdAudioFormat::Ac3, 0x80, "AC-3"},  {2, DvdAudioFormat::Mpeg1, 0xC0, "MPEG-1"},
    {3, DvdAudioFormat::Mpeg2, 0xC0, "MPEG-2"}, {4, DvdAudioFormat::Lpcm, 0xA0, "LPCM"},
    {6, DvdAudioFormat::Dts, 0x88, "DTS"},
};

const AudioFormatRow* audioFormatRow(std::uint8_t field) {
    for (const AudioFormatRow& row : AudioFormats)
        if (row.Field == field) return &row;
    return nullptr;
}

// Bit 31 marks the stream present; each shape's physical stream is 5 bits, from the top: 4:3,
// wide, letterbox, pan-scan.
constexpr int ShapeShift[DvdSubpictureShapes] = {24, 16, 8, 0};

// The code ranges leave room for no more: AC-3 stream 8 would get 0x88, which is DTS stream 0.
constexpr int StreamsPerFormat = 8;

} // namespace

// The first letter is the high byte: 0x4652 ("FR") gives "fr". Both bytes must be letters, or the
// whole code counts as no language.
std::string dvdLanguage(std::uint16_t code) {
    const auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const int first = lower(code >> 8), second = lower(code & 0xFF);
    if (first < 'a' || first > 'z' || second < 'a' || second > 'z') return "und";
    return {static_cast<char>(first), static_cast<char>(second)};
}

std::optional<DvdAudioTrack> dvdAudioTrack(int number, const DvdAudioAttributes& attributes, std::uint16_t control,
                                           std::string& note) {
    // Cleared first, so that nullopt with an empty note means the chain simply does not use the
    // stream.
    note.clear();
    if (!(control & 0x8000)) return std::nullopt;
    // The stream number lies below the present bit: 0x8100 is stream 1, which for AC-3 becomes
    // code 0x81.
    const int stream = (control >> 8) & 0x7F;
    const AudioFormatRow* row = audioFormatRow(attributes.Format);
    if (!row) {
        note = "audio " + std::to_string(number) + " has a format the demuxer cannot name (" +
               std::to_string(attributes.Format) + "): left out";
        return std::nullopt;
    }
    // The field can hold up to 127, so this check must come before the number is added to the
    // format's first code.
    if (stream >= StreamsPerFormat) {
        note = "audio " + std::to_string(number) + " names " + row->Name + " stream " + std::to_string(stream) +
               ", past the 8 a VOB holds: left out";
        return std::nullopt;
    }
    DvdAudioTrack track;
    track.Number = number;
    track.StreamCode = static_cast<std::uint8_t>(row->FirstCode + stream);
    track.Format = row->Format;
    track.Channels = attributes.Channels + 1;
    track.Language = dvdLanguage(attributes.LanguageCode);
    track.Kind = attributes.CodeExtension == 2                                       ? DvdTrackKind::VisuallyImpaired
                 : attributes.CodeExtension == 3 || attributes.CodeExtension == 4 ? DvdTrackKind::Commentary
                                                                                    : DvdTrackKind::Normal;
    return track;
}

std::optional<DvdSubtitleTrack> dvdSubtitleTrack(int number, const DvdSubpictureAttributes& attributes,
                                                 std::uint32_t control, bool wideVideo) {
    if (!(control & 0x80000000u)) return std::nullopt;
    DvdSubtitleTrack track;
    track.Number = number;
    // The mask also keeps the present bit out of the 4:3 number. For example, 0x80010203 gives
    // 0x20 for 4:3, 0x21 for wide, 0x22 for letterbox and 0x23 for pan-scan.
    for (std::size_t shape = 0; shape < DvdSubpictureShapes; ++shape)
        track.ShapeCodes[shape] = static_cast<std::uint8_t>(0x20 + ((control >> ShapeShift[shape]) & 0x1F));
    track.Shape = wideVideo ? DvdSubpictureShape::Wide : DvdSubpictureShape::FourThree;
    // The enum value is the index here, so ShapeShift, ShapeCodes and the names in shapeName must
    // all keep the enum's order.
    track.StreamCode = track.ShapeCodes[static_cast<std::size_t>(track.Shape)];
    track.Language = dvdLanguage(attributes.LanguageCode);
    // Readers differ on which byte carries the forced mark: either counts.
    track.Forced = attributes.CodeExtension == 9 || attributes.LanguageExtension == 9;
    track.Commentary = attributes.CodeExtension >= 13 && attributes.CodeExtension <= 15;
    return track;
}

const char* shapeName(DvdSubpictureShape shape) {
    constexpr const char* Names[DvdSubpictureShapes] = {"4:3", "wide", "letterbox", "pan-scan"};
    return Names[static_cast<std::size_t>(shape)];
}

std::string otherShapesLine(const DvdSubtitleTrack& track) {
    std::string others;
    for (std::size_t shape = 0; shape < DvdSubpictureShapes; ++shape) {
        // Codes are compared, not shapes: another shape that names the chosen stream loses nothing
        // and is not listed.
        if (track.ShapeCodes[shape] == track.StreamCode) continue;
        others += (others.empty() ? "" : ", ") + std::string(shapeName(static_cast<DvdSubpictureShape>(shape))) + " " +
                  hexId(track.ShapeCodes[shape]);
    }
    if (others.empty()) return {};
    return "subtitle " + std::to_string(track.Number) + " (" + track.Language + "): stream " + hexId(track.StreamCode) +
           " (" + shapeName(track.Shape) + "); " + others + " left out";
}

std::array<Rgba, 16> dvdPaletteRgb(const std::array<std::uint32_t, 16>& entries) {
    std::array<Rgba, 16> colours{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t entry = entries[i];
        // The entry holds Cr above Cb, but the low byte (Cb) is passed before the middle one (Cr).
        // Swapping them would exchange reds and blues.
        colours[i] = rgbOf(static_cast<std::uint8_t>(entry >> 16), static_cast<std::uint8_t>(entry),
                           static_cast<std::uint8_t>(entry >> 8), ColourMatrix::Bt601);
    }
    return colours;
}

const char* audioFormatName(DvdAudioFormat format) {
    for (const AudioFormatRow& row : AudioFormats)
        if (row.Format == format) return row.Name;
    return "";
}

} // namespace korvath::disc
