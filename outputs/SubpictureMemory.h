#pragma once
// What the subpicture converters of this process hold at once while they gather units: at most
// Limit bytes, however many streams are converted. A converter takes room for a unit before it
// waits for the unit's bytes, and gives it back once the unit is handled; a unit there is no room
// for is refused, not waited for.

#include <cstddef>
#include <vector>

namespace korvath {

class SubpictureMemory {
public:
    static constexpr std::size_t Limit = 64u << 20;

    // Takes bytes from what is left; false, taking nothing, when less is left.
    static bool take(std::size_t bytes);
    static void giveBack(std::size_t bytes);
    // What is taken now.
    static std::size_t taken();
};

// Scratch memory reused from unit to unit is given back after a large unit: kept, every stream's
// largest unit would stay in memory as long as the stream is converted.
inline constexpr std::size_t KeepScratchBelow = 1u << 20;
template <typename T>
void giveBackLargeScratch(std::vector<T>& scratch) {
    if (scratch.capacity() * sizeof(T) > KeepScratchBelow) std::vector<T>().swap(scratch);
}

} // namespace korvath
