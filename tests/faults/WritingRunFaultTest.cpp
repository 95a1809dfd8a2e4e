// Faults on the real file system during every run that writes files: the source vanishes,
// shrinks or is replaced during the pass, the output folder is read-only, an output cannot be
// created or leads to the source, the disk fills or a file-size limit is reached during the
// pass, the user cancels mid-pass.
//
// Each run is first made without a fault into a folder of its own. That reference says what the
// faulty run may leave: every file it wrote is a prefix of the reference's file of that name,
// and nothing else. Whatever the fault, every file the run opened is closed afterwards and the
// source is as the fault left it.
//
// A new run that writes files is one line in WritingRuns; every fault then applies to it.

#include "EvoFixture.h"
#include "FileError.h"
#include "FileSizeLimit.h"
#include "HdSpuBuilder.h"
#include "PrivateMounts.h"
#include "RunHarness.h"
#include "SpuBuilder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unistd.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

// A run as the user makes it: what happens before (detection, ticking boxes), then the button.
struct WritingRun {
    const char* Name;
    void (*Prepare)(RunHarness&);
    void (*Press)(RunHarness&);
};

const WritingRun WritingRuns[] = {
    {"Demux", [](RunHarness& run) { run.Run.runDetection(); }, [](RunHarness& run) { run.Run.runDemux(); }},
    {"DemuxConvertingSubpictures",
     [](RunHarness& run) {
         run.Options.Subs = SubsOutput::Convert;
         run.Run.runDetection();
     },
     [](RunHarness& run) { run.Run.runDemux(); }},
    {"Rebuild",
     [](RunHarness& run) {
         run.Run.runDetection();
         run.Run.Panel.setTicked(StreamGroup::Audio, 0, false); // a stream left out of the copy
     },
     [](RunHarness& run) { run.Run.runRebuild(); }},
};

// The source: long enough that the pass stops for messages (every 4 MiB) before it ends, with
// payload all the way through, in three streams, and two subpicture units (a 2-bit and an 8-bit
// one, which a conversion makes into VobSub and PGS files). No second file: a fault that cuts
// the first pass short must leave a prefix of the reference. Longer than the reader reads ahead
// of the first stop, so a shrink there takes bytes the pass has not read yet.
constexpr int SourceFrames = 1300000; // about 13 MiB of VC-1 packs
constexpr std::uint64_t ShrunkSize = (4u << 20) + (512u << 10);

Bytes sourceBytes() {
    EvoFixture fixture;
    fixture.vc1(0x55, SourceFrames / 2, 0x10000).audio(0xC0, 0x10400)
        .subpicture(0x20, 0x10800, buildSubpictureUnit(SpuBitmap::pattern(30, 8)))
        .subpicture(0x21, 0x10900, buildHdSubpictureUnit({30, 8, std::vector<std::uint8_t>(240, 9)}));
    fixture.vc1(0x55, SourceFrames / 2, 0x20000).audio(0xC0, 0x20400, 1200);
    return fixture.bytes();
}

enum class SourceAfter { Unchanged, Shrunk, Gone };

// What a fault may touch.
struct Scene {
    fs::path Source;
    fs::path Out;
    std::vector<std::string> ReferenceOutputs; // file names, sorted
    PrivateMount Mount;
    std::optional<FileSizeLimit> SizeLimit;
};

struct Fault {
    const char* Name;
    // Before the run; returns why the fault cannot be made here (the test then skips), or "".
    std::string (*Arrange)(Scene&);
    // At the pass's first stop for messages, when set.
    void (*DuringPass)(Scene&, RunHarness&);
    // The error the run ends with, or none: the run ends normally with "Done.".
    std::optional<FileError::Action> Error;
    std::string Reason;
    // The file the error names, when it is known before the run.
    fs::path (*ErrorFile)(const Scene&);
    SourceAfter Source;
    // Every output as long as the reference's (nothing of the pass was lost).
    bool Complete;
};

void PrintTo(const WritingRun& run, std::ostream* out) { *out << run.Name; }
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.Name; }

std::string nothingToArrange(Scene&) { return {}; }

fs::path sourcePath(const Scene& scene) { return scene.Source; }

