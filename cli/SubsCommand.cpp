/*
 * Converts a file of "SP" records block by block through a SubpictureConverter. The work is split
 * so that a wrong file is refused before any output exists: readSpRecordsHead reads and tests the
 * first block, then runSubsCommand takes that block over and reads on from where the source
 * stands. Nothing else may read from the source between the two calls, or those bytes would be
 * missing from the conversion.
 */
#include "SubsCommand.h"

#include "FileError.h"
#include "FolderPaths.h"
#include "OutputNames.h"
#include "RunInputs.h"
#include "SourceFile.h"
#include "SourceNames.h"
#include "SpRecordFile.h"
#include "SubpictureConverter.h"

#include <optional>
#include <regex>
#include <utility>
#include <vector>

namespace korvath::cli {

namespace {

// The sub-stream number from a demuxed name (FEATURE_1.Subpicture.05.sup is 5); 0 otherwise.
int subStreamOf(const std::string& name) {
    static const std::regex slot(R"(\.(?:Ext\.)?Subpicture\.(\d\d)\.)");
    std::smatch match;
    return std::regex_search(name, match, slot) ? std::stoi(match[1]) : 0;
}

constexpr std::size_t BlockBytes = 1 << 20;

} // namespace

std::vector<std::uint8_t> readSpRecordsHead(SourceFile& source) {
    std::vector<std::uint8_t> head(BlockBytes);
    // Cut to the bytes really read, so the test below does not see the zero padding of a short
    // file.
    head.resize(source.read(head.data(), head.size()));
    if (const std::optional<std::string> what = notSpRecords(head.data(), head.size()))
        throw FileError(FileError::Action::Read, source.path(), *what);
    return head;
}

void runSubsCommand(const Request& request, SourceFile& source, std::vector<std::uint8_t> head, MessageLog& log) {
    const std::string name = fileNamePart(request.Source);
    const std::string stem = outputBase(request.Options.OutputFolder, nameStem(name), false);
    // The PGS output takes the records' own name: in their folder it would empty them.
    RunInputs inputs;
    inputs.add(request.Source);
    // All four names are refused, whichever form was asked for.
    for (const char* extension : {".sup", ".idx", ".sub", ".txt"}) inputs.refuseAsOutput(stem + extension);
    log.log("Converting " + name);
    SubpictureConverter converter({stem, nameStem(name),
                                   request.Options.Subs == SubsOutput::Png ? SubtitleForm::Png : SubtitleForm::Convert,
                                   subStreamOf(name), request.SubsTimeBase},
                                  log);
    std::vector<std::uint8_t> block = std::move(head);
    // The first round writes the head already read, and the loop ends when a read returns 0. The
    // buffer keeps the size of the head, which also limits each later read.
    for (std::size_t n = block.size(); n != 0; n = source.read(block.data(), block.size())) converter.write(block.data(), n);
    converter.close();
    log.log(std::to_string(converter.subtitles()) + " subtitles.");
    log.log("Done.");
}

} // namespace korvath::cli
