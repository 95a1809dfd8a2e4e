// The disc's folders: a source folder that is a disc's HVDVD_TS gives its ADV_OBJ, and back.
#include "DiscFolders.h"
#include "FolderPaths.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(DiscFolders, TheSiblingOfHvdvdTsAndAdvObjOnly) {
    const std::string s(1, FolderSeparator);
    struct Case {
        std::string Folder;
        std::optional<std::string> Playlists; // playlistFolderBeside
        std::optional<std::string> Videos;    // videoFolderBeside
    } cases[] = {
        {s + "discs" + s + "FILM" + s + "HVDVD_TS" + s, s + "discs" + s + "FILM" + s + "ADV_OBJ" + s, std::nullopt},
        {s + "discs" + s + "FILM" + s + "ADV_OBJ" + s, std::nullopt, s + "discs" + s + "FILM" + s + "HVDVD_TS" + s},
        {"HVDVD_TS" + s, "ADV_OBJ" + s, std::nullopt},
        // Compared as written: a lower-case copy, a folder without its separator or of another
        // name is no disc folder.
        {s + "FILM" + s + "hvdvd_ts" + s, std::nullopt, std::nullopt},
        {s + "FILM" + s + "adv_obj" + s, std::nullopt, std::nullopt},
        {s + "FILM" + s + "HVDVD_TS", std::nullopt, std::nullopt},
        {s + "FILM" + s + "XHVDVD_TS" + s + "x" + s, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playlistFolderBeside(c.Folder), c.Playlists) << c.Folder;
        EXPECT_EQ(videoFolderBeside(c.Folder), c.Videos) << c.Folder;
    }
}

} // namespace
} // namespace korvath
