#include "Vc1Info.h"

#include "Vc1Lines.h"

#include <algorithm>
#include <array>

namespace korvath {

namespace {

constexpr std::uint32_t FrameStartCode = 0x0000010D;
constexpr std::uint32_t SequenceHeaderStartCode = 0x0000010F;

// Countdown starts: bytes of a picture before its time stamp is taken, sequence header bytes
// up to the display extension, display extension bytes up to ASPECT_RATIO, bytes from the
// frame-rate flag to the end of the frame-rate fields, and pictures before the first-PTS line.
constexpr int PictureBytes = 4;
constexpr int HeaderBytes = 6;
constexpr int DisplayBytes = 4;
constexpr int RateBytes = 2;
constexpr int PicturesBeforePtsLine = 2;

// FRAMERATENR and FRAMERATEDR as rates times 1000; 0 for a forbidden or reserved code.
constexpr std::array<int, 8> FrameRateNumerators = {0, 24000, 25000, 30000, 50000, 60000, 48000, 72000};
constexpr std::array<int, 3> FrameRateDenominators = {0, 1000, 1001};

template <std::size_t N>
int fromTable(const std::array<int, N>& table, int code) {
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : 0;
}

// One pass over one chunk. Every sequence header field sits at a fixed place; each is taken
// from the window when the byte that ends it comes by, so nothing outside the chunk is read.
class SequenceScanner {
public:
    SequenceScanner(std::uint64_t pts, MessageLog& log, const Formatter& format, Vc1Details& details)
        : Pts(pts), Log(log), Format(format), Details(details) {}

    void step(std::uint8_t byte) {
        Window = (Window << 8) | byte;
        if (Window == FrameStartCode) frameStart();
        else if (PictureCountdown > 0) pictureByte();
        else if (Window == SequenceHeaderStartCode) sequenceHeaderStart();
        else if (HeaderCountdown > 0) headerByte();
        else if (DisplayCountdown > 0) displayByte();
        else if (AspectCountdown > 0) aspectByte();
        else if (RateCountdown > 0) rateByte();
    }

private:
    // The byte seen n bytes ago; 0 is the current one.
    int back(int n) const { return static_cast<int>((Window >> (8 * n)) & 0xFF); }

    void frameStart() {
        ++FramesSeen;
        if (HeaderSeen) PictureCountdown = PictureBytes;
    }

    // The first PTS is the smaller of the time stamps at the first two pictures after the
    // first sequence header; one chunk has one time stamp, so it is that one.
    void pictureByte() {
        if (--PictureCountdown > 0 || PtsCountdown == 0) return;
        if (PtsCountdown == PicturesBeforePtsLine) SavedPts = Pts;
        if (--PtsCountdown == 0) {
            SavedPts = std::min(SavedPts, Pts);
            Details.FirstVideoPts = SavedPts;
            Log.log(vc1lines::firstVideoPts(SavedPts));
        }
    }

    void sequenceHeaderStart() {
        if (!RateReported) {
            Log.log(vc1lines::sequenceHeaderFound());
            HeaderCountdown = HeaderBytes;
        }
        if (!HeaderSeen) {
            Details.FramesBeforeHeader = FramesSeen;
            Log.log(vc1lines::framesBeforeFirstIFrame(FramesSeen));
            HeaderSeen = true;
            PtsCountdown = PicturesBeforePtsLine;
        }
    }

    void headerByte() {
        const int left = --HeaderCountdown;
        if (RateReported) return;
        switch (left) {
        case 5: { // byte 0: PROFILE, LEVEL, COLORDIFF_FORMAT
            const int byte0 = back(0);
            Details.Profile = byte0 >> 6;
            Details.Level = (byte0 >> 3) & 7;
            Details.ColourDiffFormat = (byte0 >> 1) & 3;
            Log.log(vc1lines::profile(*Details.Profile));
            Log.log(vc1lines::level(*Details.Level));
            Log.log(vc1lines::chromaFormat(*Details.ColourDiffFormat));
            break;
        }
        case 1: { // byte 4: MAX_CODED_WIDTH and MAX_CODED_HEIGHT, 12 bits each from byte 2
            const int codedWidth = (back(2) << 4) | (back(1) >> 4);
            const int codedHeight = ((back(1) & 0x0F) << 8) | back(0);
            Details.CodedWidth = 2 * codedWidth + 2;
            Details.CodedHeight = 2 * codedHeight + 2;
            Log.log(vc1lines::size(*Details.CodedWidth, *Details.CodedHeight));
            break;
        }
        case 0: { // byte 5: PULLDOWN, INTERLACE, DISPLAY_EXT
            const int byte5 = back(0);
            Details.Pulldown = (byte5 & 0x80) != 0;
            Details.Interlace = (byte5 & 0x40) != 0;
            Log.log(vc1lines::pulldown(*Details.Pulldown));
            Log.log(vc1lines::interlace(*Details.Interlace));
            if (byte5 & 0x02) DisplayCountdown = DisplayBytes;
            break;
        }
        default: break;
        }
    }

