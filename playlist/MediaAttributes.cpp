#include "MediaAttributes.h"

#include "Attributes.h"

namespace korvath {

void MediaAttributeReader::readLine(std::string_view line) {
    if (line.starts_with("</")) return;
    const std::string_view name = localName(elementName(line));
    // A later Playlist tag with a displayName replaces the title; one without keeps it.
    if (name == "Playlist") AttrValue(line, "displayName", PlaylistTitle);
    else if (name == "TitleSet") AttrValue(line, "timeBase", TimeBase);
    else if (name == "VideoAttributeItem") readItem(line, "VideoAttributeItem", Tables.VideoAttr, false);
    else if (name == "AudioAttributeItem") readItem(line, "AudioAttributeItem", Tables.AudioAttr, true);
    else if (name == "SubpictureAttributeItem") readItem(line, "SubpictureAttributeItem", Tables.SubAttr, false);
}

// An item whose index is missing, not an integer or outside 1 to 8 is passed over: the tracks
// that refer to it are told apart by that index, so no entry is guessed for it.
void MediaAttributeReader::readItem(std::string_view line, const char* item,
                                    std::array<std::string, MediaAttributes::Entries>& table, bool withChannels) {
    const auto indexText = attribute(line, "index");
    if (!indexText) {
        Log.log(std::string(item) + " passed over: it has no index");
        return;
    }
    const auto index = integerValue(*indexText);
    if (!index || *index < 1 || *index > MediaAttributes::Entries) {
        Log.log(std::string(item) + " passed over: index \"" + *indexText + "\" is not a number from 1 to " +
                std::to_string(MediaAttributes::Entries));
        return;
    }
    std::string text = attribute(line, "codec").value_or("");
    if (withChannels)
        if (const auto channels = attribute(line, "channels"); channels && !channels->empty())
            text += "." + *channels + "ch";
    table[static_cast<std::size_t>(*index - 1)] = std::move(text);
}

} // namespace korvath
