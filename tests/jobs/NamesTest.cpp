// The names the runs derive: source names, the second file of a split feature, output names.
#include "OutputNames.h"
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
        {"/m/.EVO", ".EVO", "", "/m/"},
        {"/m/x.EVO2", "x.EVO2", "x.", "/m/"},
        {"", "", "", ""},
    };
#endif
    for (const SourceCase& c : cases) {
        const SourceNames names = EVOadj(c.Path);
        EXPECT_EQ(names.EVOname, c.Name) << c.Path;
        EXPECT_EQ(names.EVObase, c.Base) << c.Path;
        EXPECT_EQ(names.EVOdir, c.Dir) << c.Path;
    }
}

TEST(SourceNames, SecondFileOfASplitFeature) {
    EXPECT_EQ(SecondEvo("/d/FEATURE_1.EVO"), "/d/FEATURE_2.EVO");
    EXPECT_TRUE(namesFirstOfPair("FEATURE_1.EVO"));
    EXPECT_FALSE(namesFirstOfPair("FEATURE_1.evo"));
    EXPECT_FALSE(namesFirstOfPair("FEATURE_2.EVO"));
    EXPECT_FALSE(namesFirstOfPair("1.EVO"));
}

TEST(OutputNames, BaseCaptionAndExtension) {
    struct Case {
        const char* Folder;
        const char* Base;
        bool Continues;
        const char* Caption;
        const char* Extension;
        const char* Expected;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"D:\\out", "FEATURE_1", true, "DD+.stream.00", "mpa", "D:\\out\\FEATURE_1_2.DD+.stream.00.mpa"},
        {"D:\\out\\", "FEATURE_1", false, "VC-1.stream.0", "mpv", "D:\\out\\FEATURE_1.VC-1.stream.0.mpv"},
        {"D:", "FEATURE_1", false, "VC-1.stream.0", "mpv", "D:\\FEATURE_1.VC-1.stream.0.mpv"},
        {"C:/out/", "F", false, "Commentary: EN/US", "mpa", "C:/out/F.Commentary_ EN_US.mpa"},
        {"", "FEATURE_1", false, "VC-1.stream.0", "mpv", "FEATURE_1.VC-1.stream.0.mpv"},
    };
#else
    const Case cases[] = {
        {"/out", "FEATURE_1", true, "DD+.stream.00", "mpa", "/out/FEATURE_1_2.DD+.stream.00.mpa"},
        {"/out/", "FEATURE_1", false, "DD+.stream.00", "mpa", "/out/FEATURE_1.DD+.stream.00.mpa"},
        {"", "FEATURE_1", false, "VC-1.stream.0", "mpv", "FEATURE_1.VC-1.stream.0.mpv"},
        {"/out", "FEATURE_2", false, "Ext.Subpicture.03", "sup", "/out/FEATURE_2.Ext.Subpicture.03.sup"},
        {"/out", "FEATURE_1", false, "No audio stream", "", "/out/FEATURE_1.No audio stream."},
        // The caption part is made safe; folder and base are taken as they are.
        {"/out/a:b", "x\\y", false, "Commentary: EN/US", "mpa", "/out/a:b/x\\y.Commentary_ EN_US.mpa"},
        {"/out", "F", false, "a\\b*c?d\"e<f>g|h\ti\x7fj", "mpa", "/out/F.a_b_c_d_e_f_g_h_i_j.mpa"},
    };
#endif
    for (const Case& c : cases)
        EXPECT_EQ(outputName(outputBase(c.Folder, c.Base, c.Continues), c.Caption, c.Extension), c.Expected);
}

// A file name takes at most 255 bytes: a longer caption is cut, never inside a UTF-8 character.
TEST(OutputNames, LongCaptionCutToAFileName) {
    const std::string e = "\xC3\xA9"; // two bytes
    std::string caption;
    for (int i = 0; i < 200; ++i) caption += e;
    const std::string name = outputName("/out/FEATURE_1", caption, "mpa");
    const std::string file = name.substr(5);
    EXPECT_EQ(file.size(), 254u); // 240 of the 241 bytes left, as 120 whole characters
    EXPECT_EQ(file, "FEATURE_1." + caption.substr(0, 240) + ".mpa");
    EXPECT_EQ(outputName("/out/F", std::string(300, 'x'), "sup").size(), 5 + 255u);
}

} // namespace
} // namespace korvath
