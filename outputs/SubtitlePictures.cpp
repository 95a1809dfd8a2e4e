/*
 * Turns decoded subpictures into RGBA pixels, then PNG bytes, then numbered files, each with a
 * tab-separated line in one shared list. The list is opened by the first picture that encodes and
 * stays open between calls, so finish belongs after the last add. Without KORVATH_HAVE_PNG, pngOf
 * returns nothing, and add then refuses the picture before it creates a file.
 */
#include "SubtitlePictures.h"

#include "ClockText.h"
#include "SubpictureColours.h"
#include "Ticks.h"

#include <cstdio>

#ifdef KORVATH_HAVE_PNG
#include <png.h>
#endif

namespace korvath {

std::vector<std::uint8_t> rgbaPixels(const SubpictureImage& image, const DvdClut& clut) {
    const std::array<Rgba, 256> palette = rgbaPalette(image, clut);
    std::vector<std::uint8_t> out;
    out.reserve(image.Pixels.size() * 4);
    for (const std::uint8_t p : image.Pixels) {
        // The palette has 256 entries, so any pixel byte is a valid index.
        const Rgba& c = palette[p];
        out.insert(out.end(), {c.R, c.G, c.B, c.A});
    }
    return out;
}

std::vector<std::uint8_t> pngOf(const SubpictureImage& image, const DvdClut& clut) {
#ifdef KORVATH_HAVE_PNG
    const std::vector<std::uint8_t> pixels = rgbaPixels(image, clut);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width);
    png.height = static_cast<png_uint_32>(image.Height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs. Row stride 0 means tightly packed
    // rows, so pixels must hold Width x Height x 4 bytes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
#else
    (void)image;
    (void)clut;
    return {};
#endif
}

std::string subtitleTime(std::uint32_t ticks) { return clockText(Ticks(ticks).truncatedMs()); }

std::string SubtitlePictures::add(const SubpictureImage& image, std::uint32_t start, std::optional<std::uint32_t> stop) {
    const std::vector<std::uint8_t> png = pngOf(image, Clut);
    // Returning before Count goes up and the list is made leaves no gap in the numbers.
    if (png.empty()) return "this build has no PNG writer";
    char number[16];
    std::snprintf(number, sizeof number, "%04d", ++Count);
    const std::string path = Stem + "." + number + ".png";
    if (!List) {
        List = std::make_unique<OutputFile>(Stem + ".txt");
        Log.log("Creating " + List->path());
        const std::string head = "# picture\tstart\tend\tx\ty\twidth\theight\tforced\n";
        List->write(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
    }
    OutputFile file(path);
    file.write(png.data(), png.size());
    file.close();
    // The list names pictures without their folder, since both lie side by side: out/film.0001.png
    // is listed as film.0001.png.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string line = path.substr(slash == std::string::npos ? 0 : slash + 1) + "\t" + subtitleTime(start) + "\t" +
                             (stop ? subtitleTime(*stop) : "-") + "\t" + std::to_string(image.X) + "\t" +
                             std::to_string(image.Y) + "\t" + std::to_string(image.Width) + "\t" +
                             std::to_string(image.Height) + "\t" + (image.Forced ? "yes" : "no") + "\n";
    List->write(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    return {};
}

void SubtitlePictures::finish() {
    // There is no list to close when no picture was written.
    if (List) List->close();
}

} // namespace korvath
