/*
 * Passes LPCM payload to a file, converted behind a WAV header or unchanged. The first call of
 * lpcmFormat or write settles which, and Writing keeps that choice for the rest of the file. In
 * WAV form a header with a data size of zero goes out first, and finishHeader overwrites it at the
 * end.
 */
#include "LpcmWavFile.h"

#include "FileError.h"
#include "LpcmHeader.h"

namespace korvath {

LpcmWavFile::LpcmWavFile(std::string path) : File(std::move(path)) {}

// Flush and header have separate try blocks, so a failed flush does not skip the header; no
// FileError may leave a destructor.
LpcmWavFile::~LpcmWavFile() {
    if (!File.isOpen()) return;
    try {
        File.flush();
    } catch (const FileError&) {
        // Already failing (a full disk): the header still gets the sizes of what was written.
    }
    try {
        finishHeader();
    } catch (const FileError&) {
    }
}

void LpcmWavFile::lpcmFormat(const LpcmDetails& format) {
    // A later format is ignored, since the header or raw payload has already been written.
    if (Writing != Form::Undecided) return;
    const int bits = format.QuantisationBits;
    if ((bits != 16 && bits != 20 && bits != 24) || format.Channels < 1 || format.SamplingRate <= 0) {
        Writing = Form::AsIs;
        return;
    }
    Writing = Form::Wav;
    Samples.emplace(bits, format.Channels);
    Format = WavFormat{format.Channels, format.SamplingRate, bits, Samples->containerBytes()};
    const std::vector<std::uint8_t> header = wavHeader(*Format, 0);
    File.write(header.data(), header.size());
}

void LpcmWavFile::write(const std::uint8_t* data, std::size_t n) {
    if (Writing == Form::Undecided) Writing = Form::AsIs;
    if (Writing == Form::AsIs) {
        File.write(data, n);
        return;
    }
    Converted.clear();
    Samples->convert(data, n, Converted);
    // Input that completes no group converts to nothing yet; its bytes wait in Samples.
    if (!Converted.empty()) File.write(Converted.data(), Converted.size());
}

void LpcmWavFile::close() {
    if (!File.isOpen()) return;
    File.flush();
    finishHeader();
    File.close();
}

void LpcmWavFile::finishHeader() {
    if (Writing != Form::Wav) return;
    const std::uint64_t headerBytes = wavHeaderSize(*Format);
    const std::uint64_t written = File.bytesWritten();
    // The comparison keeps the unsigned subtraction from wrapping when even the header is
    // incomplete. With 4-byte frames, 1003 data bytes then count as 1000.
    std::uint64_t data = written > headerBytes ? written - headerBytes : 0;
    // A frame cut short by a failed write is not counted.
    data -= data % static_cast<std::uint64_t>(Format->frameBytes());
    const std::vector<std::uint8_t> header = wavHeader(*Format, data);
    File.writeAt(0, header.data(), header.size());
}

} // namespace korvath
