/*
 * Converts frame-counting time codes to milliseconds and writes a title's chapters as numbered
 * pairs of lines. timeBaseRate finds the rate that timeCodeMs needs, and either gives nullopt for
 * a text it does not accept. The chapter text is built from StartMs, which is already in
 * milliseconds, so writing it involves neither of them.
 */
#include "ChapterFile.h"

#include "ClockText.h"
#include "OutputFile.h"

#include <cstdio>

namespace korvath {

namespace {

constexpr TimeBaseRate TimeBases[] = {
    {"24fps", 24, true},
    {"25fps", 25, false},
    {"30fps", 30, true},
    {"50fps", 50, false},
    {"60fps", 60, true},
};

// Digits only, at most six of them.
std::optional<std::int64_t> field(std::string_view text) {
    // Six digits at most keep the products in timeCodeMs far inside 64 bits.
    if (text.empty() || text.size() > 6) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string chapterNumber(std::size_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%02zu", number);
    return text;
}

std::string numberedChapterName(std::size_t number) { return "Chapter " + chapterNumber(number); }

std::optional<TimeBaseRate> timeBaseRate(std::string_view timeBase) {
    for (const TimeBaseRate& rate : TimeBases)
        if (rate.Name == timeBase) return rate;
    return std::nullopt;
}

std::optional<std::int64_t> timeCodeMs(std::string_view timeCode, const TimeBaseRate& rate) {
    std::optional<std::int64_t> parts[4];
    for (int part = 0; part < 4; ++part) {
        // The last field takes all that is left, so a fifth part is refused in field, where a
        // colon is no digit.
        const std::size_t colon = part < 3 ? timeCode.find(':') : timeCode.size();
        if (colon == std::string_view::npos) return std::nullopt;
        parts[part] = field(timeCode.substr(0, colon));
        if (!parts[part]) return std::nullopt;
        timeCode.remove_prefix(part < 3 ? colon + 1 : colon);
    }
    const std::int64_t hours = *parts[0], minutes = *parts[1], seconds = *parts[2], frames = *parts[3];
    // Hours have no limit here but the six digits of field.
    if (minutes > 59 || seconds > 59 || frames >= rate.FramesPerSecond) return std::nullopt;
    const std::int64_t count = ((hours * 60 + minutes) * 60 + seconds) * rate.FramesPerSecond + frames;
    // count frames at FramesPerSecond (* 1000/1001) per second, rounded to the millisecond.
    const std::int64_t numerator = count * (rate.ThousandOver1001 ? 1001 : 1000);
    // Adding half the divisor before dividing rounds to the nearest: 00:02:29:04 at 24fps is 3580
    // frames, and 7167184 / 48 gives 149316 ms.
    return (2 * numerator + rate.FramesPerSecond) / (2 * rate.FramesPerSecond);
}

std::string chapterFileText(const XplTitle& title) {
    // The byte-order mark makes mkvmerge read the names as UTF-8 whatever the system's locale.
    std::string text = "\xEF\xBB\xBF";
    for (std::size_t index = 0; index < title.Chapters.size(); ++index) {
        const PlaylistChapter& chapter = title.Chapters[index];
        const std::string number = chapterNumber(index + 1);
        // Both lines carry the same number, which ties the name to its time.
        text += "CHAPTER" + number + "=" + clockText(chapter.StartMs) + "\n";
        text += "CHAPTER" + number + "NAME=" + chapter.Name + "\n";
    }
    return text;
}

void saveChapters(const XplTitle& title, const std::string& path) {
    // The text is complete before the file is created; a title without chapters gives just the
    // byte-order mark.
    const std::string text = chapterFileText(title);
    OutputFile file(path);
    file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    file.close();
}

} // namespace korvath
