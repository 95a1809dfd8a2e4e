// korvath-cli's command line as people type it: commands and options with typing slips, options
// a command does not use, help, the --streams names and the extensions.
#include "CliProcess.h"
#include "EvoFixture.h"
#include "NearestName.h"
#include "StreamList.h"
#include "TempFolder.h"
#include "Version.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

namespace fs = std::filesystem;
using cli::BoxRef;

// The leading newline ends the message's own line, so the tests can compare stderr as
// "korvath-cli: " + message + Usage and still demand the exact text up to the last line end.
const std::string Usage = "\nRun with --help for more information.\n";

// The source is a real file that exists, so an exit status of 2 can come from the command line
// alone. The same run must leave stdout empty and the folder unchanged, which shows that the
// arguments are judged before any work starts.
TEST(CliCommandLine, UsageErrorsNameTheNearestValidWord) {
    TempFolder folder;
    const std::string src = folder.file("FEATURE_1.EVO").string();
    EvoFixture().vc1(0x55, 10, 0x10000).write(src);
    struct Case {
        std::vector<std::string> Args;
        std::string Err; // "korvath-cli: " + this + Usage
    };
    // A suggestion appears when a known word is close: "demx" lacks one letter of "demux", and
    // "REBUILD" differs from "rebuild" in case alone. "copy", "--bogus" and "-x" are near nothing,
    // so their messages end without a question. For "--stream=video0" the message names the option
    // without its value. An option that exists but stands before the command gets its own message
    // instead of "unknown option".
    const Case cases[] = {
        {{"demx", src}, "unknown command \"demx\"; did you mean \"demux\"?"},
        {{"raed", src}, "unknown command \"raed\"; did you mean \"read\"?"},
        {{"REBUILD", src}, "unknown command \"REBUILD\"; did you mean \"rebuild\"?"},
        {{"copy", src}, "unknown command \"copy\""},
        {{"help", "dmux"}, "unknown command \"dmux\"; did you mean \"demux\"?"},
        {{"demux", src, "--no-contine"}, "unknown option \"--no-contine\" for demux; did you mean \"--no-continue\"?"},
        {{"demux", src, "--stream=video0"}, "unknown option \"--stream\" for demux; did you mean \"--streams\"?"},
        {{"read", src, "--detials"}, "unknown option \"--detials\" for read; did you mean \"--details\"?"},
        {{"demux", src, "--bogus"}, "unknown option \"--bogus\" for demux"},
        {{"demux", src, "-x"}, "unknown option \"-x\" for demux"},
        {{"--json", "read", src}, "option \"--json\" goes after the command"},
        {{"-o", "out", "demux", src}, "option \"-o\" goes after the command"},
        // Options that a command does not use are refused, naming the commands that do.
        {{"read", src, "-o", "out"}, "read takes no option \"-o\"; demux, rebuild, subs and mkv do"},
        {{"read", src, "--streams", "video0"}, "read takes no option \"--streams\"; demux and rebuild do"},
        {{"read", src, "--no-continue"}, "read takes no option \"--no-continue\"; demux and rebuild do"},
        {{"rebuild", src, "--sub-ext=sup"}, "rebuild takes no option \"--sub-ext\"; demux does"},
        // rebuild --xpl is allowed: the playlist names the boxes, as for demux.
        {{"rebuild", src, "--lpcm", "wav"}, "rebuild takes no option \"--lpcm\"; demux does"},
        {{"xpl", "VPLST000.XPL", "--source", src, "--details"}, "xpl takes no option \"--details\"; read, demux and rebuild do"},
        // Extensions: a leading "." is dropped, nothing is left of an empty one.
        {{"demux", src, "--video-ext", ""}, "--video-ext: an extension has at least 1 character"},
        {{"demux", src, "--audio-ext", "."}, "--audio-ext: an extension has at least 1 character"},
        {{"demux", src, "--sub-ext", ".subtit"}, "--sub-ext: an extension has at most 5 characters"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.Args) line += arg + " ";
        SCOPED_TRACE(line);
        // The temporary folder is the child's working directory, so a relative name such as "out"
        // would be created in it and be caught by the entry count after the loop.
        const CliResult result = runCli(c.Args, folder.path());
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_EQ(result.Err, "korvath-cli: " + c.Err + Usage);
        EXPECT_EQ(result.Out, "") << "nothing is read";
    }
    // The one entry is FEATURE_1.EVO itself. The count is taken after all the cases, so a file or
    // folder left by one of them shows up here.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "nothing is made";
}

// The line of a help text that starts with these characters (after the indent).
std::string helpLine(const std::string& help, const std::string& start) {
    // The match begins at the newline, so the text wanted starts 3 characters on, after the two
    // blanks. In "X\n  read  Reads\n" the match is at 1 and the next newline at 15, so substr(4,
    // 11) gives "read  Reads". With no later newline the length is huge and substr stops at the
    // end of the text. The very first line has no newline before it and can't match.
    const std::size_t at = help.find("\n  " + start);
    if (at == std::string::npos) return {};
    return help.substr(at + 3, help.find('\n', at + 1) - at - 3);
}

