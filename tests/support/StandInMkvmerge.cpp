#include "StandInMkvmerge.h"

#include <cstdlib>
#include <fstream>

namespace korvath::test {

namespace fs = std::filesystem;

StandInMkvmerge::StandInMkvmerge(const fs::path& folder)
    : Folder(folder), OldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    fs::create_directories(Folder);
    {
        // The options file is mkvmerge's JSON array, one word a line: "--output" then the file.
        std::ofstream script(Folder / "mkvmerge");
        script << "#!/bin/sh\n"
                  "case \"$1\" in\n"
                  "--version) echo \"mkvmerge v74.0.0 ('stand-in') 64-bit\" ;;\n"
                  "--list-languages) ;;\n"
                  "*) shift\n"
                  "   echo data > \"$(sed -n 's/^  \"\\(.*\\.partial\\)\",$/\\1/p' \"${1#@}\")\"\n"
                  "   echo $$ > '"
               << pidFile().string()
               << "'\n"
                  "   echo '#GUI#progress 10%'\n"
                  "   echo '#GUI#warning still writing'\n"
                  "   exec sleep 60 ;;\n"
                  "esac\n";
    }
    fs::permissions(Folder / "mkvmerge", fs::perms::owner_all);
    ::setenv("PATH", (Folder.string() + ":" + OldPath).c_str(), 1);
}

StandInMkvmerge::~StandInMkvmerge() { ::setenv("PATH", OldPath.c_str(), 1); }

} // namespace korvath::test
