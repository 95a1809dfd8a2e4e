/*
 * Turns a subpicture record stream into subtitle files while it is being written. Bytes given to
 * write go to Reader, which calls back unit for each whole unit and skipped for damaged stretches.
 * A unit is decoded into the reused Image and Runs, given its time by Times, and passed to one of
 * three writers, each made at its first use. close must come last: it ends the reader before the
 * files are finished.
 */
#include "SubpictureConverter.h"

#include "FileError.h"
#include "HexText.h"
#include "PgsWriter.h"
#include "SubpictureMemory.h"
#include "SubtitlePictures.h"
#include "Ticks.h"
#include "VobSubWriter.h"

namespace korvath {

SubpictureConverter::SubpictureConverter(SubtitleTarget target, MessageLog& log)
    : Target(std::move(target)), Log(log), Reader(*this) {}

// Closed is still false after a close that threw, so the files are finished here as well.
SubpictureConverter::~SubpictureConverter() {
    if (Closed) return;
    try {
        finishFiles();
    } catch (const FileError&) {
        // Already failing: the files keep what reached them.
    }
}

void SubpictureConverter::write(const std::uint8_t* data, std::size_t n) { Reader.feed(data, n); }

// Closed is set last, so a throw on the way leaves the finishing to the destructor.
void SubpictureConverter::close() {
    if (Closed) return;
    Reader.finish();
    for (const std::string& line : Times.notes(Target.Label)) Log.log(line);
    finishFiles();
    Closed = true;
}

// The writers finish before their files close, since they may still have output to write; the
// index text is taken once all subtitles are in.
void SubpictureConverter::finishFiles() {
    if (Pgs) Pgs->finish();
    if (Pictures) Pictures->finish();
    if (VobSub && IdxFile) {
        const std::string text = VobSub->indexText();
        IdxFile->write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        VobSub.reset(); // written once
    }
    for (auto* file : {&PgsFile, &SubFile, &IdxFile})
        if (*file) (*file)->close();
}

// With a base of 90000, a pts of 180000 gives 90000 and one of 45000 gives 0.
std::uint32_t onVideoTimeLine(Pts32 pts, std::optional<Pts32> timeBase) {
    if (!timeBase) return pts.value();
    const Ticks offset = pts - *timeBase;
    return offset < Ticks() ? 0 : static_cast<std::uint32_t>(offset.count());
}

OutputFile& SubpictureConverter::create(std::unique_ptr<OutputFile>& file, const std::string& extension) {
    if (!file) {
        file = std::make_unique<OutputFile>(Target.Stem + "." + extension);
        // Reached after the file has been opened, so a failed creation leaves no path in the list.
        Made.push_back(file->path());
        Log.log("Creating " + file->path());
    }
    return *file;
}

std::vector<std::string> SubpictureConverter::files() const {
    std::vector<std::string> files = Made;
    if (Pictures && !Pictures->listPath().empty()) files.push_back(Pictures->listPath());
    return files;
}

void SubpictureConverter::skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t pts, const std::string& why) {
    Log.log(Target.Label + ": " + std::to_string(bytes) + " bytes at offset " + std::to_string(offset) + " (PTS = " +
            hexDigits(pts, 8) + ") skipped: " + why);
}

void SubpictureConverter::unit(const SpUnit& unit) {
    // A 2-bit unit goes into the VobSub as it is: its runs are only checked. The others are kept
    // as runs, drawn only for a picture.
    const std::optional<SubpictureUnitSize> kind = subpictureUnitSize(unit.Data, unit.Size);
    const bool checkOnly = Target.Form == SubtitleForm::Convert && kind && kind->Layout == SubpictureLayout::TwoBit;
    std::string fault = decodeSubpictureRuns(unit.Data, unit.Size, Image, checkOnly ? nullptr : &Runs);
    // Called for a faulty unit too, but without an image.
    const std::optional<Pts32> timed = Times.next(unit.Pts, fault.empty() ? &Image : nullptr);
    if (fault.empty() && timed) {
        const Pts32 pts = *timed;
        // With a base of 90000, a pts of 99000 and StartTicks of 900 give 9900.
        const std::uint32_t start = onTimeLine(pts + Ticks(Image.StartTicks));
        std::optional<std::uint32_t> stop;
        if (Image.StopTicks) stop = onTimeLine(pts + Ticks(*Image.StopTicks));
        const bool twoBit = Image.Layout == SubpictureLayout::TwoBit;
        if (twoBit && Target.Colours) Target.Colours->sayOnce(Log);
        const DvdClut& clut = Target.Colours ? Target.Colours->clut() : DefaultDvdClut;
        if (Target.Form == SubtitleForm::Png) {
            if (!Pictures) Pictures = std::make_unique<SubtitlePictures>(Target.Stem, Log, clut);
            // The decoding filled just the runs, so the bitmap has to be drawn before add reads
            // it.
            drawSubpictureRuns(Runs, Image);
            fault = Pictures->add(Image, start, stop);
        } else if (Image.Layout == SubpictureLayout::EightBit) {
            if (!Pgs) Pgs = std::make_unique<PgsWriter>(create(PgsFile, "sup"));
            fault = Pgs->show(Image, Runs, start, stop);
        } else {
            if (!VobSub) {
                // Made before the .sub, which sets their order in files().
                create(IdxFile, "idx");
                VobSub = std::make_unique<VobSubWriter>(create(SubFile, "sub"), Target.SubStream, clut);
            }
            // Takes the time of pts, not start: the unit's bytes go in unchanged and still hold
            // their own start delay, which would otherwise count twice.
            VobSub->add(unit.Data, unit.Size, onTimeLine(pts), Image);
        }
    }
    // Comes after the writers, which read these buffers.
    giveBackLargeScratch(Image.Pixels);
    giveBackLargeScratch(Runs.Runs);
    giveBackLargeScratch(Runs.Bottom);
    giveBackLargeScratch(Runs.Lines);
    if (Pgs) Pgs->trimScratch();
    // A fault may come from the decoding or from a picture or PGS writer; either way the unit is
    // not counted. Without a time, the line shows PTS 0.
    if (!fault.empty()) {
        Log.log(Target.Label + ": the unit at PTS = " + hexDigits(timed.value_or(Pts32{}).value(), 8) +
                " is skipped: " + fault);
        return;
    }
    if (timed) ++Written;
}

} // namespace korvath
