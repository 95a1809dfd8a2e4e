// A build without libavformat (the Windows build): the Matroska job has the mkvmerge path alone.

#include "MkvJob.h"

#include <stdexcept>

namespace korvath::mkv {

bool hasOnePassWriter() { return false; }

MkvResult MkvJob::makeInOnePass(const MkvRequest& /*request*/, const TitleToMake& /*title*/, const std::string& /*output*/) {
    throw std::runtime_error("this build has no one-pass Matroska writer: use --muxer mkvmerge");
}

} // namespace korvath::mkv
