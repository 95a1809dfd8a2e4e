#pragma once
// The read-back of a Matroska file where mkvmerge is not installed: ffprobe's streams, chapters
// and format, given in the shape of `mkvmerge -J` (tracks with their type and the properties the
// check reads, the chapters' count, the duration), so the one check reads either.

#include "Mkvmerge.h"

#include <functional>
#include <string>

namespace korvath::mkv {

Identification identifyWithFfprobe(const std::string& path, const std::function<bool()>& stop = {});

} // namespace korvath::mkv
