// The parts a title is made from: every EVO file it plays, in the playlist's order, a
// FEATURE_1.EVO played on into its FEATURE_2.EVO being one demux continued into the second.
#include "DiscTitles.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

namespace fs = std::filesystem;

TEST(TitleParts, EveryFileThePlaylistPlaysAPairOnlyWhenPlayedOneAfterTheOther) {
    test::TempFolder folder;
    for (const char* name : {"FEATURE_1.EVO", "FEATURE_2.EVO", "INTRO.EVO", "EXTRA_1.EVO", "feature_1.evo", "feature_2.evo"})
        test::writeFile(folder.file(name), test::Bytes(1, 0));
    const std::string dir = folder.path().string() + "/";
    struct Case {
        std::vector<std::string> Files;
        std::vector<SourcePart> Parts;
    } cases[] = {
        {{"FEATURE_1.EVO", "FEATURE_2.EVO"}, {{dir + "FEATURE_1.EVO", true}}},
        {{"INTRO.EVO", "FEATURE_1.EVO", "FEATURE_2.EVO"}, {{dir + "INTRO.EVO", false}, {dir + "FEATURE_1.EVO", true}}},
        {{"FEATURE_1.EVO", "FEATURE_2.EVO", "INTRO.EVO"}, {{dir + "FEATURE_1.EVO", true}, {dir + "INTRO.EVO", false}}},
        // The second part exists but the title does not play it next: not continued into.
        {{"FEATURE_1.EVO"}, {{dir + "FEATURE_1.EVO", false}}},
        {{"FEATURE_1.EVO", "INTRO.EVO", "FEATURE_2.EVO"},
         {{dir + "FEATURE_1.EVO", false}, {dir + "INTRO.EVO", false}, {dir + "FEATURE_2.EVO", false}}},
        {{"FEATURE_2.EVO", "FEATURE_1.EVO"}, {{dir + "FEATURE_2.EVO", false}, {dir + "FEATURE_1.EVO", false}}},
        {{"EXTRA_1.EVO", "INTRO.EVO"}, {{dir + "EXTRA_1.EVO", false}, {dir + "INTRO.EVO", false}}},
    };
    for (const Case& c : cases) {
        const std::vector<SourcePart> parts = titleParts(c.Files, dir);
        ASSERT_EQ(parts.size(), c.Parts.size()) << c.Files.front();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].Path, c.Parts[i].Path);
            EXPECT_EQ(parts[i].Continues, c.Parts[i].Continues) << parts[i].Path;
        }
    }

    // A disc copied with lower-case names: the playlist's names found in any letter case.
    test::TempFolder lower;
    for (const char* name : {"feature_1.evo", "feature_2.evo"}) test::writeFile(lower.file(name), test::Bytes(1, 0));
    const std::vector<SourcePart> found = titleParts({"FEATURE_1.EVO", "FEATURE_2.EVO"}, lower.path().string() + "/");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Path, lower.file("feature_1.evo").string());
    EXPECT_TRUE(found[0].Continues);

    try {
        titleParts({"FEATURE_1.EVO", "MISSING.EVO"}, dir);
        FAIL() << "a file the folder lacks";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("MISSING.EVO"), std::string::npos) << error.what();
    }
}

// A secondary clip is found in the folder in any letter case and placed by its titleTimeBegin;
// one the folder lacks, one whose time is no time code, and every other clip are left out, each
// with its line.
TEST(TitleParts, SecondaryClipsOnTheDiscAndTheRestLeftOut) {
    test::TempFolder folder;
    test::writeFile(folder.file("comment.evo"), test::Bytes(1, 0));
    test::writeFile(folder.file("PIP.EVO"), test::Bytes(1, 0));
    const std::string dir = folder.path().string() + "/";
    XplTitle title;
    title.TimeBase = "50fps";
    title.SecondaryClips = {{"COMMENT.EVO", "00:01:00:25", "Commentary", "en"},
                            {"GONE.EVO", "00:00:00:00", "", ""},
                            {"PIP.EVO", "00:0x:00:00", "", ""}};
    title.OtherClips = {{"ApplicationSegment", "file:///dvddisc/ADV_OBJ/app.aca/segment.xmf"}};
    std::vector<std::string> notes;
    const std::vector<SecondaryPart> parts = secondaryParts(title, dir, notes);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].Path, dir + "comment.evo");
    EXPECT_EQ(parts[0].BeginMs, 60500);
    EXPECT_EQ(parts[0].Clip.Description, "Commentary");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "The secondary clip GONE.EVO is not in \"" + dir + "\": it is left out",
                         "The secondary clip PIP.EVO begins at \"00:0x:00:00\", which is no time code HH:MM:SS:FF at 50fps: it "
                         "is left out",
                         "ApplicationSegment file:///dvddisc/ADV_OBJ/app.aca/segment.xmf is no audio or video of an EVO: it is "
                         "left out"}));
}

} // namespace
} // namespace korvath
