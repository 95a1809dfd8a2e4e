/*
 * Builds two fixed pools of subpicture units, one per layout, by filling bitmaps with random runs
 * of colour and handing them to the unit builders. The pools live until the program ends and
 * callers get references, so a pointer to a unit stays valid.
 */
#include "SubpictureUnits.h"

#include "FastRandom.h"
#include "HdSpuBuilder.h"
#include "SpuBuilder.h"

namespace korvath::bench {
namespace {

constexpr int PoolSize = 16;

// Lines of runs of random length and colour, like text with anti-aliased edges; colour counts
// how many palette entries the runs use.
std::vector<std::uint8_t> runPixels(FastRandom& random, int width, int height, int longestRun, std::uint32_t colours) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t at = 0; at < pixels.size();) {
        // The last run is cut to the pixels left, so the fill ends exactly at the end; a run may
        // cross into the next line.
        const std::size_t run = std::min<std::size_t>(random.between(1, longestRun), pixels.size() - at);
        const auto colour = static_cast<std::uint8_t>(random.between(0, colours - 1));
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), run, colour);
        at += run;
    }
    return pixels;
}

// Heights picked so that the units run from about 2 KB to about 10 KB.
std::vector<std::vector<std::uint8_t>> buildPool(SubpictureLayout layout) {
    // The fixed seed makes the pool the same in every process, whatever seed the file's payload
    // has.
    FastRandom random(0x5355504Eull);
    std::vector<std::vector<std::uint8_t>> pool;
    for (int i = 0; i < PoolSize; ++i) {
        if (layout == SubpictureLayout::Dvd2Bit) {
            // Heights go from 24 to 24 + 15 * 8 = 144 lines, and Y keeps every bottom edge at 400.
            const int width = 640, height = 24 + i * 8;
            test::SpuBitmap bitmap{width, height, runPixels(random, width, height, 24, 4)};
            test::SpuDisplay display;
            display.X = 40;
            display.Y = 400 - height;
            pool.push_back(test::buildSubpictureUnit(bitmap, display));
        } else {
            const int width = 1280, height = 10 + i * 3;
            test::HdSpuBitmap bitmap{width, height, runPixels(random, width, height, 40, 256)};
            test::HdSpuDisplay display;
            display.X = 320;
            display.Y = 1000 - height;
            pool.push_back(test::buildHdSubpictureUnit(bitmap, display));
        }
    }
    return pool;
}

} // namespace

const std::vector<std::vector<std::uint8_t>>& subpictureUnits(SubpictureLayout layout) {
    // The first call builds both pools, whichever layout it asks for.
    static const auto dvd = buildPool(SubpictureLayout::Dvd2Bit);
    static const auto hd = buildPool(SubpictureLayout::HdDvd8Bit);
    return layout == SubpictureLayout::Dvd2Bit ? dvd : hd;
}

} // namespace korvath::bench
