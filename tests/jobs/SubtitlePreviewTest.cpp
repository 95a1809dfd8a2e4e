// The preview's subtitles: the first ones of one slot, decoded from units spread over packets,
// on video stream 0's time line; the pass stops once it has enough.
#include "FileBytes.h"
#include "HdSpuBuilder.h"
#include "SpuBuilder.h"
#include "SubtitlePreview.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

TEST(SubtitlePreview, FirstSubtitlesOfOneSlot) {
    TempFolder folder;
    const SpuBitmap other = SpuBitmap::pattern(12, 4);
    const HdSpuBitmap wanted{30, 5, std::vector<std::uint8_t>(150, 77)};
    PsBuilder b;
    b.subpictureUnit(0x21, buildSubpictureUnit(other), Pts{0x10000}, 40, true);
    for (std::uint32_t i = 0; i < 3; ++i) {
        HdSpuDisplay display;
        display.X = static_cast<int>(i);
        b.subpictureUnit(0x22, buildHdSubpictureUnit(wanted, display), Pts{0x10000 + i * 90000}, 300, true);
    }
    writeFile(folder.file("S.EVO"), b.take());

    const std::vector<PreviewSubtitle> found = previewSubtitles(folder.file("S.EVO").string(), 2, 2, Pts32(0x10000 - 9000));
    ASSERT_EQ(found.size(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(found[i].Image.Pixels, wanted.Pixels);
        EXPECT_EQ(found[i].Image.X, static_cast<int>(i));
        EXPECT_EQ(found[i].Pts, 0x10000 + i * 90000);
        EXPECT_EQ(found[i].Start, 9000 + i * 90000);
        EXPECT_EQ(found[i].Stop, std::optional<std::uint32_t>(9000 + i * 90000 + 88 * 1024));
    }
    EXPECT_TRUE(previewSubtitles(folder.file("S.EVO").string(), 5, 2, std::nullopt).empty());
}

} // namespace
} // namespace korvath::test
