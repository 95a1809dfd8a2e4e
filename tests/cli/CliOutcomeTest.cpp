// What korvath-cli says beside the log, for scripts and people: the output folder settled
// before the source is read, no program stream is a failure, an output left empty is named,
// and the progress bar on a terminal does not overwrite the log that shares it.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;

// The result serves as a label for failed checks; the blank after the last argument has no effect
// on a run.
std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    return line;
}

// Each case tells from stdout whether the source was reached: a log that starts with "Opening file
// " means yes, an empty one means that the output folder stopped the run first. The cases share
// one temporary folder, so each uses a folder name that no other case creates.
TEST(CliOutcome, OutputFolderIsSettledBeforeTheSourceIsRead) {
    TempFolder folder;
    const std::string src = folder.file("FEATURE_1.EVO").string();
    EvoFixture().vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).write(src);
    writeFile(folder.file("afile"), {1, 2, 3});
    // This folder exists before the runs, so the "out/" case must stay silent on stderr while the
    // cases with new names announce what they created.
    fs::create_directory(folder.file("out"));
    const std::string missing = folder.file("NONE.EVO").string();

    struct Case {
        std::vector<std::string> Args; // run in the temporary folder
        int Exit;
        std::string Err;
        bool Reads;       // the source is read (the log starts)
        const char* Made; // the folder that holds the outputs afterwards; null: none
    };
    const Case cases[] = {
        {{"demux", src, "-o", "new/deeper"}, 0, "korvath-cli: created output folder \"new/deeper\"\n", true, "new/deeper"},
        {{"demux", src, "-o", "out/"}, 0, "", true, "out"},
        {{"rebuild", src, "-o", "copies"}, 0, "korvath-cli: created output folder \"copies\"\n", true, "copies"},
        {{"demux", src, "-o", "afile"}, 1, "korvath-cli: Cannot write to output folder \"afile\": Not a directory\n", false, nullptr},
        {{"rebuild", src, "-o", "afile/sub"}, 1, "korvath-cli: Cannot create output folder \"afile/sub\": Not a directory\n", false, nullptr},
        // Nothing is made for a run that fails before it has anything to write.
        {{"demux", missing, "-o", "never"}, 1, "korvath-cli: Cannot open file \"" + missing + "\": No such file or directory\n", true, nullptr},
        {{"demux", src, "-o", "never", "--streams", "audio5"}, 1, "korvath-cli: audio05: the detection run found no stream in this slot\n", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.Args));
        const CliResult result = runCli(c.Args, folder.path());
        EXPECT_EQ(result.ExitCode, c.Exit);
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_EQ(result.Out.starts_with("Opening file "), c.Reads);
        // The path in Made is relative to the child's working directory, so it is joined to the
        // temporary folder here before it is looked at.
        if (c.Made) {
            EXPECT_FALSE(fs::is_empty(folder.path() / c.Made));
        }
    }
    // Two cases name this folder, one failing as the source is opened and one after the detection
    // run. Both report the source as reached, yet neither may leave the folder behind.
    EXPECT_FALSE(fs::exists(folder.file("never")));

    // Rights are not checked for root, who may write anywhere.
    if (::geteuid() == 0) return;
    fs::create_directory(folder.file("locked"));
    // Read and search rights without the write right let the child look into the folder but create
    // nothing in it, so the refusal comes from the attempt to write.
    fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    // Both pairs are deduced as pairs of const char*, whatever the length of the literals, which
    // lets them stand in one braced list.
    for (const auto& [dir, err] : {std::pair{"locked", "Cannot write to output folder \"locked\""},
                                   std::pair{"locked/sub", "Cannot create output folder \"locked/sub\""}}) {
        const CliResult result = runCli({"demux", src, "-o", dir}, folder.path());
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, std::string("korvath-cli: ") + err + ": Permission denied\n");
        EXPECT_EQ(result.Out, "");
    }
    // The checks in the loop are EXPECTs, which go on after a failure, so the owner's rights come
    // back in that case too.
    fs::permissions(folder.file("locked"), fs::perms::owner_all);
}

