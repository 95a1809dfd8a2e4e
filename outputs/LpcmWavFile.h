#pragma once
// An LPCM output written as a WAV file: the DVD samples turned into WAV's layout, behind a header
// whose sizes are written again when the file is closed, also when a run ends early or on an
// error, for the whole sample frames that reached the disk.

#include "LpcmSamples.h"
#include "OutputFile.h"
#include "WavHeader.h"

#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct LpcmDetails;

class LpcmWavFile final : public ByteSink {
public:
    // Creates the file (FileError (Create) as OutputFile); nothing is written before the first
    // chunk.
    explicit LpcmWavFile(std::string path);
    ~LpcmWavFile() override; // closes, putting the sizes in the header as far as it can
    LpcmWavFile(const LpcmWavFile&) = delete;
    LpcmWavFile& operator=(const LpcmWavFile&) = delete;

    // The format of the LPCM chunks that follow, from their packet header. The first one fixes the
    // file's format; a quantisation that has no WAV form (the reserved code) leaves the payload as
    // it came, unconverted, as does payload that arrives with no format before it.
    void lpcmFormat(const LpcmDetails& format) override;
    void write(const std::uint8_t* data, std::size_t n) override;
    void close() override;
    // Room for the samples as they came; their WAV layout may take a little more or less.
    void reserve(std::uint64_t bytes) override { File.reserve(bytes); }

    const std::string& path() const { return File.path(); }
    bool isWav() const { return Format.has_value(); }

private:
    enum class Form { Undecided, Wav, AsIs };
    // Puts the sizes of what reached the file into the header.
    void finishHeader();

    OutputFile File;
    Form Writing = Form::Undecided;
    std::optional<WavFormat> Format;
    std::optional<LpcmSamples> Samples;
    std::vector<std::uint8_t> Converted;
};

} // namespace korvath
