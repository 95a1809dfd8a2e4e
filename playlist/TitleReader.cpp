#include "TitleReader.h"

#include "Attributes.h"
#include "ChapterFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace korvath {

namespace {

// Indexes into the tree of emptyTitleTree, so the order must match the order of its nodes.
enum Branch : std::size_t { InfoBranch, VideoBranch, AudioBranch, SubtitleBranch, ChapterBranch };

using AttributeTable = std::array<std::string, MediaAttributes::Entries>;

struct TrackKind {
    std::string_view Element;   // the element's name
    std::string_view Navigation; // the element of the track navigation list that gives its language
    const char* NumberAttr; // the attribute that gives the slot
    int Numbers;            // it runs from 1 to this
    StreamGroup Group;
    AttributeTable MediaAttributes::*Codecs; // what mediaAttr refers to
    Branch Node;
    bool Described;         // the description ends the caption (a video's names no box)
};

// Video tracks run from 1 to 16 although only track 1 names a box; audio has 16 slots, subpictures
// have 32 (slots 16-31 have a box in korvath-cli's panel, none in the window).
constexpr TrackKind TrackKinds[] = {
    {"Video", "VideoTrack", "track", 16, StreamGroup::Video, &MediaAttributes::VideoAttr, VideoBranch, false},
    {"Audio", "AudioTrack", "streamNumber", groupInfo(StreamGroup::Audio).Outputs, StreamGroup::Audio,
     &MediaAttributes::AudioAttr, AudioBranch, true},
    {"Subtitle", "SubtitleTrack", "streamNumber", groupInfo(StreamGroup::Subpicture).Outputs, StreamGroup::Subpicture,
     &MediaAttributes::SubAttr, SubtitleBranch, true},
};

constexpr int MostNumbers = std::max({TrackKinds[0].Numbers, TrackKinds[1].Numbers, TrackKinds[2].Numbers});

// The attribute as a number from 1 to `last`, or a log line saying why the element is passed over.
std::optional<int> numberInRange(std::string_view line, const std::string& element, const char* attr, int last,
                                 MessageLog& log) {
    const auto text = attribute(line, attr);
    if (!text) {
        log.log(element + " passed over: it has no " + attr);
        return std::nullopt;
    }
    const auto number = integerValue(*text);
    // Callers subtract 1 and index fixed-size arrays with the result, so this check is what keeps
    // them within bounds.
    if (!number || *number < 1 || *number > last) {
        log.log(element + " passed over: " + attr + " \"" + *text + "\" is not a number from 1 to " +
                std::to_string(last));
        return std::nullopt;
    }
    return *number;
}

// "en:01" gives "en".
std::string languageOf(const std::string& langcode) { return langcode.substr(0, langcode.find(':')); }

// What each element of a title that names a file plays. Any other element with a src (an
// ApplicationResource of a segment) plays nothing of the title's.
enum class ClipRole : unsigned char { Part, Secondary, Other };

struct ClipElement {
    std::string_view Element;
    ClipRole Role;
};

constexpr ClipElement ClipElements[] = {
    {"PrimaryAudioVideoClip", ClipRole::Part},
    {"SecondaryAudioVideoClip", ClipRole::Secondary},
    {"SubstituteAudioVideoClip", ClipRole::Other},
    {"SubstituteAudioClip", ClipRole::Other},
    {"AdvancedSubtitleSegment", ClipRole::Other},
    {"ApplicationSegment", ClipRole::Other},
};

std::optional<ClipRole> clipRole(std::string_view element) {
    for (const ClipElement& clip : ClipElements)
        if (clip.Element == element) return clip.Role;
    return std::nullopt;
}

// Past this many, the chapters passed over are counted in one line, not said one by one.
constexpr std::size_t ChapterNotesShown = 20;
// A title holds at most 999 chapters on a disc; more are passed over and the tree counts them
// in one line, so a hostile playlist cannot fill memory with them.
constexpr std::size_t MaxChapters = 999;
// The EVO files a title plays, its secondary clips and its other clips are listed up to this
// many each.
constexpr std::size_t MaxFiles = 99;

class TitleReader {
public:
    TitleReader(const MediaAttributes& tables, const std::string& evoBase, MessageLog& log)
        : Tables(tables), EvoBase(evoBase), Log(log) {}

