#include "MediaAttributes.h"

#include "Attributes.h"

namespace korvath {

void MediaAttributeReader::readLine(const std::string& line) {
    // A tag without displayName, such as the Playlist element's closing tag, keeps the title.
    if (line.find("Playlist") != std::string::npos) AttrValue(line, "displayName", PlaylistTitle);
    if (line.find("<TitleSet") != std::string::npos) AttrValue(line, "timeBase", TimeBase);
    if (line.find("VideoAttributeItem") != std::string::npos)
        readItem(line, "VideoAttributeItem", Tables.VideoAttr, VideoCodec, false);
    if (line.find("AudioAttributeItem") != std::string::npos)
        readItem(line, "AudioAttributeItem", Tables.AudioAttr, AudioCodec, true);
    if (line.find("SubpictureAttributeItem") != std::string::npos)
        readItem(line, "SubpictureAttributeItem", Tables.SubAttr, SubCodec, false);
}

// An item whose index is missing, not an integer or outside 1 to 8 is passed over: the tracks
// that refer to it are told apart by that index, so no entry is guessed for it.
void MediaAttributeReader::readItem(const std::string& line, const char* item,
                                    std::array<std::string, MediaAttributes::Entries>& table, std::string& codec,
                                    bool withChannels) {
    std::string indexText;
    if (!AttrValue(line, "index", indexText)) {
        Log.log(std::string(item) + " passed over: it has no index");
        return;
    }
    const auto index = integerValue(indexText);
    if (!index || *index < 1 || *index > MediaAttributes::Entries) {
        Log.log(std::string(item) + " passed over: index \"" + indexText + "\" is not a number from 1 to " +
                std::to_string(MediaAttributes::Entries));
        return;
    }
    AttrValue(line, "codec", codec);
    std::string text = codec;
    if (withChannels) {
        std::string channels;
        AttrValue(line, "channels", channels);
        if (!channels.empty()) text += "." + channels + "ch";
    }
    table[static_cast<std::size_t>(*index - 1)] = std::move(text);
}

} // namespace korvath
