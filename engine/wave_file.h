// WAV files: the RIFF reader that finds a sound's format and samples, without windows or devices.
#pragma once

#include "platform/audio/audio_types.h"

#include <cstdint>
#include <vector>

// The leading fields of a WAV format chunk.
struct spWaveFormat
{
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
};

struct spWaveSound
{
    spWaveFormat format;
    std::vector<uint8_t> format_chunk; // the whole format chunk, extra bytes included
    std::vector<uint8_t> data;         // the samples that the file holds
};

// Reads a WAV file held in memory: the first RIFF chunk of form "WAVE", its "fmt " chunk (which
// must be complete and at least as long as the fields above) and, after it, its "data" chunk.
// A chunk that claims more bytes than the file holds keeps only the bytes present. False when a
// part is missing.
bool spParseWave(const uint8_t* bytes, size_t size, spWaveSound& sound);

// The stream format of a sound; false when the format is none that a device plays (such as an
// unknown format tag, or a block size that does not fit the channels and sample size).
bool spWaveStreamFormat(const spWaveSound& sound, spAudioFormat& format);
