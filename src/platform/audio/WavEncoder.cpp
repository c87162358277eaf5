/*
 * Turns interleaved float samples into a complete 16-bit PCM WAVE image in memory, and can put
 * that image on disk. The header's sizes come from the sample count, so its 44 bytes go out first
 * and nothing is patched afterwards. The helpers append low bytes first whatever the host's byte
 * order.
 */
#include "platform/audio/WavEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace cr {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putText(std::vector<std::uint8_t>& out, const char* four) {
    out.insert(out.end(), four, four + 4);
}

}  // namespace

std::vector<std::uint8_t> encodeWav16(const std::vector<float>& samples, int rate, int channels) {
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    const auto chans = static_cast<std::uint32_t>(channels);
    const auto hz = static_cast<std::uint32_t>(rate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data);
    putText(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    // Three samples make 6 data bytes, so 42 here.
    put32(out, 36 + data);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, chans);
    put32(out, hz);
    put32(out, hz * chans * 2);
    put16(out, chans * 2);
    put16(out, 16);
    putText(out, "data");
    put32(out, data);
    for (float x : samples) {
        // NaN becomes silence rather than whatever the conversion makes of it.
        const float held = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends symmetric: 1 gives 32767, -1 gives -32767, and 0.5
        // gives 16383.5, rounded away from zero to 16384.
        const auto value = static_cast<std::int16_t>(std::lround(held * 32767.0f));
        put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

bool writeWav16(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                int channels, std::string& error) {
    const std::vector<std::uint8_t> bytes = encodeWav16(samples, rate, channels);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"),
                                                        &std::fclose);
    if (!out) {
        error = file.string() + ": cannot be opened for writing";
        return false;
    }
    // fwrite may leave bytes in the stream's buffer, so the flush can still show a full disk
    // before success is reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() ||
        std::fflush(out.get()) != 0) {
        error = file.string() + ": could not be written in full";
        return false;
    }
    return true;
}

}  // namespace cr
