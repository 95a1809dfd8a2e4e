#include "DolbyReport.h"

#include "DolbyLines.h"

#include <array>

namespace korvath {

namespace {

constexpr std::uint16_t SyncWord = 0x0B77;
constexpr int HeaderBytes = 5;       // bytes 2 to 6 follow the sync word
constexpr int SyncCheckCountdown = 5; // the frame countdown when the next sync word ends in place

// One pass over one chunk: find a sync word, collect bytes 2 to 6 of its header, and count the
// frame down so that the next sync word is checked for standing exactly one frame later.
class SyncScanner {
public:
    SyncScanner(int slot, MessageLog& log, std::optional<DolbyHeader>& details)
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

    void headerByte(std::uint8_t byte) {
        const int left = --HeaderCountdown;
        Bytes[static_cast<std::size_t>(DolbyHeaderBytes - 1 - static_cast<std::size_t>(left))] = byte;
        if (left == 0) frameLength();
    }

    // The frames this check takes are not quite those of the format: E-AC-3 at the reduced
    // rates (fscod 3) is never taken, every bsid outside 11 to 16 is read as AC-3, and an AC-3
    // frame is taken as long as its bit rate times 192 over its coded sample rate, truncated,
    // which misses the odd word of 44.1 kHz frames. The log has always checked frames this way.
    void frameLength() {
        Header = decodeDolbyHeader(Bytes.data());
        const DolbyHeader& h = *Header;
        if (h.Plus) {
            if (h.Fscod == 3) { Synced = false; return; }
            FrameCountdown = h.FrameSize;
        } else {
            if (h.SampleRate == 0 || h.BitRate == 0) { Synced = false; return; }
            FrameCountdown = static_cast<std::int32_t>(h.BitRate * 192 / static_cast<std::uint32_t>(h.SampleRate));
        }
    }

    void report() {
        Details = Header;
        for (const std::string& line : dolbylines::report(Slot, *Header)) Log.log(line);
    }

    const int Slot;
    MessageLog& Log;
    std::optional<DolbyHeader>& Details;

    std::uint32_t Window = 0;
    bool Synced = false;
    bool Done = false;
    int HeaderCountdown = 0;
    std::int32_t FrameCountdown = 0;
    std::array<std::uint8_t, DolbyHeaderBytes> Bytes = {0x0B, 0x77};
    std::optional<DolbyHeader> Header; // the last header whose bytes all came
};

} // namespace

void reportDolbyHeader(const std::uint8_t* chunk, std::size_t length, int slot, MessageLog& log,
               std::optional<DolbyHeader>& details) {
    details.reset();
    SyncScanner scanner(slot, log, details);
    for (std::size_t i = 0; i < length; ++i) scanner.step(chunk[i]);
}

} // namespace korvath
