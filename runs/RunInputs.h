#pragma once
// The files a run reads. Creating an output replaces a file of its name, so an output that is one
// of them, by its name or under another (a link, a second name of the file), is refused before
// any work.

#include "NativeFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvath {

class RunInputs {
public:
    // A file the run reads; one that does not exist (yet) is known by its name alone.
    void add(const std::string& path);
    // Throws FileError (create, "is a source of this run") when path is one of the inputs.
    void refuseAsOutput(const std::string& path) const;

private:
    std::vector<FileIdentity> Files;
    std::vector<std::filesystem::path> Names; // absolute, lexically normal
};

} // namespace korvath
