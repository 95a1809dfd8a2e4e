// Where the streams come from: the disc folder, the playlist or one source; the title chosen;
// the parts of a DVD title set.
#include "DiscTitles.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Checks how a path given by the user becomes a playlist, an EVO folder and a source, how a title
// is then chosen, and which VOB files belong together. The tests build small disc trees in a
// temporary folder, where names and sizes matter and the contents of the video files do not. This
// playlist serves two of them: its second and third titles both last 01:30:00:00, so choosing the
// longest has a tie to settle, and the short trailer comes first so that taking the first title
// would be noticed.
constexpr const char* ThreeTitles = R"(<Playlist><TitleSet timeBase="25fps">
<Title displayName="Trailer" titleDuration="00:01:00:00"><PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/TRAILER.MAP" titleTimeBegin="00:00:00:00"/></Title>
<Title displayName="Feature" titleDuration="01:30:00:00"><PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_1.MAP" titleTimeBegin="00:00:00:00"/><PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/FEATURE_2.MAP" titleTimeBegin="00:50:00:00"/></Title>
<Title displayName="Extras" titleDuration="01:30:00:00"><PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/EXTRAS.MAP" titleTimeBegin="00:00:00:00"/></Title>
</TitleSet></Playlist>)";

// Makes the missing parent folders first, so a test can name a file deep in a disc tree straight
// away. The one-byte default is enough wherever only the file's presence counts.
void write(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    test::writeFile(path, test::Bytes(text.begin(), text.end()));
}

TEST(DiscTitles, TheDiscFolderThePlaylistOrASource) {
    TempFolder folder;
    const fs::path disc = folder.file("disc");
    write(disc / "ADV_OBJ" / "VPLST000.XPL", ThreeTitles);
    write(disc / "HVDVD_TS" / "FEATURE_1.EVO");
    const fs::path lower = folder.file("lower");
    // The same disc in lower case. The expected paths keep this spelling, so the lookup has to
    // return names as they are on the disk and not the standard upper-case ones.
    write(lower / "adv_obj" / "vplst000.xpl", ThreeTitles);
    write(lower / "hvdvd_ts" / "feature_1.evo");

    // Joining a path with "" adds a trailing separator. EvoFolder is expected with one whichever
    // form the input had, and inputs with and without it are both tried.
    struct Case {
        fs::path Input;
        fs::path Playlist, EvoFolder;
        bool Source;
    } cases[] = {
        {disc, disc / "ADV_OBJ" / "VPLST000.XPL", disc / "HVDVD_TS" / "", false},
        {disc / "HVDVD_TS", disc / "ADV_OBJ" / "VPLST000.XPL", disc / "HVDVD_TS" / "", false},
        {disc / "ADV_OBJ" / "VPLST000.XPL", disc / "ADV_OBJ" / "VPLST000.XPL", disc / "HVDVD_TS" / "", false},
        {disc / "HVDVD_TS" / "FEATURE_1.EVO", disc / "ADV_OBJ" / "VPLST000.XPL", disc / "HVDVD_TS" / "", true},
        {lower, lower / "adv_obj" / "vplst000.xpl", lower / "hvdvd_ts" / "", false},
        {disc / "HVDVD_TS" / "", disc / "ADV_OBJ" / "VPLST000.XPL", disc / "HVDVD_TS" / "", false},
        {lower / "hvdvd_ts" / "", lower / "adv_obj" / "vplst000.xpl", lower / "hvdvd_ts" / "", false},
        {lower / "hvdvd_ts" / "feature_1.evo", lower / "adv_obj" / "vplst000.xpl", lower / "hvdvd_ts" / "", true},
    };
    for (const Case& c : cases) {
        const DiscInput found = locateDisc(c.Input.string());
        EXPECT_EQ(found.Playlist, c.Playlist.string()) << c.Input;
        EXPECT_EQ(found.EvoFolder, c.EvoFolder.string()) << c.Input;
        // Source is filled only when the input was itself an EVO; for a folder or a playlist it
        // stays empty, and the choice is left to the title.
        EXPECT_EQ(found.Source, c.Source ? c.Input.string() : "") << c.Input;
    }
    const fs::path lone = folder.file("lone/MOVIE.EVO");
    write(lone);
    // A single EVO outside any disc tree is still accepted, with no playlist. Only a folder with
    // nothing to play, or a path that does not exist, throws.
    EXPECT_EQ(locateDisc(lone.string()).Playlist, "");
    fs::create_directories(folder.file("empty"));
    EXPECT_THROW(locateDisc(folder.file("empty").string()), std::runtime_error); // neither a playlist nor a feature
    EXPECT_THROW(locateDisc(folder.file("missing").string()), std::runtime_error);
}