// The last output, by name, of those the run creates.
fs::path lastOutput(const Scene& scene) { return scene.Out / scene.ReferenceOutputs.back(); }

std::string limitFileSize(Scene& scene, rlim_t bytes) {
    try {
        scene.SizeLimit.emplace(bytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

const Fault Faults[] = {
    {"SourceVanishesDuringThePass", nothingToArrange,
     [](Scene& scene, RunHarness&) { fs::remove(scene.Source); }, // the open file reads on to its end
     std::nullopt, "", nullptr, SourceAfter::Gone, true},
    {"SourceShrinksDuringThePass", nothingToArrange,
     [](Scene& scene, RunHarness&) { ASSERT_EQ(::truncate(scene.Source.c_str(), ShrunkSize), 0); },
     // where the read-ahead had come to, at the new end or beyond it
     FileError::Action::Read, "the file ended at byte ", sourcePath, SourceAfter::Shrunk, false},
    {"SourceReplacedDuringThePass", nothingToArrange,
     [](Scene& scene, RunHarness&) {
         const fs::path copy = scene.Source.string() + ".new";
         fs::copy_file(scene.Source, copy);
         fs::rename(copy, scene.Source); // the open file reads on to its end, its name now another's
     },
     FileError::Action::Read, "the file was replaced during the pass", sourcePath, SourceAfter::Unchanged, false},
    {"OutputFolderIsReadOnly",
     [](Scene& scene) { return scene.Mount.mountReadOnly(scene.Out) ? std::string() : scene.Mount.reason(); },
     nullptr, FileError::Action::Create, FileError::reasonFor(EROFS), nullptr, SourceAfter::Unchanged, false},
    {"OutputCannotBeCreated",
     [](Scene& scene) {
         fs::create_directory(lastOutput(scene)); // a folder where the file should go
         return std::string();
     },
     nullptr, FileError::Action::Create, FileError::reasonFor(EISDIR), lastOutput, SourceAfter::Unchanged, false},
    {"OutputIsTheSource",
     [](Scene& scene) {
         fs::create_symlink(scene.Source, lastOutput(scene)); // an output's name, leading to the source
         return std::string();
     },
     nullptr, FileError::Action::Create, "is a source of this run", lastOutput, SourceAfter::Unchanged, false},
    {"DiskFillsDuringThePass",
     [](Scene& scene) { return scene.Mount.mountSmallDisk(scene.Out, 1u << 20) ? std::string() : scene.Mount.reason(); },
     nullptr, FileError::Action::Write, FileError::reasonFor(ENOSPC), nullptr, SourceAfter::Unchanged, false},
    {"FileSizeLimitReachedDuringThePass", [](Scene& scene) { return limitFileSize(scene, 2u << 20); }, nullptr,
     FileError::Action::Write, FileError::reasonFor(EFBIG), nullptr, SourceAfter::Unchanged, false},
    {"CancelledMidPass", nothingToArrange, [](Scene&, RunHarness& run) { run.Run.cancel(); }, std::nullopt, "", nullptr,
     SourceAfter::Unchanged, false},
};

std::map<std::string, Bytes> filesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink()) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

class WritingRunFault : public ::testing::TestWithParam<std::tuple<WritingRun, Fault>> {
protected:
    void TearDown() override { Place.SizeLimit.reset(); }

    RunHarness& harnessFor(const fs::path& out) {
        Harnesses.push_back(std::make_unique<RunHarness>(Place.Source.string()));
        RunHarness& harness = *Harnesses.back();
        harness.Options.OutputFolder = out.string();
        std::get<0>(GetParam()).Prepare(harness);
        harness.takeLines();
        return harness;
    }

    TempFolder Folder;
    std::vector<std::unique_ptr<RunHarness>> Harnesses;
    Scene Place; // after Folder: its mounts go before the folder is removed
};

TEST_P(WritingRunFault, LeavesWhatWasWrittenAndClosesEveryFile) {
    const auto& [run, fault] = GetParam();
    const Bytes original = sourceBytes();
    Place.Source = Folder.file("MOVIE.EVO");
    writeFile(Place.Source, original);

    const fs::path referenceFolder = Folder.file("reference");
    fs::create_directory(referenceFolder);
    run.Press(harnessFor(referenceFolder));
    const std::map<std::string, Bytes> reference = filesIn(referenceFolder);
    ASSERT_FALSE(reference.empty());
    for (const auto& [name, bytes] : reference) Place.ReferenceOutputs.push_back(name);

    Place.Out = Folder.file("out");
    fs::create_directory(Place.Out);
    RunHarness& harness = harnessFor(Place.Out);
    if (const std::string impossible = fault.Arrange(Place); !impossible.empty()) GTEST_SKIP() << impossible;
    if (fault.DuringPass)
        harness.Control.OnPump = [&, first = true]() mutable {
            if (first) fault.DuringPass(Place, harness);
            first = false;
        };
    const int descriptors = openDescriptors();

    std::optional<FileError> error;
    try {
        run.Press(harness);
    } catch (const FileError& failure) {
        error = failure;
    }
    Place.SizeLimit.reset(); // the limit holds for the whole process: lift it as soon as the run is over

    EXPECT_EQ(openDescriptors(), descriptors) << "every file the run opened is closed";
    if (fault.Error) {
        ASSERT_TRUE(error) << "no error";
        EXPECT_EQ(error->action(), *fault.Error);
        if (fault.Source == SourceAfter::Shrunk) {
            EXPECT_TRUE(error->reason().starts_with(fault.Reason)) << error->what();
            EXPECT_TRUE(error->reason().ends_with(" of " + std::to_string(original.size()))) << error->what();
        } else {
            EXPECT_EQ(error->reason(), fault.Reason);
        }
        if (fault.ErrorFile != sourcePath) {
            EXPECT_EQ(fs::path(error->path()).parent_path(), Place.Out) << error->what();
        }
        if (fault.ErrorFile) {
            EXPECT_EQ(fs::path(error->path()), fault.ErrorFile(Place));
        }
        EXPECT_FALSE(harness.logged("Done."));
    } else {
        EXPECT_FALSE(error) << error->what();
        EXPECT_TRUE(harness.logged("Done."));
        EXPECT_EQ(harness.stateWord(), "Ready");
    }

    switch (fault.Source) {
    case SourceAfter::Unchanged: EXPECT_EQ(readFile(Place.Source), original); break;
    case SourceAfter::Shrunk: EXPECT_EQ(readFile(Place.Source), Bytes(original.begin(), original.begin() + ShrunkSize)); break;
    case SourceAfter::Gone: EXPECT_FALSE(fs::exists(Place.Source)); break;
    }

    // The notes name only files on disk, each with its size.
    const std::string incomplete = "incomplete output \"";
    for (const std::string& note : harness.Run.notes()) {
        if (!note.starts_with(incomplete)) continue;
        SCOPED_TRACE(note);
        const std::size_t end = note.find("\" (", incomplete.size());
        ASSERT_NE(end, std::string::npos);
        const fs::path named = note.substr(incomplete.size(), end - incomplete.size());
        ASSERT_TRUE(fs::is_regular_file(named)) << "a file on disk";
        EXPECT_EQ(note.substr(end), "\" (" + std::to_string(fs::file_size(named)) + " bytes)");
    }

    for (const auto& [name, bytes] : filesIn(Place.Out)) {
        SCOPED_TRACE(name);
        // A rebuild that did not complete leaves its copy under the partial name.
        const std::string partial = ".partial";
        const bool isPartial = name.ends_with(partial);
        const auto match = reference.find(isPartial ? name.substr(0, name.size() - partial.size()) : name);
        EXPECT_TRUE(!isPartial || !fault.Complete) << "a completed copy has its own name";
        ASSERT_NE(match, reference.end()) << "a file the run does not write";
        ASSERT_LE(bytes.size(), match->second.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), match->second.begin())) << "the bytes written are the reference's";
        if (fault.Complete) {
            EXPECT_EQ(bytes.size(), match->second.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, WritingRunFault, ::testing::Combine(::testing::ValuesIn(WritingRuns), ::testing::ValuesIn(Faults)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

} // namespace
} // namespace korvath::test
