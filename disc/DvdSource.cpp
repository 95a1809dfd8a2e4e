#include "DvdSource.h"

#include "DvdDisc.h"
#include "DvdFolder.h"
#include "EntryNames.h"
#include "FolderPaths.h"

#include <stdexcept>

namespace korvath::disc {

std::string DvdSource::ifoName() const {
    const DvdTitle* shown = title();
    return shown ? titleSetFileName(shown->TitleSet, 0, "IFO") : std::string();
}

std::string DvdSource::coloursLine() const {
    if (const DvdTitle* shown = title())
        return "Subpicture colours: the palette of title " + std::to_string(shown->Number) + " in " + ifoName();
    return "Subpicture colours: the fixed 16-colour table (no IFO file for " + fileNamePart(Vob) + ")";
}

std::string DvdSource::problemNote() const {
    return Problem.empty() ? std::string() : Problem + ": the streams have no languages, the subpictures the fixed colours";
}

std::optional<DvdSource> dvdSourceOf(const std::string& source, std::optional<int> title) {
    if (!upperCase(fileNamePart(source)).ends_with(".VOB")) return std::nullopt;
    DvdSource dvd;
    dvd.Vob = source;
    std::optional<DvdFolder> folder;
    try {
        folder = DvdFolder::locate(source);
    } catch (const std::runtime_error& error) {
        // A VOB on its own: no disc to read.
        if (title) throw std::runtime_error("--title " + std::to_string(*title) + ": " + error.what());
        return dvd;
    }
    try {
        dvd.Disc = readDvdDisc(source);
        // Not the disc's default: that may be a title of another set when none of the VOB's can be made.
        dvd.Title = chooseDvdTitle(*dvd.Disc, title);
    } catch (const std::runtime_error& error) {
        if (title) throw;
        dvd.Problem = error.what();
        // A title set whose IFO cannot be read has titles without cells, none of which plays the
        // VOB: its IFO's problem is the one to name.
        if (dvd.Disc)
            for (const DvdTitle& other : dvd.Disc->Titles)
                if (other.TitleSet == dvd.Disc->NamedTitleSet && !other.Problem.empty()) {
                    dvd.Problem = other.Problem;
                    break;
                }
        dvd.Disc.reset();
    }
    return dvd;
}

std::optional<std::string> titleSetIfoOf(const std::string& vob) {
    if (!upperCase(fileNamePart(vob)).ends_with(".VOB")) return std::nullopt;
    try {
        const DvdFolder folder = DvdFolder::locate(vob);
        if (folder.namedTitleSet() == 0) return std::nullopt;
        return folder.file(titleSetFileName(folder.namedTitleSet(), 0, "IFO"));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::optional<std::string> dvdStreamLanguage(const DvdTitle& title, std::uint8_t code, bool pesStreamId) {
    for (const DvdAudioTrack& track : title.Audio) {
        const bool mpeg = track.Format == DvdAudioFormat::Mpeg1 || track.Format == DvdAudioFormat::Mpeg2;
        if (track.StreamCode == code && mpeg == pesStreamId) return track.Language;
    }
    if (pesStreamId) return std::nullopt;
    for (const DvdSubtitleTrack& track : title.Subtitles)
        for (const std::uint8_t shape : track.ShapeCodes)
            if (shape == code) return track.Language;
    return std::nullopt;
}

} // namespace korvath::disc
