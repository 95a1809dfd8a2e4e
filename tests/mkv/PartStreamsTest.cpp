// The streams the Matroska job demuxes from a part are those the window-free panel holds after
// Read EVO, Read XPL and the ticking of the boxes the window lacks: the same boxes ticked, the
// same captions, the same answer to whether anything is to be demuxed.
#include "EvoFixture.h"
#include "PartStreams.h"
#include "RunHarness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korvath::mkv {
namespace {

namespace fs = std::filesystem;

// Names audio 1 (found) and 3 (not found), subtitle 1 and 21 (found) and 18 (not found), and a
// second video track, which names no box.
constexpr const char* Playlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<Playlist xmlns="http://www.dvdforum.org/2005/HDDVDVideo/Playlist" majorVersion="1" minorVersion="0">
	<MediaAttributeList>
		<VideoAttributeItem codec="MPEG-2" index="1"/>
		<AudioAttributeItem codec="DD" index="1" channels="6"/>
		<SubpictureAttributeItem codec="2bitRLC" index="1"/>
	</MediaAttributeList>
	<TitleSet timeBase="25fps" defaultLanguage="en">
		<Title displayName="Part" titleDuration="00:00:10:00">
			<PrimaryAudioVideoClip src="file:///dvddisc/HVDVD_TS/PART.MAP" titleTimeBegin="00:00:00:00">
				<Video mediaAttr="1" track="1"/>
				<Video mediaAttr="1" track="2"/>
				<Audio mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Audio mediaAttr="1" track="3" description="French" streamNumber="3"/>
				<Subtitle mediaAttr="1" track="1" description="English" streamNumber="1"/>
				<Subtitle mediaAttr="1" track="18" description="Danish" streamNumber="18"/>
				<Subtitle mediaAttr="1" track="21" description="Polish" streamNumber="21"/>
			</PrimaryAudioVideoClip>
		</Title>
	</TitleSet>
</Playlist>
)";

// Takes the panel as the reference and walks its groups and boxes in order. The tick is compared
// for every box, ticked or not; the ticked ones that have an output are gathered in expected, so
// the comparison by index further down checks the order of boxes() as well as its content.
void expectAsThePanel(const PartStreams& streams, const StreamPanel& panel) {
    std::vector<runs::ChosenBox> expected;
    for (const StreamGroupInfo& group : StreamGroups) {
        for (int box = 0; box < StreamPanel::allBoxCount(group.Group); ++box) {
            const StreamBox& shown = panel.box(group.Group, box);
            EXPECT_EQ(streams.isTicked(group.Group, box), shown.Ticked) << StreamPanel::boxName(group.Group, box);
            // A box numbered at or above the group's Outputs can be ticked too, but it is not
            // expected among the boxes to demux, so its caption is not compared either.
            if (!shown.Ticked || box >= group.Outputs) continue;
            expected.push_back({group.Group, box, shown.Caption});
            EXPECT_EQ(streams.captions().of(group.Group, box), shown.Caption) << StreamPanel::boxName(group.Group, box);
        }
    }
    // An assertion that stops this function, because the loop below indexes boxes() by the size of
    // expected and would read past its end if fewer were returned.
    ASSERT_EQ(streams.boxes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(streams.boxes()[i].Group, expected[i].Group) << i;
        EXPECT_EQ(streams.boxes()[i].Slot, expected[i].Slot) << i;
        EXPECT_EQ(streams.boxes()[i].Caption, expected[i].Caption) << i;
    }
    EXPECT_EQ(streams.any(), panel.demuxEnabled());
}

TEST(PartStreams, AreWhatThePanelTicksAndNamesAfterReadEvoAndReadXpl) {
    test::TempFolder folder;
    const fs::path source = folder.file("PART.EVO");
    // The low part of a stream id gives the slot, counted from 0, while the playlist counts tracks
    // from 1. Subpicture 0x34 is 0x34 - 0x20 = slot 20, the playlist's track 21; audio 0x81 is
    // slot 1, a stream that is found but that the playlist does not name.
    test::EvoFixture()
        .video(0xE0, 20, 90000)
        .audio(0x80, 90000)
        .audio(0x81, 90000)
        .subpicture(0x20, 90000)
        .subpicture(0x34, 90000)
        .write(source);
    const fs::path playlist = folder.file("VPLST000.XPL");
    std::ofstream(playlist) << Playlist;

    // The harness is made anew in each pass, so ticks and captions from one pass cannot reach the
    // other.
    for (const bool withPlaylist : {false, true}) {
        SCOPED_TRACE(withPlaylist ? "with the playlist" : "without");
        test::RunHarness harness(source.string());
        harness.Options.FastCheck = false;
        harness.Run.runDetection();
        if (withPlaylist) {
            harness.Run.setPlaylist(playlist.string());
            harness.Run.runReadXpl(1);
            // Title is dereferenced below to get its tracks, so the test must stop here if the
            // playlist gave none.
            ASSERT_TRUE(harness.Run.xpl().Title);
        }
        // Has to come after detection and the playlist, and before the comparison: it completes
        // the panel's ticks for streams in slots beyond the window's boxes, such as subpicture
        // slot 20.
        harness.Run.Panel.tickBoxesTheWindowLacks();
        // A null track list stands for a job without a playlist; the streams then rest on what
        // detection found.
        const PartStreams streams(harness.Run.state(), withPlaylist ? &harness.Run.xpl().Title->Tracks : nullptr);
        expectAsThePanel(streams, harness.Run.Panel);
        EXPECT_TRUE(streams.isTicked(StreamGroup::Subpicture, 20)) << "found in a slot the window has no box for";
        // Slot 2 is the playlist's audio track 3, which the EVO does not contain: being named is
        // enough to tick it, so the expected value is withPlaylist itself.
        EXPECT_EQ(streams.isTicked(StreamGroup::Audio, 2), withPlaylist) << "named, not found";
    }
}

} // namespace
} // namespace korvath::mkv