    void readLine(std::string_view line, std::size_t lineNumber, TagKind kind, bool first, XplTitle& title) {
        const std::string_view name = localName(elementName(line));
        if (first) readTitleTag(line, title);
        const std::optional<ClipRole> role = clipRole(name);
        if (role) OpenSecondary.reset();
        if (const auto src = attribute(line, "src")) {
            const std::size_t secondaries = title.SecondaryClips.size();
            readClip(line, name, role, *src, title);
            if (title.SecondaryClips.size() > secondaries && kind == TagKind::Start) OpenSecondary = secondaries;
        }
        if (OpenSecondary) {
            if (name == "SubAudio") readSecondaryAudio(line, title.SecondaryClips[*OpenSecondary]);
            return;
        }
        for (std::size_t kind = 0; kind < std::size(TrackKinds); ++kind) {
            if (name == TrackKinds[kind].Element) readTrack(line, kind, title);
            if (name == TrackKinds[kind].Navigation) readNavigation(line, kind);
        }
        if (name == "Chapter") {
            if (ChapterLines.size() < MaxChapters) {
                title.Tree[ChapterBranch].Items.push_back(attribute(line, "titleTimeBegin").value_or("") + ": " +
                                                          attribute(line, "displayName").value_or(""));
                ChapterLines.push_back(static_cast<std::uint32_t>(lineNumber));
            } else {
                ++ChaptersBeyond;
            }
        }
    }

    void readEndTag(std::string_view line) {
        if (localName(elementName(line)) == "SecondaryAudioVideoClip") OpenSecondary.reset();
    }

    // Call once, after the last line of the title.
    void finish(const TagLines& lines, XplTitle& title) {
        // Joins navigation entries to tracks by kind and track attribute. A language the track's
        // own langcode gave is kept, since only empty ones are filled.
        for (const auto& [key, langcode] : Languages)
            for (std::size_t track = 0; track < title.Tracks.size(); ++track)
                if (TrackKeys[track] == key && title.Tracks[track].Language.empty())
                    title.Tracks[track].Language = languageOf(langcode);
        resolveChapters(lines, title);
        // These notes are added after resolveChapters and directly, not through passOver, so they
        // appear even when the list has reached its limit.
        if (ChaptersBeyond > 0) {
            const std::string more = std::to_string(ChaptersBeyond) + " chapters after chapter " + std::to_string(MaxChapters);
            title.Tree[ChapterBranch].Items.push_back("(" + more + " not shown)");
            std::string note = "Chapters passed over: " + more + ", and a title holds at most " + std::to_string(MaxChapters);
            Log.log(note);
            title.ChapterNotes.push_back(std::move(note));
        }
        if (NotesPassed > 0) {
            Log.log(std::to_string(NotesPassed) + " more chapters passed over");
            title.ChapterNotes.push_back(std::to_string(NotesPassed) + " more chapters passed over");
        }
    }

private:
    void readTitleTag(std::string_view line, XplTitle& title) {
        title.Name = attribute(line, "displayName").value_or("");
        title.Duration = attribute(line, "titleDuration").value_or("");
        title.Tree[InfoBranch].Items.push_back("Name: " + title.Name);
        title.Tree[InfoBranch].Items.push_back("Duration: " + title.Duration);
    }