// The help texts are compared between their two spellings rather than with a stored copy, so their
// wording can change without touching this test. Just the parts that users rely on are fixed: the
// commands listed, the usage line and the defaults of the switches.
TEST(CliCommandLine, HelpAndVersion) {
    for (const auto& args : {std::vector<std::string>{"-V"}, {"--version"}}) {
        const CliResult version = runCli(args);
        EXPECT_EQ(version.ExitCode, 0);
        // KORVATH_VERSION is joined to its neighbours as adjacent literals, so it has to be
        // defined as a string literal, not as a number or a variable.
        EXPECT_EQ(version.Out, "korvath-cli " KORVATH_VERSION "\n");
    }

    const CliResult overview = runCli({"help"});
    EXPECT_EQ(overview.ExitCode, 0);
    EXPECT_EQ(overview.Out, runCli({"--help"}).Out);
    // helpLine returns an empty string when nothing matches, so "not empty" means that the command
    // has a line of its own in the overview.
    for (const char* command : {"read", "demux", "xpl", "rebuild", "help"})
        EXPECT_NE(helpLine(overview.Out, command), "") << command;

    const CliResult demux = runCli({"help", "demux"});
    EXPECT_EQ(demux.ExitCode, 0);
    EXPECT_EQ(demux.Out, runCli({"demux", "--help"}).Out);
    EXPECT_NE(demux.Out.find("Usage: korvath-cli demux"), std::string::npos) << demux.Out;
    for (const char* name : {"continue", "fast-check", "count-frames", "details"}) {
        const std::string line = helpLine(demux.Out, std::string("--") + name);
        // The blank after the second name makes the name end there: for "details" the line has to
        // start with "--details / --no-details ", so a longer option name would not pass.
        EXPECT_TRUE(line.starts_with(std::string("--") + name + " / --no-" + name + " ")) << line;
        EXPECT_TRUE(line.ends_with("(default: on)")) << line;
    }
}

// korvath-cli packets: one line per PES packet on stdout, the format in its help; a source that
// cannot be opened is an error.
TEST(CliCommandLine, PacketsTracesTheSource) {
    TempFolder folder;
    const std::string src = folder.file("FEATURE_1.EVO").string();
    // Two frames are few enough to share one PES packet, which is what makes the exact count of
    // one VC-1 line below hold.
    EvoFixture().vc1(0x55, 2, 0x10000).write(src);
    const CliResult packets = runCli({"packets", src});
    EXPECT_EQ(packets.ExitCode, 0) << packets.Err;
    EXPECT_EQ(packets.Err, "");
    std::size_t lines = 0, vc1 = 0;
    // The ++at steps past the newline just found. Without it find would return the same position
    // again and the loop would not end.
    for (std::size_t at = 0; (at = packets.Out.find('\n', at)) != std::string::npos; ++at) ++lines;
    // The blanks on both sides tie the match to whole neighbouring columns, the stream id FD
    // followed by the sub id 55, so the same digits inside an offset or a CRC are not counted.
    for (std::size_t at = 0; (at = packets.Out.find(" FD 55 ", at)) != std::string::npos; ++at) ++vc1;
    EXPECT_GE(lines, 2u) << packets.Out;
    EXPECT_EQ(vc1, 1u) << packets.Out; // both frames in one packet, then the pack's padding

    const CliResult help = runCli({"help", "packets"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("OFFSET ID SUB PTS DTS SIZE CRC"), std::string::npos) << help.Out;

    const CliResult missing = runCli({"packets", folder.file("NONE.EVO").string()});
    // A source that can't be opened is a failed run with status 1, unlike the status 2 of a
    // command line that can't be understood.
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.starts_with("korvath-cli: ")) << missing.Err;
}

