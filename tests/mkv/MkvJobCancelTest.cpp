// A Cancel of the Matroska job, as the window's Cancel gives it (MkvJob::cancel from inside the
// job's own event pumping): in the detection run, in the demux run, while mkvmerge writes, while
// mkvmerge -J reads the file back, or after it did, right before the rename.
// Nothing is left under the output's name; the work folder stays (and is named) only when
// something was written into it, so an early Cancel does not block the next run.
#include "FileBytes.h"
#include "MkvDisc.h"
#include "MkvJob.h"
#include "RunTool.h"
#include "StandInMkvmerge.h"
#include "TempFolder.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvath::mkv {
namespace {

namespace fs = std::filesystem;

// A log that keeps its lines and tells when mkvmerge's progress arrives.
struct WatchingLog final : MessageLog {
    std::vector<std::string> Lines;
    std::function<void()> OnMuxProgress;
    void log(const std::string& text) override { Lines.push_back(text); }
    void slog(const std::string&, int) override {}
    void showProgress(const PassProgress& progress, const Formatter&) override {
        if (progress.Kind == PassKind::Muxing && OnMuxProgress) OnMuxProgress();
    }
    bool logged(const std::string& prefix) const {
        for (const std::string& line : Lines)
            if (line.starts_with(prefix)) return true;
        return false;
    }
};

TEST(MkvJobCancel, NothingUnderTheOutputsNameAndAWorkFolderOnlyWhenItHoldsSomething) {
    if (!test::toolAvailable("ffmpeg")) GTEST_SKIP() << "needs ffmpeg";
    test::TempFolder folder;
    const fs::path disc = test::writeMkvDisc(folder.file("disc"));
    // Padded past 4 MiB, so that the detection run asks for the events too.
    fs::resize_file(disc / "HVDVD_TS" / "FEATURE_1.EVO", 12u << 20);
    enum class When { Detection, Demux, Mux, ReadBack, Rename };
    // The last two mux with mkvmerge; after the read-back the stand-in leaves a marker.
    const test::StandInAnswers muxed{.Mux = test::PassedOn, .Identify = test::AwaitsASignal};
    const test::StandInAnswers identified{.Mux = test::PassedOn, .Identify = "\"$REAL\" \"$@\"; s=$?; : > \"$PIDFILE\"; exit $s"};
    const struct Case {
        const char* What;
        When At;
        bool FolderKept;
        test::StandInAnswers Answers;
    } cases[] = {
        {"in the detection run", When::Detection, false, {}},
        {"in the demux run", When::Demux, true, {}},
        {"while mkvmerge writes", When::Mux, true, {}},
        {"while mkvmerge -J reads the file", When::ReadBack, true, muxed},
        {"before the rename", When::Rename, true, identified},
    };
    const bool mkvmergeThere = test::toolAvailable("mkvmerge", "--version");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if ((c.At == When::ReadBack || c.At == When::Rename) && !mkvmergeThere) continue;
        const test::StandInMkvmerge mkvmerge(folder.file(std::string("tools ") + c.What), c.Answers);
        const fs::path out = folder.file(std::string(c.What) + ".mkv");
        const std::string work = out.string() + ".work";
        WatchingLog log;
        test::CountingControl control;
        const Formatter format{"h:mm:ss", "."};
        MkvJob job(log, control, format);
        control.OnPump = [&] {
            if (c.At == When::Detection || (c.At == When::Demux && log.logged("Creating ")) ||
                (c.At == When::ReadBack && log.logged("Checking ")) || (c.At == When::Rename && fs::exists(mkvmerge.pidFile())))
                job.cancel();
        };
        log.OnMuxProgress = [&] {
            if (c.At != When::Mux) return;
            EXPECT_TRUE(fs::exists(out.string() + ".partial")) << "written before the progress";
            job.cancel();
        };
        const MkvResult result = job.run({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::Mkvmerge});
        EXPECT_TRUE(result.Cancelled);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".partial"));
        EXPECT_EQ(fs::exists(work), c.FolderKept);
        EXPECT_EQ(result.WorkFolder, c.FolderKept ? work : std::string());
        const std::string kept = c.FolderKept ? "; the work folder \"" + work + "\" is kept" : "";
        EXPECT_EQ(resultNotes(result), std::vector<std::string>{"interrupted: no Matroska file was made" + kept});
    }
}

// In one pass: a Cancel in the detection run or while the demux pass writes the file leaves
// nothing under the output's name, no .partial and no work folder.
TEST(MkvJobCancel, InOnePassNothingIsLeft) {
    if (!test::toolAvailable("ffmpeg") || !hasOnePassWriter()) GTEST_SKIP() << "needs ffmpeg and the one-pass writer";
    test::TempFolder folder;
    const fs::path disc = test::writeMkvDisc(folder.file("disc"));
    fs::resize_file(disc / "HVDVD_TS" / "FEATURE_1.EVO", 12u << 20);
    for (const char* cue : {"It contains", "Muxing "}) {
        SCOPED_TRACE(cue);
        const fs::path out = folder.file(std::string(cue) + ".mkv");
        WatchingLog log;
        test::CountingControl control;
        const Formatter format{"h:mm:ss", "."};
        MkvJob job(log, control, format);
        control.OnPump = [&] {
            if (log.logged(cue)) job.cancel();
        };
        const MkvResult result = job.run({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::OnePass});
        EXPECT_TRUE(result.Cancelled);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".partial"));
        EXPECT_FALSE(fs::exists(out.string() + ".work"));
        EXPECT_EQ(resultNotes(result), std::vector<std::string>{"interrupted: no Matroska file was made"});
    }
}

// An error before anything was written (a file without a program stream) leaves no empty work
// folder behind either, and the message names none.
TEST(MkvJobCancel, AnErrorBeforeAnythingWasWrittenLeavesNoWorkFolder) {
    test::TempFolder folder;
    const test::StandInMkvmerge mkvmerge(folder.file("tools"));
    const fs::path source = folder.file("LONE.EVO"), out = folder.file("lone.mkv");
    test::writeFile(source, test::Bytes(64 * 1024, 0));
    WatchingLog log;
    test::CountingControl control;
    const Formatter format{"h:mm:ss", "."};
    MkvJob job(log, control, format);
    try {
        job.run({.Input = source.string(), .Output = out.string()});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "no program stream found in \"" + source.string() + "\"");
    }
    EXPECT_FALSE(fs::exists(out.string() + ".work"));
}

} // namespace
} // namespace korvath::mkv
