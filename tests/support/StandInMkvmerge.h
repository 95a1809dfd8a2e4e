#pragma once
// mkvmerge played by a shell script first on the PATH, for the lifetime of the object: it
// answers --version as version 74; given an options file, it writes a few bytes to the
// .partial file the options name, writes its process id to pidFile(), says 10% and the
// warning "still writing", and sleeps a minute (as the same process, so a stop ends it at once).
// POSIX only.

#include <filesystem>
#include <string>

namespace korvath::test {

class StandInMkvmerge {
public:
    explicit StandInMkvmerge(const std::filesystem::path& folder);
    ~StandInMkvmerge();
    StandInMkvmerge(const StandInMkvmerge&) = delete;
    StandInMkvmerge& operator=(const StandInMkvmerge&) = delete;

    // Written once the .partial file is.
    std::filesystem::path pidFile() const { return Folder / "mkvmerge.pid"; }

private:
    std::filesystem::path Folder;
    std::string OldPath;
};

} // namespace korvath::test
