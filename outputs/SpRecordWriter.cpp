/*
 * Writes the header only, byte by byte, so the layout does not depend on the host's byte order.
 */
#include "SpRecordWriter.h"

namespace korvath {

void writeSpRecordHeader(ByteSink& out, std::uint32_t pts) {
    // A pts of 90000 (0x00015F90) is stored as 90 5F 01 00.
    const std::uint8_t header[SpRecordHeaderSize] = {'S', 'P',
                                                     static_cast<std::uint8_t>(pts), static_cast<std::uint8_t>(pts >> 8),
                                                     static_cast<std::uint8_t>(pts >> 16), static_cast<std::uint8_t>(pts >> 24),
                                                     0, 0, 0, 0};
    out.write(header, sizeof header);
}

} // namespace korvath
