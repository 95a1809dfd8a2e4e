// Where the Matroska job writes: never through a link named like one of its files (the Matroska
// file, its .partial copy, the chapters and options files in the work folder), never over a file
// it reads, and a work folder said kept only while it is there.
#include "FileBytes.h"
#include "FileError.h"
#include "MkvDisc.h"
#include "MkvJob.h"
#include "RunTool.h"
#include "TempFolder.h"
#include "TestHost.h"
#include "WorkFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvath::mkv {
namespace {

namespace fs = std::filesystem;

struct QuietLog final : MessageLog {
    std::vector<std::string> Lines;
    void log(const std::string& text) override { Lines.push_back(text); }
    void slog(const std::string&, int) override {}
    bool logged(const std::string& prefix) const {
        for (const std::string& line : Lines)
            if (line.starts_with(prefix)) return true;
        return false;
    }
};

bool toolsAvailable() {
    try {
        return test::toolAvailable("ffmpeg") && test::runTool({"mkvmerge", "--version"}).ok();
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Runs the job; during the demux run (the work folder made, nothing muxed yet; in one pass, the
// file being written) duringDemux is called once. Returns the error the job ended with ("" for none).
std::string runJob(const MkvRequest& request, const std::function<void()>& duringDemux = {}) {
    QuietLog log;
    test::CountingControl control;
    const Formatter format{"h:mm:ss", "."};
    MkvJob job(log, control, format);
    const char* cue = request.Writer == Muxer::OnePass ? "Muxing " : "Creating ";
    control.OnPump = [&, done = false]() mutable {
        if (done || !duringDemux || !log.logged(cue)) return;
        done = true;
        duringDemux();
    };
    try {
        job.run(request);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

const test::Bytes TargetBytes{'k', 'e', 'e', 'p'};

TEST(MkvJobOutputs, ALinkNamedLikeAFileOfTheJobIsRefusedAndNeverFollowed) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and mkvmerge";
    test::TempFolder folder;
    const fs::path disc = test::writeMkvDisc(folder.file("disc"));
    fs::resize_file(disc / "HVDVD_TS" / "FEATURE_1.EVO", 12u << 20); // the passes stop for messages
    const fs::path target = folder.file("bashrc");
    const struct {
        const char* Name;
        const char* Link;   // in the folder of the output, OUT.mkv named "out.mkv"
        bool DuringDemux;   // made while the job runs, else before
        const char* Error;  // after the link's path
    } cases[] = {
        {"the Matroska file", "out.mkv", false, "\": is a symbolic link (not followed)"},
        {"its partial copy", "out.mkv.partial", false, "\": is a symbolic link (not followed)"},
        {"the chapters file", "out.mkv.work/chapters.xml", true, "\": is a symbolic link (not followed); the work folder"},
        {"the options file", "out.mkv.work/options.json", true, "\": is a symbolic link (not followed); the work folder"},
        {"the partial copy, made meanwhile", "out.mkv.partial", true, "\": is a symbolic link (not followed); the work folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path in = folder.file(c.Name), out = in / "out.mkv", link = in / c.Link;
        fs::create_directories(in);
        test::writeFile(target, TargetBytes);
        const auto makeLink = [&] { fs::create_symlink(target, link); };
        if (!c.DuringDemux) makeLink();
        const std::string error =
            runJob({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::Mkvmerge}, c.DuringDemux ? makeLink : std::function<void()>());
        EXPECT_TRUE(error.starts_with("Cannot create file \"" + link.string() + c.Error)) << error;
        EXPECT_EQ(test::readFile(target), TargetBytes);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::exists(out.string() + ".work"), c.DuringDemux) << "refused before any work";
        if (c.DuringDemux) {
            EXPECT_NE(error.find("; the work folder \"" + out.string() + ".work\" is kept"), std::string::npos) << error;
        }
    }

    // A link put where the checked file takes its name, after the job looked: the rename refuses it.
    const fs::path in = folder.file("renamed"), out = in / "out.mkv";
    fs::create_directories(in);
    test::writeFile(target, TargetBytes);
    const std::string error =
        runJob({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::Mkvmerge}, [&] { fs::create_symlink(target, out); });
    EXPECT_TRUE(error.starts_with("Cannot rename file \"" + out.string() + ".partial\": \"" + out.string() +
                                  "\" is a symbolic link (not followed)"))
        << error;
    EXPECT_EQ(test::readFile(target), TargetBytes);
    EXPECT_TRUE(fs::is_symlink(out));

    // In one pass: the file and its partial copy refused before any work; the rename refuses a
    // link put where the checked file takes its name.
    if (!hasOnePassWriter()) return;
    for (const char* name : {"out.mkv", "out.mkv.partial"}) {
        SCOPED_TRACE(std::string("one pass, ") + name);
        const fs::path at = folder.file(std::string("one pass ") + name), link = at / name;
        fs::create_directories(at);
        fs::create_symlink(target, link);
        const std::string refused = runJob({.Input = disc.string(), .Output = (at / "out.mkv").string(), .Writer = Muxer::OnePass});
        EXPECT_TRUE(refused.starts_with("Cannot create file \"" + link.string() + "\": is a symbolic link (not followed)")) << refused;
        EXPECT_EQ(test::readFile(target), TargetBytes);
    }
    const fs::path onePass = folder.file("one pass renamed") / "out.mkv";
    fs::create_directories(onePass.parent_path());
    const std::string renamed =
        runJob({.Input = disc.string(), .Output = onePass.string(), .Writer = Muxer::OnePass}, [&] { fs::create_symlink(target, onePass); });
    EXPECT_TRUE(renamed.starts_with("Cannot rename file \"" + onePass.string() + ".partial\": \"" + onePass.string() +
                                    "\" is a symbolic link (not followed)"))
        << renamed;
    EXPECT_EQ(test::readFile(target), TargetBytes);
}

// The work folder taken away while the job runs (as a second job colliding with it would, once it
// has finished): the job fails without saying that the folder is kept. A second job never takes
// a work folder that is there, a link to nothing in its place included.
TEST(MkvJobOutputs, TheWorkFolderIsSaidKeptOnlyWhileItIsThere) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and mkvmerge";
    test::TempFolder folder;
    const fs::path disc = test::writeMkvDisc(folder.file("disc"));
    fs::resize_file(disc / "HVDVD_TS" / "FEATURE_1.EVO", 12u << 20);
    const fs::path out = folder.file("out.mkv");
    const std::string work = out.string() + ".work";
    const std::string error = runJob({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::Mkvmerge}, [&] { fs::remove_all(work); });
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("is kept"), std::string::npos) << error;

    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to nothing" : "a folder");
        fs::remove_all(work);
        if (link) fs::create_symlink(folder.file("nowhere"), work);
        else fs::create_directory(work);
        EXPECT_EQ(runJob({.Input = disc.string(), .Output = out.string(), .Writer = Muxer::Mkvmerge}),
                  "the work folder \"" + work + "\" exists (left by an earlier run?): remove it first");
        EXPECT_FALSE(fs::exists(folder.file("nowhere")));
    }
}

// -o onto a file the job reads, by its own name or another: refused before any work, the file
// as it was.
TEST(MkvJobOutputs, AnOutputOverAFileTheJobReadsIsRefused) {
    if (!toolsAvailable()) GTEST_SKIP() << "needs ffmpeg and mkvmerge";
    test::TempFolder folder;
    const fs::path disc = test::writeMkvDisc(folder.file("disc"));
    const fs::path second = disc / "HVDVD_TS" / "FEATURE_2.EVO";
    const fs::path secondLinked = folder.file("linked.mkv");
    fs::create_hard_link(second, secondLinked);
    const fs::path playlist = disc / "ADV_OBJ" / "VPLST000.XPL";
    fs::create_hard_link(playlist, folder.file("partial.mkv.partial"));
    const struct {
        const char* Name;
        fs::path Output;
        fs::path Read; // the file it is
    } cases[] = {
        {"the first part", disc / "HVDVD_TS" / "FEATURE_1.EVO", disc / "HVDVD_TS" / "FEATURE_1.EVO"},
        {"the second part", second, second},
        {"the second part, spelled otherwise", disc / "HVDVD_TS" / "." / ".." / "HVDVD_TS" / "FEATURE_2.EVO", second},
        {"the second part under another name", secondLinked, second},
        {"the playlist", playlist, playlist},
        {"the partial copy is the playlist", folder.file("partial.mkv"), playlist},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::Bytes before = test::readFile(c.Read);
        const std::string output = c.Output.string();
        const std::string error = runJob({.Input = disc.string(), .Output = output});
        EXPECT_NE(error.find("\": is a source of this run"), std::string::npos) << error;
        EXPECT_EQ(test::readFile(c.Read), before);
        EXPECT_FALSE(fs::exists(output + ".work"));
    }
}

// A work folder is Korvath's only with its stamp, a real file in a real folder: such a folder is
// replaced; one without it, a folder that is a link and a stamp that is a link are refused and
// left as they are.
TEST(MkvJobOutputs, OnlyAWorkFolderKorvathStampedIsReplaced) {
    test::TempFolder folder;
    const std::string stamp = workFolderStamp("Feature", {});
    const fs::path ours = folder.file("ours.mkv.work");
    ASSERT_FALSE(makeWorkFolder(ours.string(), stamp));
    test::writeFile(ours / "part1.mpv", test::Bytes{1});
    EXPECT_TRUE(makeWorkFolder(ours.string(), stamp)) << "replaced";
    EXPECT_FALSE(fs::exists(ours / "part1.mpv"));
    EXPECT_TRUE(fs::is_regular_file(ours / WorkFolderStampName));

    const fs::path other = folder.file("other");
    fs::create_directories(other);
    test::writeFile(other / WorkFolderStampName, test::Bytes{'x'}); // not Korvath's text
    const fs::path linked = folder.file("linked.mkv.work");
    fs::create_directory_symlink(ours, linked);
    const fs::path stampLinked = folder.file("stamp-linked.mkv.work");
    fs::create_directories(stampLinked);
    fs::create_symlink(ours / WorkFolderStampName, stampLinked / WorkFolderStampName);
    for (const fs::path& refused : {other, linked, stampLinked}) {
        EXPECT_THROW(makeWorkFolder(refused.string(), stamp), std::runtime_error) << refused;
        EXPECT_TRUE(fs::exists(fs::symlink_status(refused))) << refused;
    }
    EXPECT_TRUE(fs::exists(ours / WorkFolderStampName)) << "nothing removed through a link";
}

} // namespace
} // namespace korvath::mkv
