// A VOB of a DVD folder: its DVD's IFO files give the runs the title's cells (when one is asked
// for), the palette of its subpictures and the languages of its streams.
#include "Jobs.h"

#include "DvdTitleSource.h"

#include <stdexcept>

namespace korvath {

void Jobs::readSourceDvd(const std::string& sourcePath) {
    Dvd = disc::dvdSourceOf(sourcePath, DvdTitleAsked);
    if (DvdTitleAsked && !Dvd)
        throw std::runtime_error("--title " + std::to_string(*DvdTitleAsked) + ": \"" + sourcePath +
                                 "\" is no VOB of a DVD folder (a playlist's title needs --xpl)");
}

const disc::DvdTitle* Jobs::dvdTitleAsked() const {
    const disc::DvdSource* dvd = this->dvd();
    return DvdTitleAsked && dvd ? dvd->title() : nullptr;
}

std::optional<disc::DvdTitleSource> Jobs::dvdTitleSourceAsked() const {
    const disc::DvdSource* dvd = this->dvd();
    if (!DvdTitleAsked || !dvd || !dvd->Disc) return std::nullopt;
    return disc::dvdTitleSource(*dvd->Disc, dvd->Title);
}

SourceRanges Jobs::sourceParts(const std::string& sourcePath) const {
    const std::optional<disc::DvdTitleSource> title = dvdTitleSourceAsked();
    return title ? title->Ranges : featureParts(sourcePath);
}

TwoBitColours Jobs::subpictureColours() const {
    const disc::DvdSource* dvd = this->dvd();
    if (!dvd) return {};
    const disc::DvdTitle* title = dvd->title();
    return {title ? title->Palette : DefaultDvdClut, dvd->coloursLine()};
}

std::optional<std::string> Jobs::streamLanguage(const StreamRecord& record) const {
    const disc::DvdSource* dvd = this->dvd();
    const disc::DvdTitle* title = dvd ? dvd->title() : nullptr;
    if (!title || record.Entry->Space == CodeSpace::StreamIdExtension) return std::nullopt;
    return disc::dvdStreamLanguage(*title, static_cast<std::uint8_t>(record.Code), record.Entry->Space == CodeSpace::StreamId);
}

} // namespace korvath