// A folder without a playlist: its feature, said in the log. A split feature before a larger
// lone EVO; the largest EVO; a DVD's longest title set; in HVDVD_TS or VIDEO_TS of any letter
// case, or the folder itself, given with or without a trailing separator.
TEST(DiscTitles, AFolderWithoutAPlaylistGivesItsFeature) {
    TempFolder folder;
    // The sizes decide the cases. FEATURE_1 and FEATURE_2 make 200 bytes together and still win
    // over EXTRAS with 300, so a split feature goes before size. In the last case VTS_02 has 400
    // bytes in two files against 300 in one for VTS_01.
    const std::string big(300, 'x'), small(100, 'x');
    struct Case {
        std::vector<std::pair<std::string, const std::string*>> Files;
        std::string Input; // under the case's folder
        std::string Source;
        std::string Why;
    } cases[] = {
        {{{"HVDVD_TS/FEATURE_1.EVO", &small}, {"HVDVD_TS/FEATURE_2.EVO", &small}, {"HVDVD_TS/EXTRAS.EVO", &big}}, "",
         "HVDVD_TS/FEATURE_1.EVO", "FEATURE_1.EVO with FEATURE_2.EVO, the feature split over two files"},
        {{{"hvdvd_ts/feature_1.evo", &small}, {"hvdvd_ts/feature_2.evo", &small}}, "hvdvd_ts/", "hvdvd_ts/feature_1.evo",
         "feature_1.evo with feature_2.evo"},
        {{{"HVDVD_TS/FEATURE_1.EVO", &small}, {"HVDVD_TS/MAIN.EVO", &big}}, "HVDVD_TS", "HVDVD_TS/MAIN.EVO",
         "MAIN.EVO, the largest EVO file"},
        {{{"VIDEO_TS/VTS_01_1.VOB", &big}, {"VIDEO_TS/VTS_02_1.VOB", &big}, {"VIDEO_TS/VTS_02_2.VOB", &small}}, "",
         "VIDEO_TS/VTS_02_1.VOB", "the title set of VTS_02_1.VOB (2 files), the longest"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Each case gets its own folder, since a file left from one case could become the feature
        // of the next.
        const fs::path root = folder.file("case" + std::to_string(i));
        for (const auto& [name, text] : c.Files) write(root / name, *text);
        const DiscInput found = locateDisc((root / c.Input).string());
        EXPECT_EQ(found.Playlist, "") << i;
        EXPECT_EQ(found.Source, (root / c.Source).string()) << i;
        // The message is searched for and not compared whole, as it also names the folder. The
        // second case gives just the beginning of its reason.
        EXPECT_NE(found.Chosen.find("holds no ADV_OBJ/VPLST000.XPL: its feature is " + c.Why), std::string::npos) << found.Chosen;
    }
}

TEST(DiscTitles, TheTitleAskedForThenTheSourcesThenTheLongest) {
    TempFolder folder;
    write(folder.file("VPLST000.XPL"), ThreeTitles);
    const XplPage page = readPlaylistSilently(folder.file("VPLST000.XPL").string());
    ASSERT_EQ(playlistTitles(page).size(), 3u);
    // 01:30:00:00 is 5400 s, so 5400000 ms.
    EXPECT_EQ(titleLengthMs(playlistTitles(page)[1]), 5400000);
    // The result is an index from 0, while the number a user asks for counts from 1: asking for
    // title 1 gives 0, and 4 is past the three titles. A number also wins over the source, as
    // title 1 does not play EXTRAS. A source that no title plays throws and does not fall back to
    // the longest.
    EXPECT_EQ(chooseTitle(page, std::nullopt, ""), 1u);        // the longest; the first of two equals
    EXPECT_EQ(chooseTitle(page, std::nullopt, "EXTRAS"), 2u);  // the one that plays the source
    EXPECT_EQ(chooseTitle(page, std::nullopt, "FEATURE_2"), 1u);
    EXPECT_EQ(chooseTitle(page, 1, "EXTRAS"), 0u);
    EXPECT_THROW(chooseTitle(page, 4, ""), std::runtime_error);
    EXPECT_THROW(chooseTitle(page, std::nullopt, "OTHER"), std::runtime_error);
}

TEST(DiscTitles, ADvdTitleSetsPartsInOrder) {
    TempFolder folder;
    // Part 4 of the first set is left out on purpose: the parts are followed by number and stop at
    // the first gap, so VTS_01_5 is not taken.
    for (const char* name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_5.VOB", "vts_02_1.vob", "vts_02_2.vob"})
        write(folder.file(name));
    const std::string dir = folder.path().string() + "/";
    EXPECT_EQ(titleSetParts(dir + "VTS_01_1.VOB"),
              (std::vector<std::string>{dir + "VTS_01_1.VOB", dir + "VTS_01_2.VOB", dir + "VTS_01_3.VOB"}));
    EXPECT_EQ(titleSetParts(dir + "vts_02_1.vob"), (std::vector<std::string>{dir + "vts_02_1.vob", dir + "vts_02_2.vob"}));
    // Starting at a later part gives that file alone, so a user who picks part 2 gets neither part
    // 1 before it nor part 3 after it.
    EXPECT_EQ(titleSetParts(dir + "VTS_01_2.VOB"), (std::vector<std::string>{dir + "VTS_01_2.VOB"})); // not the first
    // A name that is not a title set's comes back as it was given, though the test made no such
    // file.
    EXPECT_EQ(titleSetParts(dir + "FEATURE_1.EVO"), (std::vector<std::string>{dir + "FEATURE_1.EVO"}));
}

} // namespace
} // namespace korvath
