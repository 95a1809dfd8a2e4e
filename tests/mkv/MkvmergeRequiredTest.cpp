// mkvmerge missing or too old stops the job before any work, naming the package to install.
#include "Mkvmerge.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace korvath::mkv {
namespace {

namespace fs = std::filesystem;

// PATH set to one folder for the length of a test.
class OnlyOnPath {
public:
    explicit OnlyOnPath(const fs::path& folder) : Old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~OnlyOnPath() { ::setenv("PATH", Old.c_str(), 1); }

private:
    std::string Old;
};

void fakeMkvmerge(const fs::path& folder, const std::string& version) {
    const fs::path script = folder / "mkvmerge";
    std::ofstream(script) << "#!/bin/sh\necho '" << version << "'\n";
    fs::permissions(script, fs::perms::owner_all);
}

std::string requirement() {
    try {
        requireMkvmerge();
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

TEST(MkvmergeRequired, MissingOrTooOldNamesTheDebianPackage) {
    test::TempFolder folder;
    const OnlyOnPath path(folder.path());
    EXPECT_EQ(requirement(), "mkvmerge was not found: install the Debian package mkvtoolnix (apt install mkvtoolnix)");
    fakeMkvmerge(folder.path(), "mkvmerge v53.0.0 ('Witness Protection') 64-bit");
    EXPECT_EQ(requirement(), "mkvmerge 53 is too old (the track flags need 54 or later): install the Debian package "
                             "mkvtoolnix (apt install mkvtoolnix)");
    fakeMkvmerge(folder.path(), "mkvmerge v54.0.0 ('Hold Me Down') 64-bit");
    EXPECT_EQ(requirement(), "");
}

} // namespace
} // namespace korvath::mkv
