// A build without libdvdread (the Windows one) refuses every DVD with a message that says why.

#include "DvdDisc.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korvath::disc {
namespace {

TEST(DvdBuild, WithoutLibdvdreadEveryDiscIsRefused) {
    if (dvdReadingBuiltIn()) GTEST_SKIP() << "this build reads IFO files";
    const test::TempFolder folder("korvath-dvd-build");
    std::filesystem::create_directories(folder.path() / "VIDEO_TS");
    std::ofstream(folder.path() / "VIDEO_TS" / "VIDEO_TS.IFO").put('\0');
    try {
        readDvdDisc(folder.path().string());
        ADD_FAILURE() << "the disc was read";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("this build reads no IFO files"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace korvath::disc
