#pragma once
// The files a run reads. Creating an output empties a file of its name, so an output that is one
// of them under another name (a link in the output folder) is refused before it is created.

#include "NativeFile.h"

#include <string>
#include <vector>

namespace korvath {

class RunInputs {
public:
    // A file the run reads; one that does not exist (yet) is no input.
    void add(const std::string& path);
    // Throws FileError (create, "is a source of this run") when path is one of the inputs.
    void refuseAsOutput(const std::string& path) const;

private:
    std::vector<FileIdentity> Files;
};

} // namespace korvath
