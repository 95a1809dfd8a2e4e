#pragma once
// Where a DVD's files are: the VIDEO_TS folder found from what the user named (the disc folder,
// VIDEO_TS itself, VIDEO_TS.IFO, a VTS_nn_0.IFO or a VTS_nn_k.VOB), and its files by name in any
// letter case (discs copied with lower-case names).

#include <map>
#include <optional>
#include <string>

namespace korvath::disc {

class DvdFolder {
public:
    // Throws std::runtime_error when the input does not exist or is no part of a VIDEO_TS folder.
    static DvdFolder locate(const std::string& input);

    // The VIDEO_TS folder, with the system's separator at its end.
    const std::string& videoTs() const { return Folder; }
    // The file named as the input (a VOB or VTS_nn_0.IFO), else empty; its title set, else 0, and
    // its part (1-9 for a title VOB, 0 for the menu VOB or the IFO).
    const std::string& namedFile() const { return Named; }
    int namedTitleSet() const { return NamedSet; }
    int namedPart() const { return NamedPart; }

    // The path of the file of that name in any letter case; nullopt when there is none.
    std::optional<std::string> file(const std::string& upperCaseName) const;

private:
    std::string Folder;
    std::string Named;
    int NamedSet = 0;
    int NamedPart = 0;
    std::map<std::string, std::string> Files; // upper-case name -> name as on disc
};

// "VTS_01_0.IFO", "VTS_01_3.VOB".
std::string titleSetFileName(int titleSet, int part, const char* extension);

} // namespace korvath::disc
