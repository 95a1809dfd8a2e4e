#pragma once
// An output seen through a counter: the bytes the run handed to it, for the report of what each
// output received.

#include "OutputFile.h"

#include <cstdint>

namespace korvath {

class CountingSink final : public ByteSink {
public:
    explicit CountingSink(ByteSink& target) : Target(target) {}

    // Counted once the target has taken them: a write that throws adds nothing.
    void write(const std::uint8_t* data, std::size_t n) override {
        Target.write(data, n);
        Bytes += n;
    }
    void writeHeld(const std::uint8_t* data, std::size_t n) override {
        Target.writeHeld(data, n);
        Bytes += n;
    }
    void payload(const std::uint8_t* data, std::size_t n, const StreamKey& stream, const PacketTimes& times) override {
        Target.payload(data, n, stream, times);
        Bytes += n;
    }
    void release() override { Target.release(); }
    void lpcmFormat(const LpcmDetails& format) override { Target.lpcmFormat(format); }
    void close() override { Target.close(); }
    void reserve(std::uint64_t bytes) override { Target.reserve(bytes); }

    std::uint64_t bytes() const { return Bytes; }

private:
    ByteSink& Target;
    std::uint64_t Bytes = 0;
};

} // namespace korvath
