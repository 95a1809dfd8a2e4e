#pragma once
// The valid name closest to a mistyped one, for "did you mean" hints.

#include <optional>
#include <string>
#include <vector>

namespace korvath::cli {

// Edits (insert, delete, replace, swap of two neighbours) that turn a into b, letter case
// ignored.
std::size_t editDistance(const std::string& a, const std::string& b);

// The candidate with the fewest edits from typed, when it is close enough to be what was meant:
// at most one edit per three characters typed (and always one). The first of equals wins.
std::optional<std::string> nearestName(const std::string& typed, const std::vector<std::string>& candidates);

} // namespace korvath::cli
