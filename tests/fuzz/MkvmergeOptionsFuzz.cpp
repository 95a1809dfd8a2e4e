// libFuzzer target: hostile playlist texts (the bytes after the options byte, split at each 0)
// through the Matroska job's options-file writer: the first text is the title, the others the
// tracks' descriptions, each also the track's file name as the demux would make it, and a chapter
// name. The texts are repaired as the job repairs them; then the options file is written as
// mkvmerge reads it. A crash: its JSON does not parse back to the same words, a word is no valid
// UTF-8, a file word could be read as mkvmerge's own syntax or names another file than the
// plan's, a file name is no valid UTF-8 or longer than 200 bytes, or the chapters' XML is no
// valid UTF-8.

#include "ChaptersXml.h"
#include "MkvmergeOptions.h"
#include "PlanTexts.h"
#include "PlaylistText.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvath::mkv;

void require(bool holds) {
    if (!holds) std::abort();
}

// The file name made from a text: safe, never empty.
std::string fileFrom(const std::string& text, const std::string& extension) {
    const std::string name = safeFileName(text + extension);
    require(validUtf8(name) == name && name.size() <= FileNameBytes);
    return name.empty() ? "t" + extension : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool relative = data[0] & 1;         // the output in the current folder, or in /out
    const ByteEncoding encoding = data[0] & 2 ? ByteEncoding::Windows1252 : ByteEncoding::Latin1;
    std::vector<std::string> texts{std::string()};
    for (std::size_t i = 1; i < size && texts.size() < 16; ++i) {
        if (data[i] == 0) texts.emplace_back();
        else texts.back() += static_cast<char>(data[i]);
    }
    MuxPlan plan;
    const std::string folder = relative ? std::string() : "/out/";
    const std::string output = folder + fileFrom(texts[0], ".mkv");
    plan.Output = output + ".partial";
    plan.Title = texts[0];
    for (std::size_t i = 1; i < texts.size(); ++i) {
        MuxTrack track;
        track.Kind = i == 1 ? TrackKind::Video : TrackKind::Audio;
        track.Path = output + ".work/" + fileFrom(texts[i], ".mpa");
        track.Name = texts[i];
        track.Language = i % 3 == 0 ? "zzz" : "en";
        if (i % 4 == 0) track.Appended.push_back({output + ".work/part2/" + fileFrom(texts[i], ".mpa"), 40});
        plan.Tracks.push_back(track);
        plan.Chapters.push_back({static_cast<std::int64_t>(i) * 1000, texts[i]});
    }
    plan.ChaptersFile = output + ".work/chapters.xml";
    textsMkvmergeTakes(plan, encoding, std::set<std::string>{"en"});

    const nlohmann::json words = mkvmergeOptions(plan);
    const std::string file = words.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const nlohmann::json parsed = nlohmann::json::parse(file, nullptr, false);
    require(!parsed.is_discarded() && parsed == words);
    for (const nlohmann::json& word : parsed) {
        const std::string text = word.get<std::string>();
        require(validUtf8(text) == text);
    }
    // Every file word names the plan's file and starts with "/" or "./".
    const auto names = [&](std::size_t at, const std::string& path) {
        require(at < parsed.size());
        const std::string word = parsed[at].get<std::string>();
        require(word.starts_with("/") || word.starts_with("./"));
        require(word == path || word == "./" + path);
    };
    std::size_t at = 0;
    require(parsed[at++] == "--output");
    names(at++, plan.Output);
    for (const MuxTrack& track : plan.Tracks) {
        while (at < parsed.size() && parsed[at].get<std::string>().starts_with("--")) at += 2; // a track's options
        names(at++, track.Path);
        for (const AppendedPart& part : track.Appended) {
            require(parsed[at++] == "+");
            while (at < parsed.size() && parsed[at].get<std::string>().starts_with("--")) at += 2;
            names(at++, part.Path);
        }
    }
    const std::string xml = chaptersXml(plan.Chapters, "en");
    require(validUtf8(xml) == xml);
    return 0;
}
