#include "SourceNames.h"

#include <sys/stat.h>

namespace korvath {

std::string fileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SourceNames EVOadj(const std::string& sourcePath) {
    SourceNames names;
    names.EVOname = fileNamePart(sourcePath);
    names.EVOdir = sourcePath.substr(0, sourcePath.size() - names.EVOname.size());
    if (names.EVOname.size() > 4) names.EVObase = names.EVOname.substr(0, names.EVOname.size() - 4);
    return names;
}

bool namesFirstOfPair(const std::string& evoName) {
    return evoName.ends_with("_1.EVO");
}

std::string SecondEvo(const std::string& sourcePath) {
    const std::size_t keep = sourcePath.size() > 5 ? sourcePath.size() - 5 : 0;
    return sourcePath.substr(0, keep) + "2.EVO";
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace korvath
