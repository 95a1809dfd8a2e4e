#include "FrameCounter.h"

#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace korvath {

namespace {

// The byte after 00 00 01 that marks a frame, by VideoType.
constexpr std::uint8_t FrameStartCodeSuffix[] = {
    0x00, // MPEG-2 picture start code
    0x09, // H.264 access unit delimiter
    0x0D, // VC-1 frame start code
};

// Whether the 01 byte at position one is the third byte of 00 00 01 suffix.
bool completesStartCode(const std::uint8_t* chunk, std::size_t one, std::uint8_t suffix) {
    return chunk[one + 1] == suffix && (one < 1 || chunk[one - 1] == 0) && (one < 2 || chunk[one - 2] == 0);
}

// The plain search over the 01 positions q to ones - 1.
std::uint32_t countFrom(const std::uint8_t* chunk, std::size_t q, std::size_t ones, std::uint8_t suffix) {
    std::uint32_t count = 0;
    for (; q < ones; ++q)
        if (chunk[q] == 1 && completesStartCode(chunk, q, suffix)) ++count;
    return count;
}

#if defined(__x86_64__)
// Positions at to at + 31 where 01 is followed by the suffix, as bits.
__attribute__((target("avx2"))) std::uint32_t pairsAvx2(const std::uint8_t* at, __m256i one, __m256i last) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, one), _mm256_cmpeq_epi8(next, last))));
}

__attribute__((target("avx2"))) std::uint32_t countAvx2(const std::uint8_t* chunk, std::size_t ones,
                                                         std::uint8_t suffix) {
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i last = _mm256_set1_epi8(static_cast<char>(suffix));
    std::uint32_t count = 0;
    std::size_t q = 0;
    for (; q + 64 <= ones; q += 64) {
        std::uint64_t pairs = pairsAvx2(chunk + q, one, last) | std::uint64_t{pairsAvx2(chunk + q + 32, one, last)} << 32;
        for (; pairs != 0; pairs &= pairs - 1)
            if (completesStartCode(chunk, q + static_cast<unsigned>(__builtin_ctzll(pairs)), suffix)) ++count;
    }
    return count + countFrom(chunk, q, ones, suffix);
}
#endif

} // namespace

// Every match has its 01 byte one place before its last byte, and no 01 byte can end two
// matches, so counting the 01 bytes with the right neighbours is the same as sliding a
// four-byte window over the chunk; bytes before the chunk count as zeros. This runs over most
// of every file: the search looks at many positions at a time for 01 followed by the suffix, a
// pair rare enough in coded video that the loop almost never leaves its straight path.
std::uint32_t countVideoFrames(const std::uint8_t* chunk, std::size_t length, std::uint8_t videoType) {
    if (videoType >= std::size(FrameStartCodeSuffix) || length < 2) return 0;
    const std::uint8_t suffix = FrameStartCodeSuffix[videoType];
    const std::size_t ones = length - 1; // positions a 01 byte can take and still have its suffix
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return countAvx2(chunk, ones, suffix);
#endif
    return countFrom(chunk, 0, ones, suffix);
}

} // namespace korvath
