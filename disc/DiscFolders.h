#pragma once
// The folders of an HD DVD disc: the video objects lie in HVDVD_TS, the playlist VPLST000.XPL in
// the sibling folder ADV_OBJ. A source folder that is a disc's HVDVD_TS gives the disc's playlist
// folder, and a playlist folder that is its ADV_OBJ gives the folder of its video objects.

#include <optional>
#include <string>

namespace korvath {

inline constexpr const char* VideoFolderName = "HVDVD_TS";
inline constexpr const char* PlaylistFolderName = "ADV_OBJ";
inline constexpr const char* PlaylistName = "VPLST000.XPL";

// The disc's ADV_OBJ folder (with its separator) for a folder part that ends in HVDVD_TS and its
// separator, compared case-sensitively ("hvdvd_ts" is no disc folder); nullopt for any other.
std::optional<std::string> playlistFolderBeside(const std::string& videoFolder);

// The disc's HVDVD_TS folder (with its separator) for a folder part that ends in ADV_OBJ and its
// separator, compared case-sensitively; nullopt for any other.
std::optional<std::string> videoFolderBeside(const std::string& playlistFolder);

} // namespace korvath
