#pragma once
// What the tag lines of the whole playlist say before a title is chosen: the media attribute
// tables (codec texts by index, which the tracks of a title refer to), the playlist's title
// and the title set's time base.

#include "EngineHost.h"

#include <array>
#include <string>
#include <string_view>

namespace korvath {

// Entry n-1 holds the text of the attribute item whose index is n. A run overwrites the
// entries it meets and clears none, so entries from an earlier playlist stay until overwritten.
struct MediaAttributes {
    static constexpr int Entries = 8;
    std::array<std::string, Entries> VideoAttr;
    std::array<std::string, Entries> AudioAttr; // codec + ".6ch" when the item gives channels
    std::array<std::string, Entries> SubAttr;
};

// Reads the tag lines of one run, line by line as the scanner completes them. Only element
// tags count, by their name without a namespace prefix: a commented-out item is no item.
class MediaAttributeReader {
public:
    MediaAttributeReader(MediaAttributes& tables, MessageLog& log) : Tables(tables), Log(log) {}

    void readLine(std::string_view line);

    const std::string& playlistTitle() const { return PlaylistTitle; }
    // The timeBase of the title set; "60fps" when no title set gives one.
    const std::string& timeBase() const { return TimeBase; }

private:
    void readItem(std::string_view line, const char* item, std::array<std::string, MediaAttributes::Entries>& table,
                  bool withChannels);

    MediaAttributes& Tables;
    MessageLog& Log;
    std::string PlaylistTitle;
    std::string TimeBase = "60fps";
};

} // namespace korvath
