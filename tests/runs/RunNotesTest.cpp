// The notes a run leaves for after its log: an output folder it made, outputs Cancel left
// partial (with what they hold), outputs left empty, a source without a program stream; none
// for a run that wrote everything, and none left over from the run before.
#include "EvoFixture.h"
#include "HdSpuBuilder.h"
#include "SpuBuilder.h"
#include "SubtitlePictures.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

TEST(RunNotes, WhatEachRunLeftBehind) {
    TempFolder folder;
    const fs::path movie = folder.file("MOVIE.EVO"), out = folder.file("out");
    EvoFixture().vc1(0x55, 3, 0x10000).audio(0xC0, 0x10400).write(movie);
    struct Case {
        const char* Name;
        std::function<void(RunHarness&)> Run; // after a detection run of MOVIE.EVO into out
        std::function<std::vector<std::string>()> Expected;
    };
    const Case cases[] = {
        {"demux of every stream", [](RunHarness& h) { h.Run.runDemux(); }, [] { return std::vector<std::string>{}; }},
        {"demux into a missing folder",
         [&](RunHarness& h) {
             h.Options.OutputFolder = (out / "new/deeper").string();
             h.Run.runDemux();
             EXPECT_TRUE(fs::exists(out / "new/deeper/MOVIE.DD+.stream.00.mpa"));
         },
         [&] { return std::vector<std::string>{"created output folder " + quoted(out / "new/deeper")}; }},
        {"rebuild into a missing folder",
         [&](RunHarness& h) {
             fs::remove_all(out);
             h.Run.runRebuild();
             EXPECT_TRUE(fs::exists(out / "MOVIE.rebuilt.EVO"));
         },
         [&] { return std::vector<std::string>{"created output folder " + quoted(out)}; }},
        {"a source without a program stream",
         [&](RunHarness& h) {
             PsBuilder padding;
             padding.packHeader().padding(2000);
             writeFile(folder.file("EMPTY.EVO"), padding.bytes());
             h.Run.setSource(folder.file("EMPTY.EVO").string());
             h.Run.runDetection();
         },
         [&] { return std::vector<std::string>{"no program stream found in " + quoted(folder.file("EMPTY.EVO"))}; }},
        {"an output that received nothing",
         [&](RunHarness& h) {
             EvoFixture().vc1(0x55, 3, 0x10000).audio(0x81, 0x10400, 0).write(folder.file("SILENT.EVO"));
             h.Run.setSource(folder.file("SILENT.EVO").string());
             h.Run.runDetection();
             h.Run.runDemux();
         },
         [&] {
             return std::vector<std::string>{quoted(out / "SILENT.DD.stream.01.mpa") + " received no bytes; it is left empty"};
         }},
        // The folder made before the error is said, and the output the error left behind; the
        // notes of the detection run are gone.
        {"demux that fails after making the folder",
         [&](RunHarness& h) {
             h.Options.OutputFolder = (out / "made").string();
             h.Run.Panel.setCaption(StreamGroup::Audio, 0, "VC-1.stream.0"); // the video's output name
             h.Options.AudioExt = h.Options.VideoExt;
             EXPECT_ANY_THROW(h.Run.runDemux());
         },
         [&] {
             return std::vector<std::string>{"created output folder " + quoted(out / "made"),
                                             "incomplete output " + quoted(out / "made" / "MOVIE.VC-1.stream.0.mpv") + " (0 bytes)"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(out);
        RunHarness harness(movie.string());
        harness.Options.OutputFolder = out.string();
        harness.Run.runDetection();
        EXPECT_TRUE(harness.Run.notes().empty());
        c.Run(harness);
        EXPECT_EQ(harness.Run.notes(), c.Expected());
    }
}

// Cancel during a demux pass: the source it stopped in and each output with the bytes it holds.
TEST(RunNotes, CancelNamesEveryIncompleteOutput) {
    TempFolder folder;
    const fs::path source = folder.file("LARGE.EVO"), out = folder.file("out");
    EvoFixture fixture;
    fixture.vc1(0x55, 40, 0x10000).audio(0xC0, 0x10400).subpicture(0x20, 0x10800);
    writeSparse(source, fixture.bytes(), 16u << 20);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = out.string();
    harness.Run.runDetection();
    harness.Control.OnPump = [&harness] { harness.Run.cancel(); };
    harness.Run.runDemux();

    std::vector<std::string> expected{"created output folder " + quoted(out),
                                      "stopped by Cancel before the end of " + quoted(source)};
    for (const char* name : {"LARGE.VC-1.stream.0.mpv", "LARGE.DD+.stream.00.mpa", "LARGE.Subpicture.00.sup"})
        expected.push_back("incomplete output " + quoted(out / name) + " (" + std::to_string(fs::file_size(out / name)) +
                           " bytes)");
    EXPECT_EQ(harness.Run.notes(), expected);
    EXPECT_GT(fs::file_size(out / "LARGE.VC-1.stream.0.mpv"), 0u);
}

// Cancel with subpictures converted as they are written: the note names the files the
// conversion made, each with its size on disk, not the stem they share (which is no file); a
// stream whose packets made no file yet has no note.
TEST(RunNotes, ConvertedSubpicturesAreNamedByTheirFiles) {
    EvoFixture fixture;
    fixture.vc1(0x55, 40, 0x10000)
        .subpicture(0x20, 0x10800, buildSubpictureUnit(SpuBitmap::pattern(30, 8)))
        .subpicture(0x21, 0x10900, buildHdSubpictureUnit({30, 8, std::vector<std::uint8_t>(240, 9)}))
        .subpicture(0x22, 0x10A00, 300); // no unit: nothing converted
    struct Case {
        SubsOutput Form;
        std::vector<const char*> Files;
    };
    const Case cases[] = {
        {SubsOutput::Convert, {"LARGE.Subpicture.00.idx", "LARGE.Subpicture.00.sub", "LARGE.Subpicture.01.sup"}},
        {SubsOutput::Png, {"LARGE.Subpicture.00.txt", "LARGE.Subpicture.01.txt"}},
    };
    // A build without libpng (the Windows one) writes no pictures.
    const bool writesPictures = !pngOf(SubpictureImage{.Width = 1, .Height = 1, .Pixels = {0}}).empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Files.front());
        if (c.Form == SubsOutput::Png && !writesPictures) continue;
        TempFolder folder;
        const fs::path source = folder.file("LARGE.EVO"), out = folder.file("out");
        writeSparse(source, fixture.bytes(), 16u << 20);
        fs::create_directories(out);
        RunHarness harness(source.string());
        harness.Options.OutputFolder = out.string();
        harness.Options.Subs = c.Form;
        harness.Run.runDetection();
        harness.Run.Panel.setTicked(StreamGroup::Video, 0, false);
        harness.Control.OnPump = [&harness] { harness.Run.cancel(); };
        harness.Run.runDemux();

        std::vector<std::string> expected{"stopped by Cancel before the end of " + quoted(source)};
        for (const char* name : c.Files)
            expected.push_back("incomplete output " + quoted(out / name) + " (" + std::to_string(fs::file_size(out / name)) +
                               " bytes)");
        EXPECT_EQ(harness.Run.notes(), expected);
    }
}

// A run to its end with subpictures converted: a stream whose packets held no whole subpicture
// made no file, and its note says so rather than naming a file that is not there.
TEST(RunNotes, AConvertedSubpictureThatMadeNoFileIsSaidSo) {
    TempFolder folder;
    const fs::path source = folder.file("MOVIE.EVO"), out = folder.file("out");
    EvoFixture()
        .vc1(0x55, 3, 0x10000)
        .subpicture(0x20, 0x10800, buildSubpictureUnit(SpuBitmap::pattern(30, 8)))
        .subpicture(0x22, 0x10A00, 300) // packets, but no unit
        .write(source);
    fs::create_directories(out);
    RunHarness harness(source.string());
    harness.Options.OutputFolder = out.string();
    harness.Options.Subs = SubsOutput::Convert;
    harness.Run.runDetection();
    harness.Run.runDemux();

    EXPECT_TRUE(fs::exists(out / "MOVIE.Subpicture.00.idx"));
    EXPECT_FALSE(fs::exists(out / "MOVIE.Subpicture.02.idx"));
    EXPECT_EQ(harness.Run.notes(),
              std::vector<std::string>{quoted(out / "MOVIE.Subpicture.02") + " received no whole subpicture; no file was made"});
}

} // namespace
} // namespace korvath::test
