#pragma once
// A subpicture output that is converted as it is written: it takes the "SP" record stream the
// demux pass gives every subpicture output, gathers each unit (spread over several packets or
// not), decodes it, and hands it to the writer of its layout: 8-bit units to a PGS .sup, 2-bit
// units to a VobSub .idx/.sub pair (or, in the picture form, each subtitle to a PNG file plus a
// timing list). Files are made when the first unit of their kind arrives, and named after the
// stem. Times are put on the video's time line: time base = video stream 0's first PTS. A unit
// without a time stamp of its own follows the unit before it (SubpictureUnitTimes); the count is
// logged once at the end.

#include "EngineHost.h"
#include "OutputFile.h"
#include "SpRecordReader.h"
#include "SubpictureUnit.h"
#include "SubpictureUnitTimes.h"
#include "Ticks.h"
#include "TwoBitColours.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvath {

class PgsWriter;
class VobSubWriter;
class SubtitlePictures;

enum class SubtitleForm { Convert, Png };

struct SubtitleTarget {
    std::string Stem;     // output path without extension
    std::string Label;    // names the stream in log lines
    SubtitleForm Form = SubtitleForm::Convert;
    int SubStream = 0;    // the sub-stream number (0-31)
    std::optional<Pts32> TimeBase; // none: the time stamps as they are
    TwoBitColours* Colours = nullptr; // the run's, shared by its streams; null: the fixed table, unsaid
};

// pts on the time line that starts at timeBase (none: as it is); a time before the base is 0.
std::uint32_t onVideoTimeLine(Pts32 pts, std::optional<Pts32> timeBase);

class SubpictureConverter final : public ByteSink, private SpRecordHandler {
public:
    SubpictureConverter(SubtitleTarget target, MessageLog& log);
    ~SubpictureConverter() override; // finishes what it can, without reporting
    SubpictureConverter(const SubpictureConverter&) = delete;
    SubpictureConverter& operator=(const SubpictureConverter&) = delete;

    void write(const std::uint8_t* data, std::size_t n) override;
    void close() override;

    // Subtitles written so far.
    int subtitles() const { return Written; }
    // The files made so far that grow with the stream, in the order they were made: the .sup,
    // the .idx and .sub, or the pictures' timing list. The stem itself is no file.
    std::vector<std::string> files() const;

private:
    void unit(const SpUnit& unit) override;
    void skipped(std::uint64_t offset, std::uint64_t bytes, std::uint32_t pts, const std::string& why) override;
    std::uint32_t onTimeLine(Pts32 pts) const { return onVideoTimeLine(pts, Target.TimeBase); }
    OutputFile& create(std::unique_ptr<OutputFile>& file, const std::string& extension);
    void finishFiles();

    SubtitleTarget Target;
    MessageLog& Log;
    SpRecordReader Reader;
    SubpictureUnitTimes Times;
    std::unique_ptr<OutputFile> PgsFile, SubFile, IdxFile;
    std::unique_ptr<PgsWriter> Pgs;
    std::unique_ptr<VobSubWriter> VobSub;
    std::unique_ptr<SubtitlePictures> Pictures;
    SubpictureImage Image; // the unit being converted; reused with its memory
    SubpictureRuns Runs;
    std::vector<std::string> Made; // the paths of PgsFile, IdxFile and SubFile as they are made
    int Written = 0;
    bool Closed = false;
};

} // namespace korvath