    void readClip(std::string_view line, std::string_view element, std::optional<ClipRole> role, const std::string& src,
                  XplTitle& title) {
        const std::string base = srcBaseName(src);
        if (base.empty()) return;
        if (base == EvoBase && !SourceClip) SourceClip = attribute(line, "titleTimeBegin").value_or("00:00:00:00");
        if (!role) return;
        const std::string file = base + ".EVO";
        switch (*role) {
        case ClipRole::Part:
            if (title.Files.size() < MaxFiles && std::find(title.Files.begin(), title.Files.end(), file) == title.Files.end())
                title.Files.push_back(file);
            break;
        case ClipRole::Secondary:
            if (title.SecondaryClips.size() >= MaxFiles) break;
            title.SecondaryClips.push_back({file, attribute(line, "titleTimeBegin").value_or("00:00:00:00"),
                                            attribute(line, "description").value_or(""), ""});
            break;
        case ClipRole::Other:
            if (title.OtherClips.size() < MaxFiles) title.OtherClips.push_back({std::string(element), src});
            break;
        }
    }

    // The first SubAudio of a secondary clip names its audio.
    void readSecondaryAudio(std::string_view line, SecondaryClip& clip) {
        if (SecondaryAudioRead == OpenSecondary) return;
        SecondaryAudioRead = OpenSecondary;
        if (const auto description = attribute(line, "description"); description && !description->empty())
            clip.Description = *description;
        if (const auto langcode = attribute(line, "langcode")) clip.Language = languageOf(*langcode);
    }

    void readNavigation(std::string_view line, std::size_t kind) {
        const auto track = attribute(line, "track");
        const auto langcode = attribute(line, "langcode");
        // emplace leaves an existing key alone, so the first langcode for a track stands. The
        // track is compared as text: "1" and "01" are different keys.
        if (track && langcode) Languages.emplace(std::pair{kind, *track}, *langcode);
    }

    void readTrack(std::string_view line, std::size_t kindIndex, XplTitle& title) {
        const TrackKind& kind = TrackKinds[kindIndex];
        const std::string element(kind.Element);
        const auto number = numberInRange(line, element + " element", kind.NumberAttr, kind.Numbers, Log);
        if (!number) return;
        const int slot = *number - 1;
        bool& named = Named[kindIndex][static_cast<std::size_t>(slot)];
        if (named) return; // a later element with the same number is ignored
        const std::string described = element + " element with " + kind.NumberAttr + " " + std::to_string(*number);
        const auto attr = numberInRange(line, described, "mediaAttr", MediaAttributes::Entries, Log);
        if (!attr) return;
        named = true;

        PlaylistTrack track;
        track.Group = kind.Group;
        track.Slot = slot;
        track.HasBox = kind.Group != StreamGroup::Video || slot == 0;
        track.Caption = (Tables.*kind.Codecs)[static_cast<std::size_t>(*attr - 1)] + ".stream." +
                        slotNumber(kind.Group, slot);
        track.Description = attribute(line, "description").value_or("");
        if (kind.Described) track.Caption += "." + track.Description; // the "." stands when the description is empty
        if (const auto langcode = attribute(line, "langcode")) track.Language = languageOf(*langcode);
        title.Tree[kind.Node].Items.push_back(track.Caption);
        Log.log(track.Caption + " found!");
        title.Tracks.push_back(std::move(track));
        TrackKeys.push_back({kindIndex, attribute(line, "track").value_or("")});
    }

    // Logs and keeps a note until the list is full, then only counts; finish reports the count.
    void passOver(XplTitle& title, std::string note) {
        if (title.ChapterNotes.size() >= ChapterNotesShown) {
            ++NotesPassed;
            return;
        }
        Log.log(note);
        title.ChapterNotes.push_back(std::move(note));
    }

