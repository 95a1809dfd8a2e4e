#include "Vc1Report.h"

#include "Vc1Lines.h"
#include "Vc1SequenceHeader.h"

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

// The sequence header bytes up to the end of the frame-rate fields, as far as the log reads them.
constexpr std::size_t LoggedHeaderBytes = 13;

// One pass over one chunk. Each header byte is kept as it comes by, and each field is logged
// when the byte that ends it has come, so nothing outside the chunk is read.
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
    // The header as far as its byte at index last, which has just come.
    Vc1SequenceHeader headerTo(std::size_t last) const { return decodeVc1SequenceHeader(Header.data(), last + 1); }

    void keep(std::size_t index) { Header[index] = static_cast<std::uint8_t>(Window & 0xFF); }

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
        const std::size_t index = static_cast<std::size_t>(HeaderBytes - 1 - left);
        keep(index);
        switch (index) {
        case 0: { // PROFILE, LEVEL, COLORDIFF_FORMAT
            const Vc1SequenceHeader h = headerTo(index);
            Details.Profile = h.Profile;
            Details.Level = h.Level;
            Details.ColourDiffFormat = h.ColourDiffFormat;
            Log.log(vc1lines::profile(*Details.Profile));
            Log.log(vc1lines::level(*Details.Level));
            Log.log(vc1lines::chromaFormat(*Details.ColourDiffFormat));
            break;
        }
        case 4: { // MAX_CODED_WIDTH and MAX_CODED_HEIGHT end
            const Vc1SequenceHeader h = headerTo(index);
            Details.CodedWidth = h.CodedWidth;
            Details.CodedHeight = h.CodedHeight;
            Log.log(vc1lines::size(*Details.CodedWidth, *Details.CodedHeight));
            break;
        }
        case 5: { // PULLDOWN, INTERLACE, DISPLAY_EXT
            const Vc1SequenceHeader h = headerTo(index);
            Details.Pulldown = h.Pulldown;
            Details.Interlace = h.Interlace;
            Log.log(vc1lines::pulldown(*Details.Pulldown));
            Log.log(vc1lines::interlace(*Details.Interlace));
            if (*h.DisplayExt) DisplayCountdown = DisplayBytes;
            break;
        }
        default: break;
        }
    }

    void displayByte() {
        const int left = --DisplayCountdown;
        if (RateReported) return;
        const std::size_t index = static_cast<std::size_t>(HeaderBytes + DisplayBytes - 1 - left);
        keep(index);
        if (index == 7) { // DISP_HORIZ_SIZE ends
            Details.DisplayWidth = headerTo(index).DisplayWidth;
            if (Details.DisplayWidth) Log.log(vc1lines::displayWidth(*Details.DisplayWidth));
        } else if (index == 9) { // DISP_VERT_SIZE, ASPECT_RATIO_FLAG and ASPECT_RATIO end
            const Vc1SequenceHeader h = headerTo(index);
            Details.DisplayHeight = h.DisplayHeight;
            if (!h.AspectRatioFlag) return;
            Log.log(vc1lines::displayHeight(*Details.DisplayHeight));
            if (*h.AspectRatioFlag) {
                AspectCountdown = 1;
                Details.AspectRatio = h.AspectRatio;
                Log.log(vc1lines::aspectRatio(*Details.AspectRatio));
            }
        }
    }

    // The log reads the frame rate right after ASPECT_RATIO, also when ASPECT_RATIO 15 puts an
    // explicit aspect size there: it has always done so, and keeps doing so on purpose. The
    // header is read as if ASPECT_RATIO were 0 for that.
    Vc1SequenceHeader rateFieldsTo(std::size_t last) const {
        std::array<std::uint8_t, LoggedHeaderBytes> asLogged = Header;
        asLogged[9] &= 0xF0;
        return decodeVc1SequenceHeader(asLogged.data(), last + 1);
    }

    // Byte 10: FRAMERATE_FLAG.
    void aspectByte() {
        --AspectCountdown;
        if (RateReported) return;
        keep(10);
        if (rateFieldsTo(10).FrameRateFlag.value_or(false)) RateCountdown = RateBytes;
    }

    void rateByte() {
        const int left = --RateCountdown;
        if (!RateReported) keep(static_cast<std::size_t>(LoggedHeaderBytes - 1 - static_cast<std::size_t>(left)));
        if (left > 0) return;
        if (!RateReported) frameRateStep();
        RateReported = true;
    }

    // Byte 12 ends the frame-rate fields.
    void frameRateStep() {
        const Vc1SequenceHeader h = rateFieldsTo(12);
        if (!h.FrameRateExp && !h.FrameRateDr) return;
        Details.FrameRateExplicit = h.FrameRateExplicit;
        if (*h.FrameRateExplicit) {
            Details.FrameRateExp = h.FrameRateExp;
            Details.FrameRate = (*h.FrameRateExp + 1) / 32.0;
            Log.log(vc1lines::explicitFrameRate(*Details.FrameRate, Format));
            return;
        }
        const int nr = *h.FrameRateNr;
        const int dr = *h.FrameRateDr;
        const int numerator = *h.FrameRateNumerator;
        const int denominator = *h.FrameRateDenominator;
        Details.FrameRateNr = nr;
        Details.FrameRateDr = dr;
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
    std::array<std::uint8_t, LoggedHeaderBytes> Header{};
};

} // namespace

void reportVc1Sequence(const std::uint8_t* chunk, std::size_t length, std::uint64_t pts, MessageLog& log,
             const Formatter& format, Vc1Details& details) {
    details = Vc1Details{};
    SequenceScanner scanner(pts, log, format, details);
    for (std::size_t i = 0; i < length; ++i) scanner.step(chunk[i]);
}

} // namespace korvath
