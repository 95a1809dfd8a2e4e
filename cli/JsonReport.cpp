#include "JsonReport.h"

#include "StreamJoins.h"

namespace korvath::cli {

namespace {

template <typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
    // Both arms are wrapped because a conditional expression needs one common type for the value
    // and for null.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

template <typename T>
void putIf(nlohmann::ordered_json& object, const char* key, const std::optional<T>& value) {
    // An absent value leaves the key out instead of writing null, so the VC-1 details list just
    // what was found.
    if (value) object[key] = *value;
}

nlohmann::ordered_json vc1Json(const Vc1Details& vc1) {
    // Started as an explicit object, so that a stream with none of these fields gives {} and not
    // null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIf(out, "frames_before_header", vc1.FramesBeforeHeader);
    putIf(out, "profile", vc1.Profile);
    putIf(out, "level", vc1.Level);
    putIf(out, "colour_diff_format", vc1.ColourDiffFormat);
    putIf(out, "coded_width", vc1.CodedWidth);
    putIf(out, "coded_height", vc1.CodedHeight);
    putIf(out, "pulldown", vc1.Pulldown);
    putIf(out, "interlace", vc1.Interlace);
    putIf(out, "display_width", vc1.DisplayWidth);
    putIf(out, "display_height", vc1.DisplayHeight);
    putIf(out, "aspect_ratio", vc1.AspectRatio);
    putIf(out, "frame_rate_explicit", vc1.FrameRateExplicit);
    putIf(out, "frame_rate_exp", vc1.FrameRateExp);
    putIf(out, "frame_rate_nr", vc1.FrameRateNr);
    putIf(out, "frame_rate_dr", vc1.FrameRateDr);
    putIf(out, "frame_rate_numerator", vc1.FrameRateNumerator);
    putIf(out, "frame_rate_denominator", vc1.FrameRateDenominator);
    putIf(out, "frame_rate", vc1.FrameRate);
    putIf(out, "first_video_pts", vc1.FirstVideoPts);
    return out;
}

// The fields the log's report shows for the kind.
nlohmann::ordered_json dolbyJson(const DolbyHeader& dolby) {
    nlohmann::ordered_json out{{"plus", dolby.Plus}, {"bit_rate", dolby.BitRate}, {"sample_rate", dolby.SampleRate},
                       {"acmod", dolby.Acmod}, {"mode", dolby.Mode}, {"bsid", dolby.Bsid}};
    // The key set depends on plus: frame_size, blocks and lfe_on come with true, bsmod with false.
    // A reader has to test plus before it looks for them.
    if (dolby.Plus) {
        out["frame_size"] = dolby.FrameSize;
        out["blocks"] = dolby.Blocks;
        out["lfe_on"] = dolby.LfeOn;
    } else {
        out["bsmod"] = dolby.Bsmod;
    }
    return out;
}

nlohmann::ordered_json lpcmJson(const LpcmDetails& lpcm) {
    // The braces become a JSON object because each element is a pair that begins with a string;
    // one element of another shape would turn the whole list into an array.
    return {{"quantisation_bits", lpcm.QuantisationBits}, {"sampling_rate", lpcm.SamplingRate},
            {"channels", lpcm.Channels}};
}

nlohmann::ordered_json detailsJson(const StreamSummary& stream) {
    // The first details present decide the shape of the result. A stream with none of the three
    // gets null, which keeps the details key in every entry.
    if (stream.Record.Vc1) return vc1Json(*stream.Record.Vc1);
    if (stream.Record.Dolby) return dolbyJson(*stream.Record.Dolby);
    if (stream.Record.Lpcm) return lpcmJson(*stream.Record.Lpcm);
    return nullptr;
}

// The bytes each stream's output received, and the files it made: the output itself, or those
// of a subpicture conversion (its output is their stem, no file); null for a stream without an
// output.
void addOutputBytes(nlohmann::ordered_json& streams, const RunSummary& summary) {
    for (std::size_t i = 0; i < summary.Streams.size(); ++i) {
        const std::optional<std::string>& output = summary.Streams[i].Output;
        const WrittenOutput* written = output ? summary.output(*output) : nullptr;
        streams[i]["bytes"] = written ? nlohmann::ordered_json(written->Bytes) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json files = nullptr;
        if (written && written->Converted) {
            files = nlohmann::ordered_json::array();
            for (const WrittenOutput& file : written->Files) files.push_back(file.Path);
        } else if (written && !written->Pieces.empty()) {
            files = nlohmann::ordered_json::array();
            for (const OutputPiece& piece : written->Pieces) files.push_back(piece.Path);
        } else if (written) {
            files = nlohmann::ordered_json::array({written->Path});
        }
        streams[i]["files"] = files;
        // demux --cut-at-gaps: each piece with its bytes, its first PTS and the jump it began at.
        nlohmann::ordered_json pieces = nullptr;
        if (written && !written->Pieces.empty()) {
            pieces = nlohmann::ordered_json::array();
            for (const OutputPiece& piece : written->Pieces)
                pieces.push_back({{"path", piece.Path},
                                  {"bytes", piece.Bytes},
                                  {"first_pts", piece.FirstPts ? nlohmann::ordered_json(piece.FirstPts->value()) : nullptr},
                                  {"gap_ms", piece.Jump.wholeMs()},
                                  {"at_join", piece.AtJoin}});
        }
        streams[i]["pieces"] = pieces;
    }
}

// What the stream's own headers say, as ffprobe names it; null where the stream does not carry
// it. Every stream has every field, so a script reads them without testing the kind.
void addProperties(nlohmann::ordered_json& entry, const StreamSummary& stream) {
    const StreamProperties& p = stream.Record.Properties;
    // Ratios go out as text so that they stay exact: 16 and 9 give "16:9" as an aspect, 30000 and
    // 1001 give "30000/1001" as a frame rate.
    const auto ratio = [](const std::optional<Ratio>& value, const char* separator) {
        return value ? nlohmann::ordered_json(std::to_string(value->Num) + separator + std::to_string(value->Den))
                     : nlohmann::ordered_json(nullptr);
    };
    entry["width"] = orNull(p.Width);
    entry["height"] = orNull(p.Height);
    entry["aspect"] = ratio(p.Aspect, ":");
    entry["frame_rate"] = ratio(p.FrameRate, "/");
    entry["interlaced"] = orNull(p.Interlaced);
    entry["channels"] = orNull(p.Channels);
    entry["sample_rate"] = orNull(p.SampleRate);
    entry["bit_rate"] = orNull(p.BitRate);
    // Whole milliseconds, as time stamps give them.
    entry["duration_s"] = stream.DurationSeconds
                              ? nlohmann::ordered_json(std::round(*stream.DurationSeconds * 1000) / 1000)
                              : nlohmann::ordered_json(nullptr);
}

const char* spaceName(CodeSpace space) {
    switch (space) {
    case CodeSpace::StreamId: return "stream_id";
    case CodeSpace::StreamIdExtension: return "stream_id_extension";
    case CodeSpace::SubStreamId: return "sub_stream_id";
    }
    // Reached just for a value outside the enumerators. Without a default label in the switch, a
    // compiler can still warn when a new enumerator is not handled.
    return "stream_id";
}

// A rebuild's copy: its path and size, and each stream met with its id in the source and in
// the copy ("dropped" when it was left out).
nlohmann::ordered_json copyJson(const RebuiltCopy& copy) {
    nlohmann::ordered_json streams = nlohmann::ordered_json::array();
    for (const CopyStream& stream : copy.Streams) {
        // new_id is a number for a kept stream and the string "dropped" for one left out, so a
        // reader has to check its type. Entry is followed without a test and must be set.
        streams.push_back({
            {"kind", groupInfo(stream.Entry->Group).Name},
            {"format", stream.Entry->Format},
            {"id_field", spaceName(stream.Entry->Space)},
            {"old_id", stream.Id},
            {"new_id", stream.NewId ? nlohmann::ordered_json(*stream.NewId) : nlohmann::ordered_json("dropped")},
            {"detected", stream.Detected},
        });
    }
    return {{"path", copy.Path}, {"size", copy.Size}, {"streams", streams}};
}

// Where the stream crossed from one file into the next: how far its time line jumped there
// (positive a gap, negative an overlap; less the video's jump where that jumped too) and whether
// that was beyond what a seamless join shows.
nlohmann::ordered_json joinsJson(const RunSummary& run, const StreamSummary& stream) {
    nlohmann::ordered_json joins = nlohmann::ordered_json::array();
    for (const StreamJoin& join : streamJoins(run, stream))
        joins.push_back({{"earlier", join.Earlier},
                         {"later", join.Later},
                         {"gap_ms", join.deviationMs()},
                         {"tolerance_ms", join.Tolerance.wholeMs()},
                         {"warning", join.drifts()}});
    return joins;
}

} // namespace

nlohmann::ordered_json jsonReport(const RunSummary& summary, bool complete, const StreamLanguageOf& languageOf) {
    const StreamSummary* video = summary.videoSlot0();
    nlohmann::ordered_json streams = nlohmann::ordered_json::array();
    for (const StreamSummary& stream : summary.Streams) {
        nlohmann::ordered_json delay = nullptr;
        // The delay a muxer needs to keep the stream in sync with video slot 0.
        if (const std::optional<Ticks> after = stream.startAfter(video)) delay = after->wholeMs();
        streams.push_back({
            {"kind", groupInfo(stream.Record.Entry->Group).Name},
            {"format", stream.Record.Entry->Format},
            {"slot", stream.Record.Slot},
            {"code", stream.Record.Code},
            {"caption", orNull(stream.Caption)},
            {"language", languageOf ? orNull(languageOf(stream.Record)) : nlohmann::ordered_json(nullptr)},
            {"output", orNull(stream.Output)},
            {"first_pts", stream.Record.FirstPts ? nlohmann::ordered_json(stream.Record.FirstPts->value()) : nullptr},
            {"frames", orNull(stream.Frames)},
            {"delay_ms", delay},
            {"shares_slot", stream.Record.SharesSlot},
            {"detected", stream.Detected},
            {"details", detailsJson(stream)},
            {"joins", joinsJson(summary, stream)},
        });
    }
    for (std::size_t i = 0; i < streams.size(); ++i) addProperties(streams[i], summary.Streams[i]);
    addOutputBytes(streams, summary);
    nlohmann::ordered_json report{{"source", summary.Source}, {"size", summary.Size}, {"complete", complete}, {"streams", streams}};
    if (summary.Copy) report["copy"] = copyJson(*summary.Copy);
    return report;
}

} // namespace korvath::cli
