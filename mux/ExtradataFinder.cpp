/*
 * Runs frames through a libavcodec bitstream filter until one yields codec headers, then keeps a
 * copy of them and drops the filter. start() comes first: without a filter look() does nothing. An
 * empty frame is passed over, and once headers are found later frames cost only a check.
 */
#include "ExtradataFinder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
}

#include <stdexcept>
#include <utility>

namespace korvath::mux {

ExtradataFinder::~ExtradataFinder() { av_bsf_free(&Filter); }

// The source's pointer becomes null, so the filter is freed once, by the new owner.
ExtradataFinder::ExtradataFinder(ExtradataFinder&& other) noexcept
    : Filter(std::exchange(other.Filter, nullptr)), Bytes(std::move(other.Bytes)) {}

void ExtradataFinder::start(AVCodecID codec) {
    const AVBitStreamFilter* filter = av_bsf_get_by_name("extract_extradata");
    if (!filter || av_bsf_alloc(filter, &Filter) < 0) throw std::runtime_error("libavcodec has no extract_extradata filter");
    // av_bsf_init reads these parameters, so they are set before it.
    Filter->par_in->codec_id = codec;
    Filter->par_in->codec_type = AVMEDIA_TYPE_VIDEO;
    if (av_bsf_init(Filter) < 0) throw std::runtime_error(std::string("extract_extradata does not take ") + avcodec_get_name(codec));
}

void ExtradataFinder::look(const MuxFrame& frame) {
    if (!Filter || found() || frame.Data.empty()) return;
    AVPacket* packet = av_packet_alloc();
    if (!packet) return;
    if (av_new_packet(packet, static_cast<int>(frame.Data.size())) == 0) {
        std::copy(frame.Data.begin(), frame.Data.end(), packet->data);
        if (av_bsf_send_packet(Filter, packet) == 0) {
            // Emptying the filter lets it accept the next frame. The side data belongs to the
            // packet, so it is copied before the unref.
            while (av_bsf_receive_packet(Filter, packet) == 0) {
                std::size_t size = 0;
                const std::uint8_t* side = av_packet_get_side_data(packet, AV_PKT_DATA_NEW_EXTRADATA, &size);
                if (side && size > 0 && !found()) Bytes.assign(reinterpret_cast<const char*>(side), size);
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    if (found()) av_bsf_free(&Filter);
}

} // namespace korvath::mux
