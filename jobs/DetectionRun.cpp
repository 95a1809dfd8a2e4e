// The detection run ("Read EVO").
#include "Jobs.h"

namespace korvath {

void Jobs::runDetection() {
    const RunScope scope(*this);
    const std::string sourcePath = SourcePath;
    const SourceNames names = Names;
    setReadEvoEnabled(false);
    Panel.resetBoxes();
    if (View) View->showStatusPage();
    Detection.reset();
    CancelCommanded = false;

    Log.log("Opening file " + names.EVOname);
    Log.showState(PassState::Opening);
    std::uint64_t size = 0;
    {
        SourceFile source(sourcePath); // released at the end of the block, also by an error
        Log.showState(PassState::Reading);
        size = source.size();
        logFileSize(size);
        Detection = Eng.demux(PassMode::Read, source);
    }

    DetectionSource = sourcePath;
    showFoundStreams();
    Summary = summariseDetection(sourcePath, size, *Detection, Panel, CancelCommanded);
    finishRun({*Detection});
}

} // namespace korvath
