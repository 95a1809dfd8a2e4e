/*
 * Divides out the greatest common divisor before narrowing to 32 bits: 1920:1080 becomes 16:9, a
 * zero denominator 0:1.
 */
#include "StreamProperties.h"

#include <numeric>

namespace korvath {

Ratio Ratio::reduced(std::uint64_t num, std::uint64_t den) {
    if (den == 0) return {0, 1};
    const std::uint64_t divisor = std::gcd(num, den);
    if (divisor > 1) {
        num /= divisor;
        den /= divisor;
    }
    return {static_cast<std::uint32_t>(num), static_cast<std::uint32_t>(den)};
}

} // namespace korvath
