// A disc's texts as mkvmerge and the file system take them: bytes that are no UTF-8, control
// characters, "/", names too long; languages mkvmerge does not know.
#include "MkvmergeOutput.h"
#include "PlanTexts.h"
#include "PlaylistText.h"

#include <gtest/gtest.h>

namespace korvath::mkv {
namespace {

// Each byte of a malformed sequence becomes a character of its own. In Latin-1 the byte is the
// code point: E9 is U+00E9, written C3 A9. Windows-1252 differs for some bytes from 80 to 9F: 80
// is U+20AC, written E2 82 AC, while 81 is unassigned there and falls back to U+0081. Overlong
// forms, surrogates and values past U+10FFFF count as malformed although their bytes have the look
// of a sequence.
TEST(PlaylistText, BytesThatAreNoUtf8AreReadAsTheirSingleByteCharacters) {
    struct Case {
        std::string Text;
        ByteEncoding Encoding;
        std::string Valid;
    } cases[] = {
        {"Caf\xC3\xA9 \xE6\x97\xA5", ByteEncoding::Latin1, "Caf\xC3\xA9 \xE6\x97\xA5"}, // valid: as it is
        {"Caf\xE9", ByteEncoding::Latin1, "Caf\xC3\xA9"},
        {"\x80\xFF", ByteEncoding::Latin1, "\xC2\x80\xC3\xBF"},
        {"\x80 \x81", ByteEncoding::Windows1252, "\xE2\x82\xAC \xC2\x81"}, // the euro sign; 0x81 has none
        {"\xC3", ByteEncoding::Latin1, "\xC3\x83"},                         // a sequence cut short
        {"\xC0\xAF", ByteEncoding::Latin1, "\xC3\x80\xC2\xAF"},             // an overlong "/"
        {"\xED\xA0\x80", ByteEncoding::Latin1, "\xC3\xAD\xC2\xA0\xC2\x80"}, // a surrogate
        {"\xF4\x90\x80\x80", ByteEncoding::Latin1, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}, // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.Text, c.Encoding), c.Valid) << c.Text;
    // The result is the encoding to fall back on for bytes that are no UTF-8, which is why a
    // declared UTF-8 yields Latin1. Either kind of quote is read, and cp1252 is taken as another
    // name for Windows-1252.
    EXPECT_EQ(declaredEncoding("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>"), ByteEncoding::Windows1252);
    EXPECT_EQ(declaredEncoding("<?xml version='1.0' encoding='cp1252'?>"), ByteEncoding::Windows1252);
    EXPECT_EQ(declaredEncoding("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), ByteEncoding::Latin1);
}

// The limit counts bytes, not characters, and the extension survives the cut: for longName, 200 -
// 4 for ".mkv" leaves 196 bytes of stem, all of them "a". A name without an extension uses the
// full 200. Each forbidden or control character becomes one underscore, so a replacement does not
// shorten the name, whereas dots and spaces at the end are dropped.
TEST(PlaylistText, FileNamesTheFileSystemTakes) {
    const std::string longName = std::string(198, 'a') + "\xC3\xA9\xC3\xA9.mkv"; // 206 bytes, two-byte characters at the cut
    struct Case {
        std::string Name;
        std::string Safe;
    } cases[] = {
        {"+plus", "+plus"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there\x7F", "tab_here_"},
        {"trailing. ", "trailing"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {longName, std::string(196, 'a') + ".mkv"},
        {std::string(300, 'x'), std::string(200, 'x')},
    };
    for (const Case& c : cases) {
        const std::string safe = safeFileName(c.Name);
        EXPECT_EQ(safe, c.Safe) << c.Name;
        EXPECT_LE(safe.size(), FileNameBytes);
        // A valid text comes back unchanged from validUtf8, so equality shows that neither the
        // replacing nor the cut left a broken sequence.
        EXPECT_EQ(validUtf8(safe), safe);
    }
    // Cut on a character boundary: 196 bytes and ".mkv"; a character across the cut goes whole.
    EXPECT_EQ(safeFileName(std::string(195, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9.mkv"), std::string(195, 'a') + ".mkv");
    // One "a" fewer than above: 194 + 2 = 196, so the first two-byte character just fits. With 195
    // it would end at byte 197, so it is left out and the name is 199 bytes long.
    EXPECT_EQ(safeFileName(std::string(194, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9.mkv"), std::string(194, 'a') + "\xC3\xA9.mkv");
}

// The codes come from the three columns after the name; the heading and the ruler give none, and
// blank cells are skipped, so 'Are'are adds only alu. All the codes of a language are kept, as a
// plan may use any of them: eng and en, or deu, ger and de.
TEST(PlaylistText, LanguagesMkvmergeDoesNotKnowAreUnd) {
    const std::string list = "English language name | ISO 639-3 code | ISO 639-2 code | ISO 639-1 code\n"
                             "----------------------+----------------+----------------+---------------\n"
                             "'Are'are              | alu            |                |               \n"
                             "English               | eng            | eng            | en            \n"
                             "German                | deu            | ger            | de            \n";
    const std::set<std::string> known = listedLanguages(list);
    EXPECT_EQ(known, (std::set<std::string>{"alu", "eng", "en", "deu", "ger", "de"}));
    // Output that holds no table gives an empty set, not an error.
    EXPECT_TRUE(listedLanguages("mkvmerge: unknown option\n").empty());

    MuxPlan plan;
    plan.Title = "T\xE9";
    // One language from the list, two that are not in it, and an empty one, which must pass
    // without a note. The E9 byte in each name shows whether names are converted.
    for (const char* language : {"en", "zzz", "xx", ""}) {
        MuxTrack track;
        track.Name = std::string("N\xE9 ") + language;
        track.Language = language;
        plan.Tracks.push_back(track);
    }
    plan.Chapters = {{0, "K\xE9"}};
    // The plan is changed in place and only the replaced languages are returned as notes. The
    // notes quote the track names already converted to UTF-8, so they can be logged as they are.
    const std::vector<std::string> notes = textsMkvmergeTakes(plan, ByteEncoding::Latin1, known);
    EXPECT_EQ(notes, (std::vector<std::string>{"The language \"zzz\" of N\xC3\xA9 zzz is not one mkvmerge knows: it is und",
                                               "The language \"xx\" of N\xC3\xA9 xx is not one mkvmerge knows: it is und"}));
    EXPECT_EQ(plan.Title, "T\xC3\xA9");
    EXPECT_EQ(plan.Tracks[0].Language, "en");
    // An unknown language is emptied, not set to the text "und"; the empty value is what the note
    // describes as und.
    EXPECT_EQ(plan.Tracks[1].Language, "");
    EXPECT_EQ(plan.Tracks[2].Language, "");
    EXPECT_EQ(plan.Chapters[0].Name, "K\xC3\xA9");
    // Without mkvmerge's list every language stays.
    MuxPlan unknown;
    unknown.Tracks = {MuxTrack{.Language = "zzz"}};
    // nullopt says that there is no list to check against, so nothing is judged unknown: zzz,
    // replaced above, is kept here and gives no note.
    EXPECT_TRUE(textsMkvmergeTakes(unknown, ByteEncoding::Latin1, std::nullopt).empty());
    EXPECT_EQ(unknown.Tracks[0].Language, "zzz");
}

} // namespace
} // namespace korvath::mkv
