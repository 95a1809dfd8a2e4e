/*
 * Finds the candidate nearest to a typed name by filling an edit-distance table for each one and
 * keeping the smallest result within a limit that grows with the typed length.
 */
#include "NearestName.h"

#include <algorithm>
#include <cctype>

namespace korvath::cli {

namespace {

// tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
// hence the cast.
char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

// Optimal string alignment: the Levenshtein table with one more move for a swapped pair.
std::size_t editDistance(const std::string& a, const std::string& b) {
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> table((a.size() + 1) * columns);
    // at(i, j) is the cost of turning the first i characters of a into the first j of b, so row 0
    // is pure inserting and column 0 pure deleting.
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            std::size_t best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + replace});
            // A swapped pair costs 1 on top of the cell before both characters: "ab" to "ba" is 1
            // here, where two replacements would make 2.
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    }
    return at(a.size(), b.size());
}

std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    std::optional<std::string> nearest;
    // Starting one above the limit makes the strict comparison below reject anything too far away.
    // Five typed characters allow 5 / 3 = 1 edit, so "demxu" finds "demux".
    std::size_t nearestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(typed, candidate);
        if (distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace korvath::cli