TEST(CliCommandLine, StreamListNames) {
    struct Case {
        const char* List;
        std::vector<std::pair<StreamGroup, int>> Boxes; // empty: refused
    };
    // Audio and subpicture names take one or two digits, so "audio0" and "audio00" both mean slot
    // 0 while "audio001" is refused; video takes a single digit, so "video00" is refused too. Case
    // does not matter, and blanks may surround a name but not split it. A trailing comma leaves an
    // empty name, which refuses the whole list. Subpicture ids start at 0x20, so "bd:30" is slot
    // 0x30 - 0x20 = 16 and "BD:3f" is slot 31.
    const Case cases[] = {
        {"video0,video1", {{StreamGroup::Video, 0}, {StreamGroup::Video, 1}}},
        {"audio00,audio15,sub00,sub15", {{StreamGroup::Audio, 0}, {StreamGroup::Audio, 15}, {StreamGroup::Subpicture, 0}, {StreamGroup::Subpicture, 15}}},
        {"audio0,sub3,audio9", {{StreamGroup::Audio, 0}, {StreamGroup::Subpicture, 3}, {StreamGroup::Audio, 9}}},
        {"VIDEO1,Audio03,sUb12", {{StreamGroup::Video, 1}, {StreamGroup::Audio, 3}, {StreamGroup::Subpicture, 12}}},
        {"video0, audio1 ,\tsub2 ", {{StreamGroup::Video, 0}, {StreamGroup::Audio, 1}, {StreamGroup::Subpicture, 2}}},
        {"video2", {}},
        {"video00", {}},
        {"sub16,SUB31", {{StreamGroup::Subpicture, 16}, {StreamGroup::Subpicture, 31}}},
        {"audio16", {}},
        {"sub32", {}},
        {"audio001", {}},
        {"audio", {}},
        {"audio 1", {}},
        {"sub-1", {}},
        {"subpicture1", {}},
        {"video0,", {}},
        {"", {}},
        // Streams by their ids, each in the slot of its kind: DTS and MPEG audio, MPEG-2 and VC-1.
        {"bd:88, C1,e0,FD:56", {{StreamGroup::Audio, 0}, {StreamGroup::Audio, 1}, {StreamGroup::Video, 0}, {StreamGroup::Video, 1}}},
        {"bd:30,BD:3f", {{StreamGroup::Subpicture, 16}, {StreamGroup::Subpicture, 31}}}, // slots without a window box
        {"bd:10", {}},  // no stream of the code table
        {"0x88", {}},
        {"bd:8", {}},
        {"fd:e0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List);
        // An empty list of boxes stands for a refusal, so these cases expect the exception and
        // skip the comparison, which would call the parser again outside the check.
        if (c.Boxes.empty()) {
            EXPECT_THROW(cli::parseStreamList(c.List), std::invalid_argument);
            continue;
        }
        // The boxes are turned into pairs so that the two vectors compare with ==. The order
        // counts as well: "audio0,sub3,audio9" must keep the subpicture between the two audio
        // boxes.
        std::vector<std::pair<StreamGroup, int>> parsed;
        for (const BoxRef& box : cli::parseStreamList(c.List)) parsed.emplace_back(box.Group, box.Box);
        EXPECT_EQ(parsed, c.Boxes);
    }
}

TEST(CliCommandLine, NearestName) {
    const std::vector<std::string> commands{"read", "demux", "xpl", "rebuild", "help"};
    struct Case {
        const char* Typed;
        std::optional<std::string> Nearest;
    };
    // Swapped letters ("dmeux", "hlep"), case ("REAd") and up to two extra letters ("demuxer")
    // still find their command. A short word needs a closer match: "xp" lacks one letter of "xpl"
    // and finds it, "x" lacks two and finds nothing. An empty word has no nearest name.
    const Case cases[] = {
        {"demx", "demux"},  {"dmeux", "demux"},   {"rebiuld", "rebuild"}, {"REAd", "read"},
        {"xp", "xpl"},      {"rebuilt", "rebuild"}, {"hlep", "help"},     {"copy", std::nullopt},
        {"x", std::nullopt}, {"demuxer", "demux"}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::nearestName(c.Typed, commands), c.Nearest) << c.Typed;
}

// What the command line settles reaches the outputs: stream names as typed, extensions with
// their dot.
TEST(CliCommandLine, TypedNamesAndExtensionsReachTheOutputs) {
    TempFolder folder;
    const fs::path src = folder.file("MOVIE.EVO"), out = folder.file("out");
    // The source holds one stream more than the list asks for: audio 0xC0 is in slot 0, which is
    // not named, while "AUDIO3" picks 0xC3.
    EvoFixture().vc1(0x55, 10, 0x10000).audio(0xC0, 0x10400).audio(0xC3, 0x10400).subpicture(0x22, 0x10800).write(src);
    const CliResult result = runCli({"demux", src.string(), "-o", out.string(), "--streams", "Video0, AUDIO3 , sub2",
                                     "--video-ext", ".m2v", "--audio-ext", "ac3", "--sub-ext", ".SUP"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(out)) made.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with the sorted list.
    std::sort(made.begin(), made.end());
    // The comparison covers the whole folder, so a file for audio slot 0 would fail it. "ac3" gets
    // a dot, ".m2v" does not get a second one, ".SUP" keeps its capitals, and "AUDIO3" comes out
    // with two digits as "03".
    EXPECT_EQ(made, (std::vector<std::string>{"MOVIE.DD+.stream.03.ac3", "MOVIE.Subpicture.02.SUP", "MOVIE.VC-1.stream.0.m2v"}));
}

} // namespace
} // namespace korvath::test
