// libFuzzer target: arbitrary bytes as a subpicture output of "SP" records (the first byte
// chooses the size of the pieces they are fed in), each unit found decoded, and the whole input
// decoded as one unit. Besides the sanitizers' findings, a decoded image whose pixels do not fill
// its area, or a pixel value outside a 2-bit unit's four, is a crash; so is any difference between
// the bitmap decoder and the run decoder the converter uses (the fault when only checking the
// runs, the PGS bytes written from the runs).

#include "MemorySink.h"
#include "PgsWriter.h"
#include "SpRecordReader.h"
#include "SubpictureColours.h"
#include "SubpictureUnit.h"

#include <cstdlib>

namespace {

// The run decoder, checking only and keeping the runs, against the bitmap decoder's result.
void checkRuns(const std::uint8_t* unit, std::size_t size, const korvath::SubpictureDecoded& decoded) {
    korvath::SubpictureImage image;
    korvath::SubpictureRuns runs;
    if (korvath::decodeSubpictureRuns(unit, size, image, nullptr) != decoded.Fault) std::abort();
    if (korvath::decodeSubpictureRuns(unit, size, image, &runs) != decoded.Fault) std::abort();
    if (!decoded.Image) return;
    korvath::test::MemorySink fromPixels, fromRuns;
    korvath::PgsWriter pixelWriter(fromPixels), runWriter(fromRuns);
    const std::string pixelFault = pixelWriter.show(*decoded.Image, 0, 1);
    if (runWriter.show(image, runs, 0, 1) != pixelFault || fromPixels.Data != fromRuns.Data) std::abort();
}

void check(const std::uint8_t* unit, std::size_t size) {
    const korvath::SubpictureDecoded decoded = korvath::decodeSubpictureUnit(unit, size);
    checkRuns(unit, size, decoded);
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
    void unit(const korvath::SpUnit& unit) override { check(unit.Data, unit.Size); }
    void skipped(std::uint64_t, std::uint64_t, std::uint32_t, const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = std::size_t{data[0]} + 1;
    ++data;
    --size;
    check(data, size);
    Decode decode;
    korvath::SpRecordReader reader(decode);
    for (std::size_t at = 0; at < size; at += piece) reader.feed(data + at, std::min(piece, size - at));
    reader.finish();
    return 0;
}
