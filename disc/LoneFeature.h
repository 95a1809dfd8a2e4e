#pragma once
// The feature of a disc folder that holds no playlist: the video objects of an HD DVD copied
// without its ADV_OBJ, or a DVD's VIDEO_TS. Its HVDVD_TS (or VIDEO_TS, in any letter case), else
// the folder itself, is searched.

#include <optional>
#include <string>

namespace korvath {

struct LoneFeature {
    std::string Source; // the file the job starts from
    std::string Why;    // for the log: which file, and why it
};

// A FEATURE_1.EVO (any "_1.EVO" of any letter case) with its "_2" (the larger pair when there are
// more), else the largest EVO; without EVOs, the DVD title set of the most bytes (VTS_nn_1.VOB
// and the parts after it). nullopt when the folder holds none of them.
std::optional<LoneFeature> loneFeature(const std::string& folder);

} // namespace korvath
