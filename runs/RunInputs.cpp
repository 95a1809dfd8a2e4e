#include "RunInputs.h"

#include "FileError.h"

#include <algorithm>

namespace korvath {

void RunInputs::add(const std::string& path) {
    if (const auto identity = fileIdentity(path)) Files.push_back(*identity);
}

void RunInputs::refuseAsOutput(const std::string& path) const {
    const auto identity = fileIdentity(path);
    if (identity && std::find(Files.begin(), Files.end(), *identity) != Files.end())
        throw FileError(FileError::Action::Create, path, "is a source of this run");
}

} // namespace korvath
