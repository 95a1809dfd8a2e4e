#include "SubsCommand.h"

#include "FolderPaths.h"
#include "OutputNames.h"
#include "RunInputs.h"
#include "SourceFile.h"
#include "SubpictureConverter.h"

#include <regex>
#include <vector>

namespace korvath::cli {

namespace {

// The sub-stream number from a demuxed name (FEATURE_1.Subpicture.05.sup is 5); 0 otherwise.
int subStreamOf(const std::string& name) {
    static const std::regex slot(R"(\.(?:Ext\.)?Subpicture\.(\d\d)\.)");
    std::smatch match;
    return std::regex_search(name, match, slot) ? std::stoi(match[1]) : 0;
}

std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

void runSubsCommand(const Request& request, SourceFile& source, MessageLog& log) {
    const std::string name = fileNamePart(request.Source);
    const std::string stem = outputBase(request.Options.OutputFolder, withoutExtension(name), false);
    // The PGS output takes the records' own name: in their folder it would empty them.
    RunInputs inputs;
    inputs.add(request.Source);
    for (const char* extension : {".sup", ".idx", ".sub", ".txt"}) inputs.refuseAsOutput(stem + extension);
    log.log("Converting " + name);
    SubpictureConverter converter({stem, withoutExtension(name),
                                   request.Options.Subs == SubsOutput::Png ? SubtitleForm::Png : SubtitleForm::Convert,
                                   subStreamOf(name), request.SubsTimeBase},
                                  log);
    std::vector<std::uint8_t> block(1 << 20);
    for (;;) {
        const std::size_t n = source.read(block.data(), block.size());
        if (n == 0) break;
        converter.write(block.data(), n);
    }
    converter.close();
    log.log(std::to_string(converter.subtitles()) + " subtitles.");
    log.log("Done.");
}

} // namespace korvath::cli
