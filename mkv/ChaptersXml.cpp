/*
 * Writes chapters as one XML string, in the order given and with a single language for all names.
 * The caller can take that language from chapterLanguage(); when it is empty, both language
 * elements say "und".
 */
#include "ChaptersXml.h"

#include "ChapterFile.h"
#include "ClockText.h"
#include "TrackLanguage.h"

namespace korvath::mkv {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    // One pass over the source text, so the ampersand of an entity just written is not escaped
    // again.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and
        // would all turn into blanks.
        default:
            // Control characters are not allowed in XML 1.0; a tab or line end in a name is a blank.
            if (static_cast<unsigned char>(c) < 0x20) out += ' ';
            else out += c;
        }
    }
    return out;
}

} // namespace

// Index counts from 0 and the shown number from 1, so an unnamed first chapter gets number 1. The
// index must be within the list.
std::string chapterName(const std::vector<MuxChapter>& chapters, std::size_t index) {
    return chapters[index].Name.empty() ? numberedChapterName(index + 1) : chapters[index].Name;
}

std::string chapterLanguage(const std::vector<MuxTrack>& tracks) {
    // The first default audio track decides, even if its language is empty; without one the result
    // is empty.
    for (const MuxTrack& track : tracks)
        if (track.Kind == TrackKind::Audio && track.Default) return track.Language;
    return {};
}

std::string chaptersXml(const std::vector<MuxChapter>& chapters, const std::string& languageTag) {
    const std::string tag = languageTag.empty() ? "und" : languageTag;
    const std::string legacy = languageTag.empty() ? "und" : legacyLanguage(languageTag);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\">\n"
                      "<Chapters>\n  <EditionEntry>\n";
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const MuxChapter& chapter = chapters[i];
        xml += "    <ChapterAtom>\n";
        xml += "      <ChapterTimeStart>" + clockText(chapter.StartMs) + "</ChapterTimeStart>\n";
        xml += "      <ChapterDisplay>\n";
        xml += "        <ChapterString>" + escaped(chapterName(chapters, i)) +
               "</ChapterString>\n";
        xml += "        <ChapterLanguage>" + legacy + "</ChapterLanguage>\n";
        xml += "        <ChapLanguageIETF>" + tag + "</ChapLanguageIETF>\n";
        xml += "      </ChapterDisplay>\n    </ChapterAtom>\n";
    }
    xml += "  </EditionEntry>\n</Chapters>\n";
    return xml;
}

} // namespace korvath::mkv
