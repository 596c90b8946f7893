// WAV files made byte by byte for the tests: good ones and broken ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Little-endian RIFF pieces.
struct spWaveBytes
{
    std::vector<uint8_t> bytes;
    spWaveBytes& Text(const char* four);
    spWaveBytes& U16(uint16_t value);
    spWaveBytes& U32(uint32_t value);
    spWaveBytes& Raw(const void* data, size_t size);
    spWaveBytes& Samples(const std::vector<int16_t>& samples);
};

// The 16 bytes of a plain format chunk body.
spWaveBytes spPcmFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                            uint16_t block_align);

// A whole 16-bit mono PCM file; data_claim overrides the data chunk's size field when non-zero.
std::vector<uint8_t> spMakeWave(const std::vector<int16_t>& samples, unsigned rate,
                                uint32_t data_claim = 0);

// Writes bytes to a file; answers the path.
std::string spWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
