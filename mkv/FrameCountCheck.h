#pragma once
// The read-back of the frames in each track of a Matroska file, by ffprobe (which counts the
// blocks as it demuxes them), against what the writer wrote: an independent check of the
// one-pass path.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvath::mkv {

// One line per track whose count differs, or one saying ffprobe could not count them.
std::vector<std::string> frameCountProblems(const std::string& path, const std::vector<std::uint64_t>& written,
                                            const std::function<bool()>& stop = {});

} // namespace korvath::mkv
