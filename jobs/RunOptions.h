#pragma once
// The Options page as the runs read it: the three extensions, the output folder and the four
// options. The window binds these to its controls; the command line fills them from its
// arguments. Read when the run needs them, so a front end may serve live values.

#include "EngineHost.h"
#include "OutputForms.h"

#include <string>

namespace korvath {


class RunOptions : public EngineOptions {
public:
    virtual std::string videoExt() const = 0;     // eVideoExt
    virtual std::string audioExt() const = 0;     // eAudioExt
    virtual std::string subExt() const = 0;       // eSubExt
    virtual std::string outputFolder() const = 0; // eWorkdir
    virtual bool continueSecondEvo() const = 0;   // cbContinue
    virtual LpcmOutput lpcmOutput() const { return LpcmOutput::Raw; }
    virtual SubsOutput subsOutput() const { return SubsOutput::Raw; }
    // Outputs cut where a stream's time line jumps (demux --cut-at-gaps).
    virtual bool cutAtGaps() const { return false; }

    // The extension of a group's outputs: videoExt, audioExt or subExt.
    std::string extension(StreamGroup group) const;
};

// The window's defaults, as plain values.
struct DefaultRunOptions final : RunOptions {
    std::string VideoExt = groupInfo(StreamGroup::Video).DefaultExtension;
    std::string AudioExt = groupInfo(StreamGroup::Audio).DefaultExtension;
    std::string SubExt = groupInfo(StreamGroup::Subpicture).DefaultExtension;
    std::string OutputFolder;
    bool ContinueSecondEvo = true;
    bool FastCheck = true;
    bool CountFrames = true;
    bool Details = true;
    LpcmOutput Lpcm = LpcmOutput::Raw;
    SubsOutput Subs = SubsOutput::Raw;
    bool CutAtGaps = false;

    std::string videoExt() const override { return VideoExt; }
    std::string audioExt() const override { return AudioExt; }
    std::string subExt() const override { return SubExt; }
    std::string outputFolder() const override { return OutputFolder; }
    bool continueSecondEvo() const override { return ContinueSecondEvo; }
    LpcmOutput lpcmOutput() const override { return Lpcm; }
    SubsOutput subsOutput() const override { return Subs; }
    bool cutAtGaps() const override { return CutAtGaps; }
    bool fastCheck() const override { return FastCheck; }
    bool countFrames() const override { return CountFrames; }
    bool details() const override { return Details; }
};

} // namespace korvath
