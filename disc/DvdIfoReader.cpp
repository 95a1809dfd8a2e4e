// DvdIfoTables.h through libdvdread: its handles stay in this file; what leaves it are plain values.

#include "DvdDisc.h"
#include "DvdIfoTables.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace korvath::disc {

namespace {

// libdvdread's messages, kept for the errors instead of going to stderr.
struct LibraryMessages {
    std::vector<std::string> Lines;
    // Gives an empty string when nothing was logged, so callers append it to an error without a
    // test.
    std::string last() const { return Lines.empty() ? std::string() : " (libdvdread: " + Lines.back() + ")"; }
};

// Called by libdvdread with the pointer given to DVDOpen2. A message longer than 511 characters is
// cut; line ends are dropped because the text is later quoted inside parentheses.
void keepMessage(void* messages, dvd_logger_level_t, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    static_cast<LibraryMessages*>(messages)->Lines.push_back(line);
}

struct CloseDvd {
    void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct CloseIfo {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using DvdHandle = std::unique_ptr<dvd_reader_t, CloseDvd>;
using IfoHandle = std::unique_ptr<ifo_handle_t, CloseIfo>;

// The sizes of libdvdread's attribute arrays. The stream counts come from the disc and may be
// larger, so the loops in rawTitleSet stop at these limits.
constexpr std::size_t MaxAudioStreams = 8;
constexpr std::size_t MaxSubpictureStreams = 32;

// Copies everything out of libdvdread's memory, so the chain outlives the IFO handle. A chain
// without a cell table or program map gets an empty list for it.
DvdRawChain rawChain(const pgc_t& pgc) {
    DvdRawChain chain;
    if (pgc.cell_playback)
        for (int i = 0; i < pgc.nr_of_cells; ++i) {
            const cell_playback_t& cell = pgc.cell_playback[i];
            DvdRawCell raw;
            raw.BlockMode = static_cast<std::uint8_t>(cell.block_mode);
            raw.BlockType = static_cast<std::uint8_t>(cell.block_type);
            raw.Seamless = cell.seamless_play != 0;
            // The time bytes are passed on undecoded: libdvdread keeps them in BCD, so 0x59 is 59,
            // with the frame rate in the top two bits of frame_u.
            raw.Time = {cell.playback_time.hour, cell.playback_time.minute, cell.playback_time.second,
                        cell.playback_time.frame_u};
            raw.FirstSector = cell.first_sector;
            raw.LastSector = cell.last_sector;
            // Without a position table the cell is still kept, and its two ids stay as DvdRawCell
            // sets them.
            if (pgc.cell_position) {
                raw.VobId = pgc.cell_position[i].vob_id_nr;
                raw.CellId = pgc.cell_position[i].cell_nr;
            }
            chain.Cells.push_back(raw);
        }
    if (pgc.program_map) chain.ProgramMap.assign(pgc.program_map, pgc.program_map + pgc.nr_of_programs);
    // Element by element: the fields are packed, and a reference to a packed array binds to a copy.
    for (std::size_t i = 0; i < chain.AudioControl.size(); ++i) chain.AudioControl[i] = pgc.audio_control[i];
    for (std::size_t i = 0; i < chain.SubpictureControl.size(); ++i) chain.SubpictureControl[i] = pgc.subp_control[i];
    for (std::size_t i = 0; i < chain.Palette.size(); ++i) chain.Palette[i] = pgc.palette[i];
    return chain;
}

// The title set's tables, or why they cannot be read.
DvdRawTitleSet rawTitleSet(const ifo_handle_t& vts, const std::string& ifoPath) {
    // The code below dereferences all three tables. The exception ends in readTitleSet, where it
    // becomes this set's Problem.
    if (!vts.vtsi_mat || !vts.vts_ptt_srpt || !vts.vts_pgcit)
        throw std::runtime_error(ifoPath + " lacks its title tables (vts_ptt_srpt, vts_pgcit)");
    DvdRawTitleSet set;
    set.IfoName = ifoPath;
    const vtsi_mat_t& mat = *vts.vtsi_mat;
    // Format 1 is PAL and every other value is taken as NTSC; aspect ratio 3 is 16:9.
    set.Standard = mat.vts_video_attr.video_format == 1 ? DvdVideoStandard::Pal : DvdVideoStandard::Ntsc;
    set.Wide = mat.vts_video_attr.display_aspect_ratio == 3;
    for (std::size_t i = 0; i < std::min<std::size_t>(mat.nr_of_vts_audio_streams, MaxAudioStreams); ++i) {
        const audio_attr_t& audio = mat.vts_audio_attr[i];
        set.Audio.push_back({static_cast<std::uint8_t>(audio.audio_format), static_cast<std::uint8_t>(audio.channels),
                             audio.lang_code, audio.code_extension});
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(mat.nr_of_vts_subp_streams, MaxSubpictureStreams); ++i) {
        const subp_attr_t& subpicture = mat.vts_subp_attr[i];
        set.Subpictures.push_back({subpicture.lang_code, subpicture.lang_extension, subpicture.code_extension});
    }
    const pgcit_t& pgcit = *vts.vts_pgcit;
    // A chain that was not loaded is stored as nullopt, not skipped: parts name their chain by
    // number, counted from 1, so chain 3 must stay at index 2 even if chain 2 is absent.
    for (int i = 0; pgcit.pgci_srp && i < pgcit.nr_of_pgci_srp; ++i)
        set.Chains.push_back(pgcit.pgci_srp[i].pgc ? std::optional(rawChain(*pgcit.pgci_srp[i].pgc)) : std::nullopt);
    const vts_ptt_srpt_t& ptts = *vts.vts_ptt_srpt;
    // Titles keep their places in the same way: one without a part table adds an empty list, so
    // later titles of the set do not move up.
    for (int i = 0; ptts.title && i < ptts.nr_of_srpts; ++i) {
        std::vector<DvdPartOfTitle> parts;
        for (int k = 0; ptts.title[i].ptt && k < ptts.title[i].nr_of_ptts; ++k)
            parts.push_back({ptts.title[i].ptt[k].pgcn, ptts.title[i].ptt[k].pgn});
        set.Titles.push_back(std::move(parts));
    }
    return set;
}

// Turns a failure into a Problem instead of letting it out, so one unreadable title set does not
// cost the disc its other titles. The IFO handle closes on leaving the try block, when the values
// have already been copied.
DvdTitleSetTables readTitleSet(dvd_reader_t* dvd, int number, const DvdFolder& folder, const LibraryMessages& messages) {
    DvdTitleSetTables read;
    const std::string ifoPath = "\"" + folder.videoTs() + titleSetFileName(number, 0, "IFO") + "\"";
    try {
        const IfoHandle vts(ifoOpen(dvd, number));
        if (!vts) throw std::runtime_error(ifoPath + " cannot be read: libdvdread refuses it and its BUP" + messages.last());
        read.Tables = rawTitleSet(*vts, ifoPath);
    } catch (const std::runtime_error& error) {
        read.Problem = error.what();
    }
    return read;
}

} // namespace

bool dvdReadingBuiltIn() { return true; }

DvdIfoTables readIfoTables(const DvdFolder& folder) {
    // Declared before the handles and so destroyed after them: libdvdread holds its address and
    // may log for as long as the DVD is open.
    LibraryMessages messages;
    const dvd_logger_cb logger{keepMessage};
    std::string root = folder.videoTs();
    root.pop_back(); // libdvdread takes the folder without its separator
    const DvdHandle dvd(DVDOpen2(&messages, &logger, root.c_str()));
    if (!dvd) throw std::runtime_error("libdvdread cannot open the DVD in \"" + folder.videoTs() + "\"" + messages.last());
    // Number 0 is VIDEO_TS.IFO; title sets start at 1. Being declared after dvd, this handle is
    // closed before the reader it came from.
    const IfoHandle vmg(ifoOpen(dvd.get(), 0));
    const std::string videoManager = "\"" + folder.videoTs() + "VIDEO_TS.IFO\"";
    if (!vmg) throw std::runtime_error(videoManager + " cannot be read: libdvdread refuses it and its BUP" + messages.last());
    if (!vmg->tt_srpt || !vmg->tt_srpt->title || vmg->tt_srpt->nr_of_srpts == 0)
        throw std::runtime_error(videoManager + " has no title table");
    DvdIfoTables tables;
    const tt_srpt_t& table = *vmg->tt_srpt;
    for (int i = 0; i < table.nr_of_srpts; ++i) {
        const title_info_t& info = table.title[i];
        // The table's position gives the disc-wide title number, from 1, while vts_ttn is the
        // number within the title set.
        const DvdTitleEntry entry{i + 1, info.title_set_nr, info.vts_ttn, info.nr_of_angles};
        tables.Titles.push_back(entry);
        // Several titles can share a set, so each set is read once: titles 1 and 2 in set 1 and
        // title 3 in set 2 open two title set IFOs. A set that failed is stored too and is not
        // tried again.
        if (!tables.Sets.contains(entry.TitleSet)) tables.Sets[entry.TitleSet] = readTitleSet(dvd.get(), entry.TitleSet, folder, messages);
    }
    return tables;
}

} // namespace korvath::disc
