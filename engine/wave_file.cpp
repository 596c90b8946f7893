// The RIFF reader of WAV files and the stream format of what it finds.
#include "engine/wave_file.h"

#include <cstring>

namespace
{
// These are the format tags of the fmt chunk.
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t WAVE_FORMAT_ALAW = 6;
constexpr uint16_t WAVE_FORMAT_MULAW = 7;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// 16 bytes cover the fields through bits_per_sample. 40 bytes cover the extensible form, whose
// sub-format starts at byte 24.
constexpr size_t BASIC_FORMAT_BYTES = 16;
constexpr size_t EXTENSIBLE_FORMAT_BYTES = 40;

// Values are read little-endian: the bytes 0x10 0x00 give 16.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One chunk inside [begin, end): its id and its body, cut at `end`.
struct spChunk
{
    const uint8_t* id;
    const uint8_t* body;
    size_t claimed; // the size the chunk header gives
    size_t present; // the bytes of it that are there
};

// Finds the chunk with that id from `at` on; chunks start on even offsets. Moves `at` past it.
bool FindChunk(const uint8_t*& at, const uint8_t* end, const char* id, spChunk& chunk)
{
    // Each chunk has an 8-byte header: the id and a size. present clamps the body to end. Odd
    // sizes get one pad byte, so a claimed size of 5 skips 6. A size past end sends at to end,
    // which ends the loop. A match returns with at already past the chunk.
    while (end - at >= 8)
    {
        chunk.id = at;
        chunk.body = at + 8;
        chunk.claimed = Read32(at + 4);
        chunk.present = std::min<size_t>(chunk.claimed, end - chunk.body);
        const size_t padded = chunk.claimed + (chunk.claimed & 1);
        at = size_t(end - chunk.body) > padded ? chunk.body + padded : end;
        if (memcmp(chunk.id, id, 4) == 0)
            return true;
    }
    return false;
}
} // namespace

bool spParseWave(const uint8_t* bytes, size_t size, spWaveSound& sound)
{
    const uint8_t* at = bytes;
    const uint8_t* end = bytes + size;
    spChunk riff;
    // RIFF chunks whose body is too short or does not start with "WAVE" are skipped.
    do
    {
        if (!FindChunk(at, end, "RIFF", riff))
            return false;
    } while (riff.present < 4 || memcmp(riff.body, "WAVE", 4) != 0);

    // The search starts after the WAVE tag and stays within the part of RIFF that is present. data
    // is searched from after fmt, so a data chunk placed before fmt is not found.
    const uint8_t* inside = riff.body + 4;
    const uint8_t* riff_end = riff.body + riff.present;
    spChunk fmt, data;
    // fmt must be complete and at least 16 bytes, so the field reads below stay inside it. data
    // may be cut short, and then only its present bytes are copied.
    if (!FindChunk(inside, riff_end, "fmt ", fmt) || fmt.present < fmt.claimed ||
        fmt.claimed < BASIC_FORMAT_BYTES)
        return false;
    if (!FindChunk(inside, riff_end, "data", data))
        return false;

    sound.format.format_tag = Read16(fmt.body);
    sound.format.channels = Read16(fmt.body + 2);
    sound.format.samples_per_sec = Read32(fmt.body + 4);
    sound.format.avg_bytes_per_sec = Read32(fmt.body + 8);
    sound.format.block_align = Read16(fmt.body + 12);
    sound.format.bits_per_sample = Read16(fmt.body + 14);
    // The whole fmt body is kept for reading the extensible sub-format later.
    sound.format_chunk.assign(fmt.body, fmt.body + fmt.present);
    sound.data.assign(data.body, data.body + data.present);
    return true;
}

bool spWaveStreamFormat(const spWaveSound& sound, spAudioFormat& format)
{
    const spWaveFormat& wave = sound.format;
    uint16_t tag = wave.format_tag;
    if (tag == WAVE_FORMAT_EXTENSIBLE)
    {
        // The sub-format GUID starts with the plain format tag.
        if (sound.format_chunk.size() < EXTENSIBLE_FORMAT_BYTES)
            return false;
        // Only PCM or float sub-formats go on.
        tag = Read16(sound.format_chunk.data() + 24);
        if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT)
            return false;
    }
    switch (tag)
    {
    case WAVE_FORMAT_PCM:
        // Each PCM depth maps to one sample type; 8-bit samples map to U8. Any other depth is
        // refused.
        if (wave.bits_per_sample == 8)
            format.sample = spAudioSampleFormat::U8;
        else if (wave.bits_per_sample == 16)
            format.sample = spAudioSampleFormat::S16LE;
        else if (wave.bits_per_sample == 24)
            format.sample = spAudioSampleFormat::S24LE;
        else if (wave.bits_per_sample == 32)
            format.sample = spAudioSampleFormat::S32LE;
        else
            return false;
        break;
    case WAVE_FORMAT_IEEE_FLOAT:
        if (wave.bits_per_sample != 32)
            return false;
        format.sample = spAudioSampleFormat::FLOAT32LE;
        break;
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
        if (wave.bits_per_sample != 8)
            return false;
        format.sample =
            tag == WAVE_FORMAT_ALAW ? spAudioSampleFormat::ALAW : spAudioSampleFormat::ULAW;
        break;
    default:
        return false;
    }
    // format may already hold a sample type when false is returned. Success needs a rate above 0,
    // 1 to 32 channels, and a block_align equal to what spAudioFrameBytes gives for the format.
    format.rate = wave.samples_per_sec;
    format.channels = wave.channels;
    return format.rate > 0 && format.channels > 0 && format.channels <= 32 &&
           wave.block_align == spAudioFrameBytes(format);
}