Bytes pseudoRandomBytes(std::size_t size) {
    // The seed is fixed and the standard defines the sequence of mt19937, so the noise is the same
    // in each run and on each platform. The cast below keeps the low 8 bits of each 32-bit number.
    std::mt19937 generator(11);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

TEST(CliOutcome, NoProgramStreamIsAFailure) {
    TempFolder folder;
    PsBuilder padding;
    // This input is well-formed, a pack header followed by padding, but carries no stream, so a
    // valid structure alone does not count as a program stream.
    padding.packHeader().padding(2000);
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                       0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89};
    Bytes mp4 = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm', 'm', 'p', '4', '1',
                 0, 0, 0x10, 8, 'm', 'd', 'a', 't'};
    // The header bytes are extended to 4104 bytes with 0x5A, a filling that can't contain the
    // start code prefix 00 00 01.
    mp4.resize(4096 + 8, 0x5A);
    const std::pair<const char*, Bytes> inputs[] = {
        {"empty.evo", {}}, {"picture.png", png}, {"noise.bin", pseudoRandomBytes(1 << 20)},
        {"movie.mp4", mp4}, {"PADDING.EVO", padding.bytes()},
    };
    for (const auto& [name, bytes] : inputs) {
        const fs::path source = folder.file(name);
        writeFile(source, bytes);
        for (const char* command : {"read", "demux", "rebuild"}) {
            SCOPED_TRACE(std::string(command) + " " + name);
            std::vector<std::string> args{command, source.string()};
            // read refuses "-o" as a usage error with status 2, which would hide the status 1
            // looked for here, so the option is added for the two commands that write.
            if (std::string(command) != "read") args.insert(args.end(), {"-o", "out"});
            const CliResult result = runCli(args, folder.path());
            EXPECT_EQ(result.ExitCode, 1);
            EXPECT_EQ(result.Err, "korvath-cli: no program stream found in \"" + source.string() + "\"\n");
            const std::vector<std::string> lines = result.outLines();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), std::string("Opening file ") + name) << "the log stays the run's";
            EXPECT_EQ(lines.back(), "Done.");
            // All 15 runs name the same folder, so once one of them creates it, this check fails
            // for the later runs as well; the first failure is the one to look at.
            EXPECT_FALSE(fs::exists(folder.file("out")));
        }
    }

    // A pipe has no size for the pass to run to: it is refused as it is opened.
    const fs::path pipe = folder.file("stream.fifo");
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // and hang the test, so the refusal has to come without such a wait.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const CliResult piped = runCli({"read", pipe.string()});
    EXPECT_EQ(piped.ExitCode, 1);
    EXPECT_EQ(piped.Err, "korvath-cli: Cannot open file \"" + pipe.string() + "\": Not a regular file\n");
}

TEST(CliOutcome, AnOutputThatReceivedNoBytesIsNamed) {
    TempFolder folder;
    const fs::path src = folder.file("MOVIE.EVO"), out = folder.file("out");
    // Audio 0x81 carries its sub-stream header and nothing after it.
    EvoFixture().vc1(0x55, 10, 0x10000).audio(0x81, 0x10400, 0).write(src);
    const CliResult result = runCli({"demux", src.string(), "-o", out.string(), "--json"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const fs::path empty = out / "MOVIE.DD.stream.01.mpa";
    // The newline at the front demands that the message starts a line of its own and comes after
    // other text: with --json the log goes to stderr, ahead of this message.
    EXPECT_NE(result.Err.find("\nkorvath-cli: \"" + empty.string() + "\" received no bytes; it is left empty\n"),
              std::string::npos) << result.Err;
    // The video did receive bytes, so no message may start with its path.
    EXPECT_EQ(result.Err.find("korvath-cli: \"" + (out / "MOVIE.VC-1.stream.0.mpv").string()), std::string::npos);
    ASSERT_TRUE(fs::exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);
    const nlohmann::json report = nlohmann::json::parse(result.Out);
    EXPECT_EQ(report["complete"], true);
    // The video is stream 0 of the report and the empty audio stream 1. The run still counts as
    // complete, and the stream keeps its path with a byte count of 0.
    EXPECT_EQ(report["streams"][1]["output"], empty.string());
    EXPECT_EQ(report["streams"][1]["bytes"], 0);
}

// What a terminal shows: "\r" goes back to the start of the line, ESC [K erases to its end.
std::vector<std::string> screenLines(const std::string& raw) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t column = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // compare cuts the range at the end of the text, so a lone ESC near the end is not read
        // past. The i += 2 and the loop's own step together skip the three characters. For
        // "ab\r\033[Kcd\n" the return sets the column to 0, the erase empties the line, and "cd"
        // is what is kept.
        if (raw.compare(i, 3, "\033[K") == 0) {
            // The column is never beyond the end of the line, so this resize can shorten the line
            // but not pad it.
            line.resize(column);
            i += 2;
        } else if (raw[i] == '\r') {
            column = 0;
        } else if (raw[i] == '\n') {
            lines.push_back(line);
            line.clear();
            column = 0;
        } else {
            // After a "\r" new characters replace the old ones and the rest stays visible:
            // "50%\r7" shows as "70%".
            if (column < line.size()) line[column] = raw[i];
            else line.push_back(raw[i]);
            ++column;
        }
    }
    // Text without a final newline is still on the screen and counts as a line; a bar that was
    // drawn and then erased leaves nothing and adds none.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(CliOutcome, ProgressWithJsonOnATerminalLeavesTheLogReadable) {
    TempFolder folder;
    const fs::path src = folder.file("LONG.EVO"), out = folder.file("out");
    EvoFixture fixture;
    fixture.vc1(0x55, 400, 0x10000).audio(0xC0, 0x10400).subpicture(0x20, 0x10800);
    writeSparse(src, fixture.bytes(), 64ull << 20);
    // This run without --json writes the log to stdout, where no bar disturbs it, and so gives the
    // lines that the terminal must show in the second run.
    const CliResult plain = runCli({"demux", src.string(), "-o", out.string()});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;

    const CliResult shown =
        runCli({"demux", src.string(), "-o", out.string(), "--json"}, folder.path(), nullptr, ErrorStream::Terminal);
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
    EXPECT_NE(shown.Err.find("% ["), std::string::npos) << "the bar is drawn";
    // The lines are compared after the terminal's own rules are applied, so a remnant of the bar
    // in a log line, or a line of the bar left standing, makes the two lists differ.
    EXPECT_EQ(screenLines(shown.Err), plain.outLines());
    EXPECT_NO_THROW(nlohmann::json::parse(shown.Out)) << "stdout holds the report alone";
}

} // namespace
} // namespace korvath::test