    // A chapter goes into the file only with a time that is read, inside the title and not before
    // the source's clip: a wrong line in a chapter file is worse than a missing one.
    void resolveChapters(const TagLines& lines, XplTitle& title) {
        if (ChapterLines.empty()) return;
        const auto rate = timeBaseRate(title.TimeBase);
        // Without a rate no time can be converted, so one note covers all chapters. Their captions
        // are already in the tree and stay there.
        if (!rate) {
            passOver(title, "Chapters passed over: timeBase \"" + title.TimeBase +
                                "\" is not 24fps, 25fps, 30fps, 50fps or 60fps");
            return;
        }
        // Stays 0 when no clip of the source was met; times then count from the title's start.
        std::int64_t offset = 0;
        if (SourceClip) {
            const auto begin = timeCodeMs(*SourceClip, *rate);
            if (!begin) {
                passOver(title, "Chapters passed over: the clip of " + EvoBase + ".EVO begins at \"" + *SourceClip +
                                    "\", which is not a time code HH:MM:SS:FF");
                return;
            }
            offset = *begin;
        }
        // A duration that cannot be read is no error: the check against it is skipped.
        const auto duration = timeCodeMs(title.Duration, *rate);
        for (std::size_t index = 0; index < ChapterLines.size(); ++index) {
            const std::string_view tag = lines.text(ChapterLines[index]);
            const auto timeBegin = attribute(tag, "titleTimeBegin");
            // Counts the Chapter tags of the title from 1, those passed over included, so the
            // number matches the place in the tree.
            const std::string which = "Chapter " + std::to_string(index + 1) + " passed over: ";
            if (!timeBegin) {
                passOver(title, which + "it has no titleTimeBegin");
                continue;
            }
            const auto ms = timeCodeMs(*timeBegin, *rate);
            if (!ms) {
                passOver(title, which + "titleTimeBegin \"" + *timeBegin + "\" is not a time code HH:MM:SS:FF at " +
                                    title.TimeBase);
                continue;
            }
            // A chapter exactly at the end is dropped too.
            if (duration && *ms >= *duration) {
                passOver(title, which + *timeBegin + " is past the title's duration " + title.Duration);
                continue;
            }
            if (*ms < offset) {
                passOver(title, which + *timeBegin + " is before " + EvoBase + ".EVO begins, at " + *SourceClip);
                continue;
            }
            // Times become relative to the source's file: at 25fps a clip at 00:02:00:00 begins at
            // 120000 ms, so a chapter at 00:10:00:00, or 600000 ms, is kept at 480000. One at the
            // clip's very start gets 0.
            title.Chapters.push_back({*timeBegin, attribute(tag, "displayName").value_or(""), *ms - offset});
        }
    }

    const MediaAttributes& Tables;
    const std::string& EvoBase;
    MessageLog& Log;
    std::array<std::array<bool, MostNumbers>, std::size(TrackKinds)> Named{};
    std::vector<std::pair<std::size_t, std::string>> TrackKeys; // per track: its kind and track attribute
    std::map<std::pair<std::size_t, std::string>, std::string> Languages;
    std::vector<std::uint32_t> ChapterLines; // the Chapter tags, by line
    std::size_t NotesPassed = 0;
    std::size_t ChaptersBeyond = 0;
    std::optional<std::string> SourceClip; // the titleTimeBegin of the first clip of the source
    // The secondary clip between whose start and end tags the lines are; the tracks there are
    // none of the title's own.
    std::optional<std::size_t> OpenSecondary;
    std::optional<std::size_t> SecondaryAudioRead; // the last secondary clip whose SubAudio was read
};

} // namespace

XplTitle readTitle(const TagLines& lines, const TitleSpan& span, std::size_t number, const MediaAttributes& tables,
                   const std::string& playlistTitle, const std::string& timeBase, const std::string& evoBase,
                   MessageLog& log) {
    XplTitle title;
    title.Number = number;
    title.TimeBase = timeBase;
    title.Tree = emptyTitleTree();
    if (!playlistTitle.empty()) title.Tree[InfoBranch].Items.push_back("Title: " + playlistTitle);
    TitleReader reader(tables, evoBase, log);
    for (std::size_t line = span.First; line < span.End; ++line) {
        const TagKind kind = lines.kind(line);
        if (kind == TagKind::Start || kind == TagKind::Empty)
            reader.readLine(lines.text(line), line, kind, line == span.First, title);
        else if (kind == TagKind::End) reader.readEndTag(lines.text(line));
    }
    reader.finish(lines, title);
    return title;
}

} // namespace korvath
