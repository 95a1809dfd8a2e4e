#include "DolbyInfo.h"

#include "DolbyLines.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint16_t SyncWord = 0x0B77;
constexpr int HeaderBytes = 5;       // bytes 2 to 6 follow the sync word
constexpr int SyncCheckCountdown = 5; // the frame countdown when the next sync word ends in place

// A/52 tables: sample rate by fscod, bit rate by frmsizecod / 2, blocks by numblkscod.
constexpr std::array<int, 4> SampleRates = {48000, 44100, 32000, 0};
constexpr std::array<std::uint32_t, 19> BitRates = {
    32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000,
    192000, 224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000,
};
constexpr std::array<int, 4> BlocksPerFrame = {1, 2, 3, 6};

// frmsizecod 38 to 63 has no bit rate: taken as 0, which drops the sync like fscod 3 does.
std::uint32_t bitRateOf(int index) {
    return static_cast<std::size_t>(index) < BitRates.size() ? BitRates[static_cast<std::size_t>(index)] : 0;
}

bool isDolbyDigitalPlus(int bsid) { return bsid >= 11 && bsid <= 16; }

// One pass over one chunk: find a sync word, read bytes 2 to 6 of its header, and count the
// frame down so that the next sync word is checked for standing exactly one frame later.
class SyncScanner {
public:
    SyncScanner(int slot, MessageLog& log, std::optional<DolbyDetails>& details)
        : Slot(slot), Log(log), Details(details) {}

    void step(std::uint8_t byte) {
        Window = (Window << 8) + byte;
        if ((Window & 0xFFFF) == SyncWord) syncWord();
        else if (HeaderCountdown > 0) headerByte(byte);
        if (Synced && !Done) --FrameCountdown;
    }

private:
    void syncWord() {
        if (Done) return;
        if (!Synced) {
            Synced = true;
            HeaderCountdown = HeaderBytes;
        } else if (FrameCountdown == SyncCheckCountdown) {
            Done = true;
            report();
        } else {
            Log.log(dolbylines::noSync());
            Synced = false; // this sync word starts no frame; the next one will
        }
    }

    void headerByte(int byte) {
        switch (--HeaderCountdown) {
        case 4: Frmsiz = (byte & 0x07) << 8; break;            // byte 2
        case 3: Frmsiz |= byte; break;                         // byte 3
        case 2:                                                // byte 4
            SampleRate = SampleRates[static_cast<std::size_t>(byte >> 6)];
            BitRate = bitRateOf((byte >> 1) & 0x1F);
            Blocks = BlocksPerFrame[static_cast<std::size_t>((byte >> 4) & 0x03)];
            Acmod = (byte >> 1) & 0x07;
            LfeOn = byte & 0x01;
            break;
        case 1:                                                // byte 5
            Bsid = byte >> 3;
            Bsmod = byte & 0x07;
            break;
        case 0: frameLength(byte); break;                      // byte 6
        default: break;
        }
    }

    void frameLength(int byte6) {
        if (isDolbyDigitalPlus(Bsid)) {
            if (SampleRate == 0) { Synced = false; return; }
            FrameCountdown = (Frmsiz + 1) * 2;
            // Bits per frame times frames per second at 48 kHz (48000 / (256 * blocks)),
            // whatever the actual sample rate.
            BitRate = (static_cast<std::uint32_t>(750 / Blocks) * static_cast<std::uint32_t>(FrameCountdown) * 8) >> 2;
        } else {
            Acmod = byte6 >> 5;
            if (SampleRate == 0 || BitRate == 0) { Synced = false; return; }
            FrameCountdown = static_cast<std::int32_t>(BitRate * 192 / static_cast<std::uint32_t>(SampleRate));
        }
        FrameLength = FrameCountdown;
    }

    void report() {
        DolbyDetails details;
        details.Plus = isDolbyDigitalPlus(Bsid);
        details.FrameSize = details.Plus ? (Frmsiz + 1) * 2 : FrameLength;
        details.Blocks = Blocks;
        details.BitRate = BitRate;
        details.SampleRate = SampleRate;
        details.Acmod = Acmod;
        details.Mode = dolbylines::channelMode(Acmod);
        details.Bsid = Bsid;
        details.Bsmod = Bsmod;
        details.LfeOn = LfeOn;
        Details = details;
        for (const std::string& line : dolbylines::report(Slot, details)) Log.log(line);
    }

    const int Slot;
    MessageLog& Log;
    std::optional<DolbyDetails>& Details;

    std::uint32_t Window = 0;
    bool Synced = false;
    bool Done = false;
    int HeaderCountdown = 0;
    std::int32_t FrameCountdown = 0;
    int FrameLength = 0;
    int Frmsiz = 0;
    int SampleRate = 0;
    std::uint32_t BitRate = 0;
    int Blocks = 0;
    int Acmod = 0;
    int LfeOn = 0;
    int Bsid = 0;
    int Bsmod = 0;
};

} // namespace

void DolbyInfo(const std::uint8_t* chunk, std::size_t length, int slot, MessageLog& log,
               std::optional<DolbyDetails>& details) {
    details.reset();
    SyncScanner scanner(slot, log, details);
    for (std::size_t i = 0; i < length; ++i) scanner.step(chunk[i]);
}

} // namespace korvath
