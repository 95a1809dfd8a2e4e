#include "PropertyScanner.h"

#include "DolbyHeader.h"
#include "DtsCoreHeader.h"
#include "H264Sps.h"
#include "MlpMajorSync.h"
#include "Mpeg2SequenceHeader.h"
#include "MpegAudioHeader.h"
#include "Vc1SequenceHeader.h"

namespace korvath {

namespace {

struct KindReader {
    StreamKind Kind;
    HeaderReader Reader;
};

constexpr KindReader Readers[] = {
    {StreamKind::Mpeg2Video, readMpeg2SequenceHeader},
    {StreamKind::H264Video, readH264Sps},
    {StreamKind::Vc1Video, readVc1SequenceHeader},
    {StreamKind::DolbyDigital, readDolbyHeader},
    {StreamKind::DolbyDigitalPlus, readDolbyHeader},
    {StreamKind::DtsHd, readDtsCoreHeader},
    {StreamKind::Mlp, readMlpMajorSync},
    {StreamKind::MpegAudio, readMpegAudioHeader},
};

// Bytes kept after a search that found no beginning of a header: a sync word or start code
// may be cut at the end.
constexpr std::size_t SyncBytesKept = 15;

} // namespace

HeaderReader headerReaderFor(StreamKind kind) {
    for (const KindReader& entry : Readers)
        if (entry.Kind == kind) return entry.Reader;
    return nullptr;
}

void PropertyScanner::feed(const std::uint8_t* chunk, std::size_t length, StreamProperties& properties) {
    if (Done) return;
    Searched += length;
    Held.insert(Held.end(), chunk, chunk + length);
    for (;;) {
        const HeaderSearch search = Reader(Held.data(), Held.size(), properties);
        if (search.Result == HeaderSearch::Outcome::Found) return finish();
        if (search.Result == HeaderSearch::Outcome::None) {
            if (Held.size() > SyncBytesKept) Held.erase(Held.begin(), Held.end() - SyncBytesKept);
            break;
        }
        if (Held.size() - search.From <= HeldLimit) {
            Held.erase(Held.begin(), Held.begin() + static_cast<std::ptrdiff_t>(search.From));
            break;
        }
        // A header that never completes is no header: search on after its first byte.
        Held.erase(Held.begin(), Held.begin() + static_cast<std::ptrdiff_t>(search.From + 1));
    }
    if (Searched >= SearchLimit) finish();
}

void PropertyScanner::finish() {
    Done = true;
    std::vector<std::uint8_t>().swap(Held);
}

} // namespace korvath
