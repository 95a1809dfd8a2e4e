#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <string>

namespace korvath::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "korvath-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return Path; }
    // A path inside the folder (the file is not created).
    std::filesystem::path file(const std::string& name) const { return Path / name; }

private:
    std::filesystem::path Path;
};

} // namespace korvath::test
