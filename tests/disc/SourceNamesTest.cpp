// The names the runs take from the source path, and the second file of a split feature.
#include "SourceNames.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

struct SourceCase {
    const char* Path;
    const char* Name;
    const char* Base;
    const char* Dir;
};

#ifdef _WIN32
// The folder part ends at the last "\" or ":" (a drive without a folder); "/" is a "\" there.
TEST(SourceNames, FolderEndsAtTheLastBackslashOrColon) {
    const SourceCase cases[] = {
        {"D:\\HVDVD_TS\\FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", "D:\\HVDVD_TS\\"},
        {"D:FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", "D:"},
        {"\\\\nas\\discs\\clip.vob", "clip.vob", "clip", "\\\\nas\\discs\\"},
        {"C:/discs/FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", "C:/discs/"},
        {"FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", ""},
        {"", "", "", ""},
    };
#else
TEST(SourceNames, FolderEndsAtTheLastSlashOnly) {
    const SourceCase cases[] = {
        {"/disc/HVDVD_TS/FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", "/disc/HVDVD_TS/"},
        {"FEATURE_1.EVO", "FEATURE_1.EVO", "FEATURE_1", ""},
        {"/m/D:\\HVDVD_TS\\clip.vob", "D:\\HVDVD_TS\\clip.vob", "D:\\HVDVD_TS\\clip", "/m/"},
        {"/m/a:b.EVO", "a:b.EVO", "a:b", "/m/"},
        {"/m/.EVO", ".EVO", ".EVO", "/m/"},
        {"/m/x.EVO2", "x.EVO2", "x", "/m/"},
        // The stem ends at the last ".", whatever the extension's length; never empty.
        {"/m/x.ps", "x.ps", "x", "/m/"},
        {"/m/clip.mpeg", "clip.mpeg", "clip", "/m/"},
        {"/m/movie", "movie", "movie", "/m/"},
        {"/m/a.b.VOB", "a.b.VOB", "a.b", "/m/"},
        {"/m/VTS_01_1.VOB", "VTS_01_1.VOB", "VTS_01_1", "/m/"},
        {"", "", "", ""},
    };
#endif
    for (const SourceCase& c : cases) {
        const SourceNames names = sourceNameParts(c.Path);
        EXPECT_EQ(names.EVOname, c.Name) << c.Path;
        EXPECT_EQ(names.EVObase, c.Base) << c.Path;
        EXPECT_EQ(names.EVOdir, c.Dir) << c.Path;
    }
}

// The second part keeps the letter case of the first part's name, as a disc copied with
// lower-case names has it.
TEST(SourceNames, SecondFileOfASplitFeature) {
    const std::pair<const char*, const char*> pairs[] = {
        {"/d/FEATURE_1.EVO", "/d/FEATURE_2.EVO"},
        {"/d/hvdvd_ts/feature_1.evo", "/d/hvdvd_ts/feature_2.evo"},
        {"/d/Feature_1.Evo", "/d/Feature_2.Evo"},
        {"_1.eVo", "_2.eVo"},
    };
    for (const auto& [first, second] : pairs) {
        EXPECT_TRUE(namesFirstOfPair(fileNamePart(first))) << first;
        EXPECT_EQ(secondPartPath(first), second);
    }
    for (const char* name : {"FEATURE_2.EVO", "FEATURE_1.VOB", "FEATURE1.EVO", "1.EVO", "FEATURE_1.EVO2", ""})
        EXPECT_FALSE(namesFirstOfPair(name)) << name;
}

} // namespace
} // namespace korvath
