#include "StandInMkvmerge.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace korvath::test {

namespace fs = std::filesystem;

namespace {

// The first mkvmerge in the PATH's folders; empty when there is none.
std::string mkvmergeOn(const std::string& path) {
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "mkvmerge";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

} // namespace

StandInMkvmerge::StandInMkvmerge(const fs::path& folder, const StandInAnswers& answers)
    : Folder(folder), OldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    fs::create_directories(Folder);
    {
        // The options file is mkvmerge's JSON array, one word a line: "--output" then the file.
        // The wait is a loop of short sleeps: the shell takes a trapped signal between them.
        std::ofstream script(Folder / "mkvmerge");
        script << "#!/bin/sh\n"
                  "REAL='" << mkvmergeOn(OldPath) << "'\n"
                  "PIDFILE='" << pidFile().string() << "'\n"
                  "await_signal() {\n"
                  "  trap 'exit 3' INT TERM\n"
                  "  : > '" << marker().string() << "'\n"
                  "  i=0; while [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done\n"
                  "  trap - INT TERM\n"
                  "}\n"
                  "case \"$1\" in\n"
                  "--version) " << answers.Version << " ;;\n"
                  "--list-languages) ;;\n"
                  "-J) " << answers.Identify << " ;;\n"
                  "*) " << answers.Mux << " ;;\n"
                  "esac\n";
    }
    fs::permissions(Folder / "mkvmerge", fs::perms::owner_all);
    ::setenv("PATH", (Folder.string() + ":" + OldPath).c_str(), 1);
}

StandInMkvmerge::~StandInMkvmerge() { ::setenv("PATH", OldPath.c_str(), 1); }

} // namespace korvath::test
