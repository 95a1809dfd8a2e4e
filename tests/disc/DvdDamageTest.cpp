// Damaged copies of the fixture DVD: each is refused with an error that names the file, or
// leaves the titles it spoils with such a Problem while the others still open; never a crash.

#include "DvdChains.h"
#include "DvdDisc.h"
#include "DvdFixture.h"
#include "FileBytes.h"
#include "IfoPatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvath::disc {
namespace {

using namespace korvath::test;
namespace fs = std::filesystem;

// The size must be below the file's length to make a cut, as resize_file pads a shorter file with
// zeros.
void truncateFile(const fs::path& path, std::uintmax_t size) { fs::resize_file(path, size); }

// One row of the table. Apply spoils a fresh copy of the fixture. With SpoiltTitles empty,
// readDvdDisc must throw a std::runtime_error with Message in its text; with titles listed, the
// disc must open and each of those titles must hold Message in its Problem.
struct Damage {
    const char* Name;
    std::function<void(const fs::path& videoTs)> Apply;
    // Empty: the disc opens, and these titles (from 1) have a Problem holding `message`.
    std::vector<int> SpoiltTitles;
    // Matched as a part of the error, so a row can leave out the folder's path, which the table
    // cannot know.
    const char* Message;
};

const Damage Damages[] = {
    {"video manager truncated, and its BUP",
     [](const fs::path& v) {
         truncateFile(v / "VIDEO_TS.IFO", 100);
         truncateFile(v / "VIDEO_TS.BUP", 100);
     },
     {}, "VIDEO_TS.IFO\" cannot be read: libdvdread refuses it and its BUP"},
    // libdvdread 6.1 frees the title table twice on this one (lsdvd dies of it): its process ends.
    {"video manager ending where its title table starts",
     [](const fs::path& v) {
         truncateFile(v / "VIDEO_TS.IFO", 2048);
         truncateFile(v / "VIDEO_TS.BUP", 2048);
     },
     {}, "libdvdread failed reading the IFO files in"},
    {"title set truncated, and its BUP",
     [](const fs::path& v) {
         // Title 3 is the one title of set 2, so the other two must still open. The BUP is cut
         // too, because an IFO damaged alone is read from its BUP, as the last test checks.
         truncateFile(v / "VTS_02_0.IFO", 1000);
         truncateFile(v / "VTS_02_0.BUP", 1000);
     },
     {3}, "VTS_02_0.IFO\" cannot be read"},
    {"a title set without its VOB", [](const fs::path& v) { fs::remove(v / "VTS_01_1.VOB"); }, {1, 2},
     "VTS_01_0.IFO has no VTS_01_1.VOB beside it"},
    {"no VOB at all",
     [](const fs::path& v) {
         // One missing VOB spoils the titles of its own set; with both gone no title is left, so
         // the disc as a whole is refused.
         fs::remove(v / "VTS_01_1.VOB");
         fs::remove(v / "VTS_02_1.VOB");
     },
     {}, "no title of"},
    {"a VOB missing between two",
     [](const fs::path& v) {
         // The first split leaves 200 sectors in VTS_01_1 and the rest in VTS_01_2; the second
         // leaves 100 in VTS_01_2 and puts the rest in VTS_01_3. Removing VTS_01_2 then makes a
         // gap between parts 1 and 3, not just a shorter set.
         splitVob(v / "VTS_01_1.VOB", 200);
         splitVob(v / "VTS_01_2.VOB", 100);
         fs::remove(v / "VTS_01_2.VOB");
     },
     {1, 2}, "VTS_01_2.VOB is missing from"},
    {"a VOB cut short under a cell", [](const fs::path& v) { truncateFile(v / "VTS_01_1.VOB", 300 * 2048); }, {1, 2},
     "pass the end of the title set's VOB files (300 sectors)"},
    {"a program starting past the chain's cells",
     [](const fs::path& v) { patchIfo(v, "VTS_01_0", [](Bytes& ifo) { ifo.at(programMapOffset(ifo, 1, 2)) = 9; }); }, {1},
     "program 2 starts at cell 9, out of its 5 cells"},
    {"a program going back to an earlier cell",
     [](const fs::path& v) { patchIfo(v, "VTS_01_0", [](Bytes& ifo) { ifo.at(programMapOffset(ifo, 1, 3)) = 1; }); }, {1},
     "the cells would play in a loop"},
    {"a cell running backwards",
     [](const fs::path& v) {
         // Makes the cell's first sector 0x00FFFFFF, 16777215, far past its last one.
         patchIfo(v, "VTS_01_0", [](Bytes& ifo) { putBigEndian32(ifo, cellOffset(ifo, 2, 1) + 8, 0x00FFFFFF); });
     },
     {2}, "run backwards"},
    {"a chain without cells",
     [](const fs::path& v) { patchIfo(v, "VTS_01_0", [](Bytes& ifo) { ifo.at(cellCountOffset(ifo, 2)) = 0; }); }, {2},
     "chain 2 has no cells"},
};

TEST(DvdDamage, EachIsAClearErrorNamingTheFile) {
    for (const Damage& damage : Damages) {
        SCOPED_TRACE(damage.Name);
        const TempFolder folder("korvath-dvd-damage");
        const fs::path videoTs = copyDvdFixture(folder);
        damage.Apply(videoTs);
        if (damage.SpoiltTitles.empty()) {
            try {
                readDvdDisc(videoTs.string());
                // Does not throw, so the loop goes on to the next row. An exception other than
                // std::runtime_error would leave the loop.
                ADD_FAILURE() << "the disc opened";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(damage.Message), std::string::npos) << error.what();
            }
            continue;
        }
        const DvdDisc disc = readDvdDisc(videoTs.string());
        for (const DvdTitle& title : disc.Titles) {
            SCOPED_TRACE("title " + std::to_string(title.Number));
            const bool spoilt = std::find(damage.SpoiltTitles.begin(), damage.SpoiltTitles.end(), title.Number) != damage.SpoiltTitles.end();
            if (!spoilt) {
                EXPECT_EQ(title.Problem, "");
                continue;
            }
            EXPECT_NE(title.Problem.find(damage.Message), std::string::npos) << title.Problem;
            EXPECT_TRUE(title.Cells.empty());
            // Asked for, the title gives its problem; the default is another.
            EXPECT_THROW(chooseDvdTitle(disc, title.Number), std::runtime_error);
            // DefaultTitle counts from 0 and Number from 1: with titles 1 and 2 spoilt, the
            // default may be neither index 0 nor 1.
            EXPECT_NE(disc.DefaultTitle + 1, static_cast<std::size_t>(title.Number));
        }
    }
}

TEST(DvdDamage, ADamagedIfoIsReadFromItsBup) {
    const TempFolder folder("korvath-dvd-bup");
    const fs::path videoTs = copyDvdFixture(folder);
    // The BUP stays whole here, which is what lets the title open.
    truncateFile(videoTs / "VTS_01_0.IFO", 1000);
    const DvdDisc disc = readDvdDisc(videoTs.string());
    EXPECT_EQ(disc.Titles.at(0).Problem, "");
    EXPECT_EQ(disc.Titles.at(0).Chapters.size(), 3u);
}

} // namespace
} // namespace korvath::disc
