// Where korvath-cli must not write and what it must not call complete: a link named like an
// output, an output that is a file the run reads, a source that ends before its size during the
// pass, a source refused before an output folder is made for it.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <unistd.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

EvoFixture movie() {
    EvoFixture fixture;
    fixture.vc1(0x55, 10, 0x10000).audio(0x81, 0x10400);
    return fixture;
}

std::string linkRefused(const fs::path& at) {
    return "korvath-cli: Cannot create file \"" + at.string() + "\": is a symbolic link (not followed)\n";
}

// Each kind of file the demux and rebuild commands create, as a link to a file of the user's:
// refused with the link named, the target as it was, no "Done.".
TEST(CliSafety, ALinkNamedLikeAnOutputIsRefusedAndItsTargetStaysAsItWas) {
    const struct {
        const char* Name;
        const char* Command;
        const char* Output;
    } cases[] = {
        {"demux output", "demux", "MOVIE.DD.stream.01.mpa"},
        {"rebuild copy", "rebuild", "MOVIE.rebuilt.EVO"},
        {"rebuild partial copy", "rebuild", "MOVIE.rebuilt.EVO.partial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const fs::path src = folder.file("MOVIE.EVO"), out = folder.file("out"), target = folder.file("bashrc");
        movie().write(src);
        writeFile(target, Bytes{'k', 'e', 'e', 'p'});
        fs::create_directory(out);
        fs::create_symlink(target, out / c.Output);
        const CliResult cli = runCli({c.Command, src.string(), "-o", out.string()});
        EXPECT_EQ(cli.ExitCode, 1) << cli.Err;
        EXPECT_NE(cli.Err.find(linkRefused(out / c.Output)), std::string::npos) << cli.Err;
        EXPECT_EQ(cli.Out.find("Done.\n80 frames"), std::string::npos);
        EXPECT_EQ(readFile(target), (Bytes{'k', 'e', 'e', 'p'}));
        EXPECT_TRUE(fs::is_symlink(out / c.Output));
    }
}

// An output that is the source or the playlist under another name (a hard link in the output
// folder) is refused before anything is written; the file keeps its bytes.
TEST(CliSafety, AnOutputThatIsAFileTheRunReadsIsRefused) {
    const struct {
        const char* Name;
        const char* Command;
        const char* Output;
        bool Playlist; // the output leads to the playlist given with --xpl, else to the source
    } cases[] = {
        {"demux output over the source", "demux", "MOVIE.DD.stream.01.mpa", false},
        {"demux output over the playlist", "demux", "MOVIE.DD.stream.01.mpa", true},
        {"rebuild copy over the source", "rebuild", "MOVIE.rebuilt.EVO", false},
        {"rebuild copy over the playlist", "rebuild", "MOVIE.rebuilt.EVO.partial", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        const fs::path src = folder.file("MOVIE.EVO"), out = folder.file("out"), playlist = folder.file("VPLST000.XPL");
        movie().write(src);
        const std::string xpl = "<Playlist><TitleSet><Title displayName='F'><PrimaryAudioVideoClip src='MOVIE.MAP'/>"
                                "</Title></TitleSet></Playlist>";
        writeFile(playlist, Bytes(xpl.begin(), xpl.end()));
        const Bytes before = readFile(c.Playlist ? playlist : src);
        fs::create_directory(out);
        fs::create_hard_link(c.Playlist ? playlist : src, out / c.Output);
        const CliResult cli = runCli({c.Command, src.string(), "-o", out.string(), "--xpl", playlist.string()});
        EXPECT_EQ(cli.ExitCode, 1) << cli.Err;
        EXPECT_NE(cli.Err.find("korvath-cli: Cannot create file \"" + (out / c.Output).string() + "\": is a source of this run\n"),
                  std::string::npos)
            << cli.Err;
        EXPECT_EQ(readFile(c.Playlist ? playlist : src), before);
    }
}

// The source cut short while the pass runs (the child stopped once its outputs are created):
// the pass ends as failed, saying where the file ended, and the rebuild's copy keeps its
// partial name.
TEST(CliSafety, ASourceThatEndsBeforeItsSizeIsAFailedRun) {
    for (const char* command : {"demux", "rebuild"}) {
        SCOPED_TRACE(command);
        TempFolder folder;
        const fs::path src = folder.file("MOVIE.EVO"), out = folder.file("out");
        constexpr std::uint64_t Size = 256u << 20;
        writeSparse(src, movie().bytes(), Size);
        const Interrupt cut{"Creating ", SIGINT, [&] { fs::resize_file(src, 1u << 20); }};
        const CliResult cli = runCli({command, src.string(), "-o", out.string(), "--json"}, {}, &cut);
        EXPECT_EQ(cli.ExitCode, 1) << cli.Err;
        const std::regex said("korvath-cli: Cannot read file \"" + src.string() + "\": the file ended at byte [0-9]+ of " +
                              std::to_string(Size) + "\n");
        EXPECT_TRUE(std::regex_search(cli.Err, said)) << cli.Err;
        EXPECT_EQ(cli.Err.find("Done.", cli.Err.find("Creating ")), std::string::npos) << cli.Err;
        if (std::string(command) == "rebuild") {
            EXPECT_FALSE(fs::exists(out / "MOVIE.rebuilt.EVO"));
            EXPECT_TRUE(fs::exists(out / "MOVIE.rebuilt.EVO.partial"));
        }
        if (!cli.Out.empty()) {
            EXPECT_EQ(nlohmann::json::parse(cli.Out)["complete"], false) << cli.Out;
        }
    }
}

// A source that is no file is refused before the output folder is made.
TEST(CliSafety, SubsRefusesItsSourceBeforeMakingTheOutputFolder) {
    TempFolder folder;
    const fs::path out = folder.file("so");
    const CliResult cli = runCli({"subs", "/dev/zero", "-o", out.string()});
    EXPECT_EQ(cli.ExitCode, 1);
    EXPECT_EQ(cli.Err, "korvath-cli: Cannot open file \"/dev/zero\": Not a regular file\n");
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace korvath::test
