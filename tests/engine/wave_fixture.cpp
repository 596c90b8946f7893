// WAV byte builders of the tests.
#include "tests/engine/wave_fixture.h"

#include <cstring>
#include <fstream>

// Exactly four bytes are copied and no terminating nul, so the argument must hold at least four
// chars.
spWaveBytes& spWaveBytes::Text(const char* four)
{
    return Raw(four, 4);
}

spWaveBytes& spWaveBytes::U16(uint16_t value)
{
    // Low byte first: 0x1234 is written as 34 12.
    uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    return Raw(b, 2);
}

spWaveBytes& spWaveBytes::U32(uint32_t value)
{
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                    uint8_t(value >> 24)};
    return Raw(b, 4);
}

spWaveBytes& spWaveBytes::Raw(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Every builder ends here and returns *this, so calls chain.
    bytes.insert(bytes.end(), p, p + size);
    return *this;
}

spWaveBytes& spWaveBytes::Samples(const std::vector<int16_t>& samples)
{
    for (int16_t s : samples)
        U16(static_cast<uint16_t>(s));
    return *this;
}

spWaveBytes spPcmFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                            uint16_t block_align)
{
    spWaveBytes body;
    // The byte rate is rate * block_align, e.g. 8000 * 2 = 16000. The body is always 16 bytes.
    body.U16(tag).U16(channels).U32(rate).U32(rate * block_align).U16(block_align).U16(bits);
    return body;
}

std::vector<uint8_t> spMakeWave(const std::vector<int16_t>& samples, unsigned rate,
                                uint32_t data_claim)
{
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    spWaveBytes wave;
    // 36 is "WAVE" (4) plus the format chunk (8 + 16) plus the data header (8).
    wave.Text("RIFF").U32(36 + data_size).Text("WAVE").Text("fmt ").U32(16);
    wave.Raw(spPcmFormatBody(1, 1, rate, 16, 2).bytes.data(), 16);
    // A zero claim writes the real size, 2 bytes per sample.
    wave.Text("data").U32(data_claim ? data_claim : data_size).Samples(samples);
    return wave.bytes;
}

std::string spWriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}
