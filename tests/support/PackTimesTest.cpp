// Shifting packed data must give the very bytes the packer writes for the same streams started
// later: every SCR, PTS and DTS moved (bit 32 included), nothing else touched.

#include "EvoPacker.h"
#include "PackTimes.h"
#include "SpuBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvath::test {
namespace {

// Builds the same streams on each call apart from the start time, which is what lets two packings
// be compared byte for byte. The layout mixes an extended stream id, plain video, delayed audio,
// LPCM and a subpicture, so stamps are met in several kinds of packet.
EvoLayout layoutFrom(std::uint64_t start) {
    Bytes video(60000), audio(9000), lpcm(12000);
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<std::uint8_t>(i * 13);
    EvoLayout layout;
    layout.StartPts = start;
    layout.Video.push_back({.StreamId = 0xFD, .StreamIdExtension = 0x55, .Data = video, .Seconds = 0.5});
    layout.Video.push_back({.StreamId = 0xE2, .Data = video, .Seconds = 0.5});
    layout.Audio.push_back({.SubStreamId = 0xC0, .Data = audio, .Seconds = 0.5, .Delay = 1800});
    AudioTrack pcm{.SubStreamId = 0xA0, .Data = lpcm, .Seconds = 0.5, .Alignment = 4};
    pcm.Header.LpcmFormat = lpcmFormatByte(16, 48000, 2);
    layout.Audio.push_back(pcm);
    // The unit's time is given as an absolute value, so it has to be derived from start or it
    // would not move with the other streams.
    layout.Subpictures.push_back(
        {.SubStreamId = 0x20, .Units = {{start + 9000, buildSubpictureUnit(SpuBitmap::pattern(320, 48), {.Y = 180})}}});
    return layout;
}

TEST(PackTimes, ShiftedPacksEqualPacksStartedLater) {
    const std::uint64_t start = 90000;
    const Bytes packed = packEvo(layoutFrom(start));
    // The first step stays below 2^32. The second sets bit 32 directly, and the third, 2^32 - 1,
    // reaches it by a carry when added to a stamp of 90000.
    for (const std::uint64_t ticks : {std::uint64_t{172800}, (std::uint64_t{1} << 32) + 12345, std::uint64_t{0x0FFFFFFFF}}) {
        Bytes shifted = packed;
        shiftPackTimes(shifted.data(), shifted.size(), ticks);
        EXPECT_EQ(shifted, packEvo(layoutFrom(start + ticks))) << "shifted by " << ticks;
    }
}

TEST(PackTimes, RefusesWhatIsNotWholeWellFormedPacks) {
    Bytes packed = packEvo(layoutFrom(90000));
    // The size is checked before anything is written, so packed is still intact for the copies
    // below.
    EXPECT_THROW(shiftPackTimes(packed.data(), packed.size() - 1, 1), std::invalid_argument);
    Bytes broken = packed;
    // This is the high byte of the packet length, making it at least 0xFF00, far more than a pack
    // of 2048 bytes holds.
    broken[PackSize + PackHeaderSize + 4] = 0xFF; // the second pack's first packet runs past the pack
    EXPECT_THROW(shiftPackTimes(broken.data(), broken.size(), 1), std::invalid_argument);
    // Starts again from the intact packs: the last call had already moved the first pack before it
    // threw.
    broken = packed;
    // Spoils the last byte of the third pack's start code, 0xBA, so this is refused as a missing
    // pack header.
    broken[2 * PackSize + 3] = 0xB9;
    EXPECT_THROW(shiftPackTimes(broken.data(), broken.size(), 1), std::invalid_argument);
}

} // namespace
} // namespace korvath::test