    void displayByte() {
        const int left = --DisplayCountdown;
        if (RateReported) return;
        if (left == 2) { // byte 7: DISP_HORIZ_SIZE, 14 bits from bit 0 of byte 5
            Details.DisplayWidth = (((back(2) & 0x01) << 13) | (back(1) << 5) | (back(0) >> 3)) + 1;
            Log.log(vc1lines::displayWidth(*Details.DisplayWidth));
        } else if (left == 0) { // byte 9: DISP_VERT_SIZE from bit 2 of byte 7, ASPECT_RATIO_FLAG, ASPECT_RATIO
            Details.DisplayHeight = (((back(2) & 0x07) << 11) | (back(1) << 3) | (back(0) >> 5)) + 1;
            Log.log(vc1lines::displayHeight(*Details.DisplayHeight));
            if (back(0) & 0x10) {
                AspectCountdown = 1;
                Details.AspectRatio = back(0) & 0x0F;
                Log.log(vc1lines::aspectRatio(*Details.AspectRatio));
            }
        }
    }

    // Byte 10: FRAMERATE_FLAG. An explicit aspect size (ASPECT_RATIO 15) is not skipped.
    void aspectByte() {
        --AspectCountdown;
        if (!RateReported && (back(0) & 0x80)) RateCountdown = RateBytes;
    }

    void rateByte() {
        if (--RateCountdown > 0) return;
        if (!RateReported) frameRateStep();
        RateReported = true;
    }

    // Byte 12; the fields start at bit 6 of byte 10.
    void frameRateStep() {
        const int byte10 = back(2), byte11 = back(1), byte12 = back(0);
        const bool isExplicit = (byte10 & 0x40) != 0;
        Details.FrameRateExplicit = isExplicit;
        if (isExplicit) {
            const int exp = ((byte10 & 0x3F) << 10) | (byte11 << 2) | (byte12 >> 6);
            Details.FrameRateExp = exp;
            Details.FrameRate = (exp + 1) / 32.0;
            Log.log(vc1lines::explicitFrameRate(*Details.FrameRate, Format));
            return;
        }
        const int nr = ((byte10 & 0x3F) << 2) | (byte11 >> 6);
        const int dr = (byte11 >> 2) & 0x0F;
        Details.FrameRateNr = nr;
        Details.FrameRateDr = dr;
        const int numerator = fromTable(FrameRateNumerators, nr);
        const int denominator = fromTable(FrameRateDenominators, dr);
        Details.FrameRateNumerator = numerator;
        Details.FrameRateDenominator = denominator;
        if (nr == 0) Log.log(vc1lines::forbiddenFrameRate());
        else if (numerator == 0) Log.log(vc1lines::reservedFrameRate());
        if (dr == 0) Log.log(vc1lines::forbiddenFrameRate());
        else if (denominator == 0) Log.log(vc1lines::reservedFrameRate());
        if (denominator == 0) return; // nothing to divide by: no rate line
        Details.FrameRate = static_cast<double>(numerator) / denominator;
        Log.log(vc1lines::frameRate(*Details.FrameRate, numerator, denominator, Format));
    }

    const std::uint64_t Pts;
    MessageLog& Log;
    const Formatter& Format;
    Vc1Details& Details;

    std::uint32_t Window = 0;
    int FramesSeen = 0;
    bool HeaderSeen = false;
    bool RateReported = false;
    int PictureCountdown = 0;
    int HeaderCountdown = 0;
    int DisplayCountdown = 0;
    int AspectCountdown = 0;
    int RateCountdown = 0;
    int PtsCountdown = 0;
    std::uint64_t SavedPts = 0;
};

} // namespace

void VC1Info(const std::uint8_t* chunk, std::size_t length, std::uint64_t pts, MessageLog& log,
             const Formatter& format, Vc1Details& details) {
    details = Vc1Details{};
    SequenceScanner scanner(pts, log, format, details);
    for (std::size_t i = 0; i < length; ++i) scanner.step(chunk[i]);
}

} // namespace korvath
