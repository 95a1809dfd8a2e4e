#pragma once
// A fast seeded generator for benchmark payloads (xoshiro256**, seeded through splitmix64).
// Not for anything that needs unpredictability: the same seed gives the same file.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvath::bench {

class FastRandom {
public:
    explicit FastRandom(std::uint64_t seed) {
        for (auto& word : State) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(State[1] * 5, 7) * 9;
        const std::uint64_t t = State[1] << 17;
        State[2] ^= State[0];
        State[3] ^= State[1];
        State[1] ^= State[2];
        State[0] ^= State[3];
        State[2] ^= t;
        State[3] = rotl(State[3], 45);
        return result;
    }

    // A value in [low, high], close enough to uniform for sizes.
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        const std::uint64_t span = std::uint64_t{high} - low + 1;
        return low + static_cast<std::uint32_t>(((next() >> 32) * span) >> 32);
    }

    void fill(std::uint8_t* data, std::size_t n) {
        while (n >= 8) {
            const std::uint64_t word = next();
            std::memcpy(data, &word, 8);
            data += 8;
            n -= 8;
        }
        if (n > 0) {
            const std::uint64_t word = next();
            std::memcpy(data, &word, n);
        }
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t State[4];
};

} // namespace korvath::bench
