#pragma once
// A test with a fresh folder of its own and in it "out", the empty folder its runs write to.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace korvath::test {

class OutputFolderTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(Out); }

    TempFolder Folder;
    std::filesystem::path Out = Folder.file("out");
};

} // namespace korvath::test
