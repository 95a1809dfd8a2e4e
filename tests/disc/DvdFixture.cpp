/*
 * Locates the built DVD, makes copies of it that tests may change, and runs outside tools for a
 * second reading of a disc. The tools' output comes back as JSON or as nanoseconds, and a failed
 * run is thrown as a std::runtime_error with what the tool printed. splitVob rewrites files in
 * place, so it belongs on a copy from copyDvdFixture, not on the shared fixture.
 */
#include "DvdFixture.h"

#include "FileBytes.h"
#include "RunTool.h"

#include <regex>
#include <stdexcept>

namespace korvath::test {

namespace fs = std::filesystem;

fs::path dvdFixture() { return fs::path(KORVATH_DVD_FIXTURE) / "disc" / "VIDEO_TS"; }

fs::path dvdFixtureSource(const std::string& name) { return fs::path(KORVATH_DVD_FIXTURE) / "work" / name; }

fs::path copyDvdFixture(const TempFolder& folder) {
    const fs::path copy = folder.path() / "disc" / "VIDEO_TS";
    fs::create_directories(copy);
    fs::copy(dvdFixture(), copy, fs::copy_options::recursive);
    return copy;
}

nlohmann::json lsdvdReport(const fs::path& videoTs) {
    const ToolRun run = runTool({"python3", KORVATH_LSDVD_JSON, videoTs.parent_path().string()});
    if (!run.ok()) throw std::runtime_error("lsdvd failed: " + run.Errors);
    return nlohmann::json::parse(run.Output);
}

std::vector<std::int64_t> mkvmergeChapterStarts(const fs::path& videoTs, int title) {
    const TempFolder work("korvath-dvd-chapters");
    // mkvmerge takes chapters only with a track to put them beside.
    const std::string subtitle = "1\n00:00:00,000 --> 00:00:01,000\nx\n";
    writeFile(work.file("one.srt"), Bytes(subtitle.begin(), subtitle.end()));
    const std::string mkv = work.file("chapters.mkv").string();
    const ToolRun mux = runTool({"mkvmerge", "-q", "-o", mkv, "--chapters", videoTs.string() + ":" + std::to_string(title),
                                 work.file("one.srt").string()});
    // Any exit code but 0 counts as a failure, mkvmerge's 1 for warnings included.
    if (mux.ExitCode != 0) throw std::runtime_error("mkvmerge failed: " + mux.Output + mux.Errors);
    const ToolRun extract = runTool({"mkvextract", mkv, "chapters", "-"});
    if (!extract.ok()) throw std::runtime_error("mkvextract failed: " + extract.Errors);
    std::vector<std::int64_t> starts;
    // The nine decimals are whole nanoseconds: 00:00:01.201200000 becomes 1 * 1000000000 +
    // 201200000 = 1201200000.
    const std::regex start("<ChapterTimeStart>(\\d+):(\\d+):(\\d+)\\.(\\d{9})</ChapterTimeStart>");
    for (auto match = std::sregex_iterator(extract.Output.begin(), extract.Output.end(), start); match != std::sregex_iterator(); ++match)
        starts.push_back(((std::stoll((*match)[1]) * 60 + std::stoll((*match)[2])) * 60 + std::stoll((*match)[3])) * 1'000'000'000 +
                         std::stoll((*match)[4]));
    return starts;
}

void splitVob(const fs::path& vob, std::uint64_t sector) {
    std::string name = vob.filename().string();
    const auto partPath = [&](char part) {
        std::string renamed = name;
        // Index 7 is the part digit of VTS_nn_1.VOB, so the name must have that form.
        renamed[7] = part;
        return vob.parent_path() / renamed;
    };
    // Goes from the highest part down, so each new name is already free: with parts 1 to 3,
    // splitting part 1 moves 3 to 4, then 2 to 3. Part 9 must be unused.
    for (char part = '8'; part > name[7]; --part)
        if (fs::exists(partPath(part))) fs::rename(partPath(part), partPath(static_cast<char>(part + 1)));
    const Bytes bytes = readFile(vob);
    // The sector must not be past the end of the file.
    const auto cut = bytes.begin() + static_cast<std::ptrdiff_t>(sector * 2048);
    writeFile(vob, Bytes(bytes.begin(), cut));
    writeFile(partPath(static_cast<char>(name[7] + 1)), Bytes(cut, bytes.end()));
}

} // namespace korvath::test
