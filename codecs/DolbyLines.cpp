#include "DolbyLines.h"

#include <array>

namespace korvath::dolbylines {

namespace {

constexpr std::array<const char*, 8> ChannelModes = {"1+1", "1/0", "2/0", "3/0", "2/1", "3/1", "2/2", "3/2"};

std::string bitRateLine(const DolbyDetails& details) {
    return "   bitrate = " + std::to_string(details.BitRate) + ", sampling rate = " +
           std::to_string(details.SampleRate);
}

} // namespace

const char* channelMode(int acmod) { return ChannelModes.at(static_cast<std::size_t>(acmod)); }

std::string noSync() { return "no sync"; }

// ", lfe on =" and ", bsmod =" are followed by the number without a blank.
std::vector<std::string> report(int slot, const DolbyDetails& details) {
    const std::string stream = "   Stream " + std::to_string(slot);
    const std::string mode = std::string("   mode = ") + details.Mode + ", bsid = " + std::to_string(details.Bsid);
    if (details.Plus) {
        return {
            stream + " is Dolby Digital Plus",
            "   frame size = " + std::to_string(details.FrameSize) + ", number of blocks per frame = " +
                std::to_string(details.Blocks),
            bitRateLine(details),
            mode + ", lfe on =" + std::to_string(details.LfeOn),
        };
    }
    return {
        stream + " is Dolby Digital",
        bitRateLine(details),
        mode + ", bsmod =" + std::to_string(details.Bsmod),
    };
}

} // namespace korvath::dolbylines
