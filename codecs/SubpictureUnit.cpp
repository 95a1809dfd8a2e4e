#include "SubpictureUnit.h"

#include "SubpictureControl.h"
#include "SubpictureRle.h"

namespace korvath {

namespace {

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

} // namespace

std::optional<SubpictureUnitSize> subpictureUnitSize(const std::uint8_t* data, std::size_t available) {
    if (available < 2) return std::nullopt;
    if (be16(data) != 0) {
        const std::size_t size = be16(data);
        return SubpictureUnitSize{SubpictureLayout::TwoBit, size < 4 ? 0 : size};
    }
    if (available < 6) return std::nullopt;
    const std::size_t size = be32(data + 2);
    return SubpictureUnitSize{SubpictureLayout::EightBit, size < 10 ? 0 : size};
}

SubpictureDecoded decodeSubpictureUnit(const std::uint8_t* unit, std::size_t size) {
    const std::optional<SubpictureUnitSize> header = subpictureUnitSize(unit, size);
    if (!header || header->Size == 0 || header->Size > size) return {std::nullopt, "the unit is cut short"};
    SubpictureImage image;
    image.Layout = header->Layout;
    SubpictureFields fields;
    std::string fault = readControlSequences(unit, header->Size, image, fields);
    if (!fault.empty()) return {std::nullopt, fault};
    fault = decodeFields(unit, header->Size, fields, image);
    if (!fault.empty()) return {std::nullopt, fault};
    return {std::move(image), {}};
}

} // namespace korvath
