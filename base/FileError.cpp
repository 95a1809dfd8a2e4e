/*
 * Builds the text of a file error from the action, the path and the system's reason.
 */
#include "FileError.h"

#include <cstring>

namespace korvath {

namespace {

const char* verb(FileError::Action action) {
    switch (action) {
    case FileError::Action::Open: return "open";
    case FileError::Action::Create: return "create";
    case FileError::Action::Write: return "write";
    case FileError::Action::Read: return "read";
    case FileError::Action::Rename: return "rename";
    }
    return "use";
}

} // namespace

// The base class is initialised before the members, so what() is composed from path and reason
// while both still hold their text; only then are they moved.
FileError::FileError(Action action, std::string path, std::string reason)
    : std::runtime_error(std::string("Cannot ") + verb(action) + " file \"" + path + "\": " + reason),
      Act(action), Path(std::move(path)), Reason(std::move(reason)) {}

std::string FileError::reasonFor(int errnoValue) {
    return std::strerror(errnoValue);
}

} // namespace korvath
