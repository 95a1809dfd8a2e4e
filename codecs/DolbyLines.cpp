#include "DolbyLines.h"

namespace korvath::dolbylines {

namespace {

// The log shows the rates as coded, without the halving and quartering of AC-3 bsid 9 and 10,
// and figures the bit rate of E-AC-3 at 48 kHz, (48000 / (256 * blocks)) frames per second,
// whatever the stream's sample rate. Both are the log's own figures, kept on purpose; the
// stream's properties give the real rates.
std::uint32_t loggedBitRate(const DolbyHeader& header) {
    if (header.Plus)
        return (static_cast<std::uint32_t>(750 / header.Blocks) * static_cast<std::uint32_t>(header.FrameSize) * 8) >> 2;
    return header.BitRate << header.RateShift;
}

std::string bitRateLine(const DolbyHeader& header) {
    return "   bitrate = " + std::to_string(loggedBitRate(header)) + ", sampling rate = " +
           std::to_string(header.SampleRate << header.RateShift);
}

} // namespace

std::string noSync() { return "no sync"; }

// ", lfe on =" and ", bsmod =" are followed by the number without a blank, as the log always had them.
std::vector<std::string> report(int slot, const DolbyHeader& header) {
    const std::string stream = "   Stream " + std::to_string(slot);
    const std::string mode = std::string("   mode = ") + header.Mode + ", bsid = " + std::to_string(header.Bsid);
    if (header.Plus) {
        return {
            stream + " is Dolby Digital Plus",
            "   frame size = " + std::to_string(header.FrameSize) + ", number of blocks per frame = " +
                std::to_string(header.Blocks),
            bitRateLine(header),
            mode + ", lfe on =" + std::to_string(header.LfeOn),
        };
    }
    return {
        stream + " is Dolby Digital",
        bitRateLine(header),
        mode + ", bsmod =" + std::to_string(header.Bsmod),
    };
}

} // namespace korvath::dolbylines
