// libFuzzer target: arbitrary bytes as a subpicture output of "SP" records (the first byte
// chooses the size of the pieces they are fed in), each unit found decoded, and the whole input
// decoded as one unit. Besides the sanitizers' findings, a decoded image whose pixels do not fill
// its area, or a pixel value outside a 2-bit unit's four, is a crash.

#include "PgsWriter.h"
#include "SpRecordReader.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <cstdlib>

namespace {

void check(const korvath::SubpictureDecoded& decoded) {
    if (!decoded.Image) return;
    const korvath::SubpictureImage& image = *decoded.Image;
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        std::abort();
    if (image.Layout == korvath::SubpictureLayout::TwoBit)
        for (const std::uint8_t p : image.Pixels)
            if (p > 3) std::abort();
    (void)korvath::rgbaPalette(image);
    if (image.Width <= 1920 && image.Height <= 1080)
        (void)korvath::encodePgsRle(image.Pixels.data(), image.Width, image.Height);
}

struct Decode final : korvath::SpRecordHandler {
    void unit(const korvath::SpUnit& unit) override { check(korvath::decodeSubpictureUnit(unit.Data, unit.Size)); }
    void skipped(std::uint64_t, std::uint64_t, std::uint32_t, const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = std::size_t{data[0]} + 1;
    ++data;
    --size;
    check(korvath::decodeSubpictureUnit(data, size));
    Decode decode;
    korvath::SpRecordReader reader(decode);
    for (std::size_t at = 0; at < size; at += piece) reader.feed(data + at, std::min(piece, size - at));
    reader.finish();
    return 0;
}
