// The output names the runs derive: base, caption and extension, and the cut of a long name.
#include "OutputNames.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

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

// A name over 255 bytes loses the description first, then the end of the base name; the kind,
// the stream number and the extension stay, so two tracks never share a name.
TEST(OutputNames, LongNameKeepsKindNumberAndExtension) {
    const std::string description(300, 'd');
    const std::string longBase(250, 'B');
    struct Case {
        std::string Base; // under /out
        std::string Caption;
        std::string Extension;
        std::string Expected; // the file name
    };
    const Case cases[] = {
        // The description is cut to fit.
        {"MOVIE", "DD+.6ch.stream.00." + description, "mpa",
         "MOVIE.DD+.6ch.stream.00." + description.substr(0, 255 - 28) + ".mpa"},
        // Numbers and dots in the kind and in the description do not move the cut.
        {"MOVIE", "H.264.stream.0.English 5.1 " + description, "mpv",
         "MOVIE.H.264.stream.0.English 5.1 " + description.substr(0, 255 - 37) + ".mpv"},
        // A description with no room left goes with its ".", then the base name gives way.
        {longBase, "DD+.6ch.stream.03.English", "mpa", longBase.substr(0, 255 - 22) + ".DD+.6ch.stream.03.mpa"},
        {longBase + "_2", "DD+.stream.03", "mpa", longBase.substr(0, 255 - 18) + ".DD+.stream.03.mpa"},
        {longBase, "Ext.Subpicture.12", "sup", longBase.substr(0, 255 - 22) + ".Ext.Subpicture.12.sup"},
        // A kind that cannot fit on its own loses its front, never the number; the base name
        // keeps its first character.
        {"MOVIE", std::string(300, 'k') + ".stream.07.Director", "mpa", "M." + std::string(239, 'k') + ".stream.07.mpa"},
    };
    for (const Case& c : cases) {
        const std::string name = outputName("/out/" + c.Base, c.Caption, c.Extension);
        EXPECT_EQ(name.substr(5), c.Expected) << c.Caption;
        EXPECT_LE(name.size() - 5, 255u);
    }
    // Two DD+ tracks of a long base name stay two outputs.
    EXPECT_NE(outputName("/out/" + longBase, "DD+.stream.00", "mpa"), outputName("/out/" + longBase, "DD+.stream.01", "mpa"));
}

} // namespace
} // namespace korvath
