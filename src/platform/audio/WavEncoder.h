#pragma once
// Writes samples as a RIFF/WAVE image of 16-bit PCM, the form our sound files take. Samples
// outside -1..1 are held at full scale; the decoder reads the image back to the same values
// within one step of 16 bits.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cr {

// `samples` are interleaved frames of `channels` channels.
std::vector<std::uint8_t> encodeWav16(const std::vector<float>& samples, int rate, int channels);
// False, with the reason in `error`, when the file cannot be written.
bool writeWav16(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
                int channels, std::string& error);

}  // namespace cr
