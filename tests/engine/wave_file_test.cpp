// The RIFF reader: good files, broken files, and the sounds the program ships.
#include "engine/wave_file.h"
#include "tests/engine/wave_fixture.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// The first sample is 100, whose low byte is 100, so every parsed case below can expect data[0] ==
// 100; the four samples make an 8-byte data chunk.
const std::vector<int16_t> kSamples = {100, -200, 300, -400};

// A file whose format chunk body and following chunks are given.
std::vector<uint8_t> Wave(const spWaveBytes& format_body, const spWaveBytes& after_format)
{
    // The format chunk's size field is the body's real length, and the bytes after it are appended
    // as given, so each caller supplies whole chunks, headers included.
    spWaveBytes riff;
    riff.Text("WAVE").Text("fmt ").U32(uint32_t(format_body.bytes.size()));
    riff.Raw(format_body.bytes.data(), format_body.bytes.size());
    riff.Raw(after_format.bytes.data(), after_format.bytes.size());
    spWaveBytes file;
    // The RIFF size counts everything after itself: "WAVE", the format chunk and the trailing
    // chunks.
    file.Text("RIFF").U32(uint32_t(riff.bytes.size())).Raw(riff.bytes.data(), riff.bytes.size());
    return file.bytes;
}

spWaveBytes Data(const std::vector<int16_t>& samples)
{
    spWaveBytes data;
    // Four samples give a size field of 8.
    data.Text("data").U32(uint32_t(samples.size() * 2)).Samples(samples);
    return data;
}

spWaveBytes Pcm16()
{
    // Tag 1, mono, 8000 Hz, 16 bits and a 2-byte block make the plain 16-byte body.
    return spPcmFormatBody(1, 1, 8000, 16, 2);
}

spWaveBytes Extensible(uint16_t sub_format, uint16_t bits)
{
    // Two channels give a block of 2 * bits / 8 bytes, e.g. 4 for 16 bits.
    spWaveBytes body = spPcmFormatBody(0xFFFE, 2, 16000, bits, uint16_t(2 * bits / 8));
    // The 22 counts what follows it: 2 + 4 + 2 + 14 bytes, which brings the body to 16 + 2 + 22 =
    // 40 bytes. sub_format fills the first two bytes of the 16-byte sub-format field.
    body.U16(22).U16(bits).U32(3).U16(sub_format);
    const uint8_t guid_rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    return body.Raw(guid_rest, sizeof guid_rest);
}

template <typename T> std::vector<T> Cut(std::vector<T> v, size_t drop)
{
    // drop must not exceed the size.
    v.resize(v.size() - drop);
    return v;
}
} // namespace

TEST(WaveFile, ReadsFormatAndDataOrRefuses)
{
    // A 3-byte LIST body plus one pad byte means the data chunk starts at an even offset.
    spWaveBytes odd_list; // an odd-sized chunk is padded to an even offset
    odd_list.Text("LIST").U32(3).Raw("abc", 3);
    odd_list.bytes.push_back(0);
    odd_list.Raw(Data(kSamples).bytes.data(), Data(kSamples).bytes.size());
    spWaveBytes fmt18 = Pcm16();
    // An extra zero U16 makes an 18-byte format body.
    fmt18.U16(0);
    spWaveBytes riff_not_wave;
    riff_not_wave.Text("RIFF").U32(4).Text("AVI ");
    spWaveBytes short_format = spPcmFormatBody(1, 1, 8000, 16, 2);
    // 14 bytes is shorter than the 16 a format chunk needs.
    short_format.bytes.resize(14);
    spWaveBytes no_data;
    // An empty LIST and nothing after it, so the file has no data chunk.
    no_data.Text("LIST").U32(0);

    struct
    {
        const char* what;
        std::vector<uint8_t> file;
        bool parses;
        size_t data_bytes;
        size_t format_bytes;
    } cases[] = {
        {"plain", Wave(Pcm16(), Data(kSamples)), true, 8, 16},
        {"odd chunk before data", Wave(Pcm16(), odd_list), true, 8, 16},
        {"format with extra bytes", Wave(fmt18, Data(kSamples)), true, 8, 18},
        {"extensible format", Wave(Extensible(1, 16), Data(kSamples)), true, 8, 40},
        {"data longer than the file", spMakeWave(kSamples, 8000, 100000), true, 8, 16},
        {"data cut short", Cut(spMakeWave(kSamples, 8000), 3), true, 5, 16},
        {"empty file", {}, false, 0, 0},
        {"header cut", Cut(spMakeWave(kSamples, 8000), 38), false, 0, 0},
        {"not RIFF WAVE", riff_not_wave.bytes, false, 0, 0},
        {"format chunk too short", Wave(short_format, Data(kSamples)), false, 0, 0},
        {"no data chunk", Wave(Pcm16(), no_data), false, 0, 0},
        {"format longer than the file", Cut(Wave(fmt18, {}), 1), false, 0, 0},
    };
    // spMakeWave files are 52 bytes. Cutting 3 leaves 5 data bytes. Cutting 38 leaves 14, which
    // ends inside the "fmt " id. Cutting 1 from an fmt18 file leaves 17 of the 18 format bytes it
    // claims. A size claim of 100000 is held to the 8 bytes present.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        spWaveSound sound;
        // ASSERT stops the whole test at the first case that parses when it should not, or the
        // reverse.
        ASSERT_EQ(spParseWave(c.file.data(), c.file.size(), sound), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(sound.data.size(), c.data_bytes);
        EXPECT_EQ(sound.format_chunk.size(), c.format_bytes);
        EXPECT_EQ(sound.data[0], 100);
    }
}

// Every file here parses. Only spWaveStreamFormat decides whether it plays, from tag, bits,
// channels, rate and block size.
TEST(WaveFile, PlaysKnownFormatsOnly)
{
    struct
    {
        const char* what;
        spWaveBytes format;
        bool plays;
        spAudioSampleFormat sample;
    } cases[] = {
        {"16-bit PCM", Pcm16(), true, spAudioSampleFormat::S16LE},
        {"8-bit PCM", spPcmFormatBody(1, 1, 8000, 8, 1), true, spAudioSampleFormat::U8},
        {"24-bit stereo", spPcmFormatBody(1, 2, 48000, 24, 6), true, spAudioSampleFormat::S24LE},
        {"float", spPcmFormatBody(3, 1, 8000, 32, 4), true, spAudioSampleFormat::FLOAT32LE},
        {"A-law", spPcmFormatBody(6, 1, 8000, 8, 1), true, spAudioSampleFormat::ALAW},
        {"mu-law", spPcmFormatBody(7, 1, 8000, 8, 1), true, spAudioSampleFormat::ULAW},
        {"extensible PCM", Extensible(1, 16), true, spAudioSampleFormat::S16LE},
        {"extensible float", Extensible(3, 32), true, spAudioSampleFormat::FLOAT32LE},
        {"extensible other", Extensible(0x55, 16), false, {}},
        {"MP3", spPcmFormatBody(0x55, 1, 8000, 0, 1), false, {}},
        {"ADPCM", spPcmFormatBody(2, 1, 8000, 4, 256), false, {}},
        {"12-bit PCM", spPcmFormatBody(1, 1, 8000, 12, 2), false, {}},
        {"block size wrong", spPcmFormatBody(1, 2, 8000, 16, 2), false, {}},
        {"no channels", spPcmFormatBody(1, 0, 8000, 16, 0), false, {}},
        {"no rate", spPcmFormatBody(1, 1, 0, 16, 2), false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each format body is wrapped with the same data chunk, so a refusal can only come from
        // the format.
        const std::vector<uint8_t> file = Wave(c.format, Data(kSamples));
        spWaveSound sound;
        ASSERT_TRUE(spParseWave(file.data(), file.size(), sound));
        spAudioFormat format;
        ASSERT_EQ(spWaveStreamFormat(sound, format), c.plays);
        if (c.plays)
        {
            EXPECT_EQ(format.sample, c.sample);
        }
    }
}

TEST(WaveFile, ShippedSoundsAreShortMonoSixteenBit)
{
    // The sounds are read from the source tree's resource directory.
    for (const char* name : {"dialtone", "remote_hold", "remote_off_hold", "lcl_ring", "startup"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(spSourceDir().utf8_str()) + "resource/" + name + ".wav",
                         std::ios::binary);
        // A missing file leaves the vector empty, and the parse assertion then fails.
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        spWaveSound sound;
        spAudioFormat format;
        ASSERT_TRUE(spParseWave(file.data(), file.size(), sound));
        ASSERT_TRUE(spWaveStreamFormat(sound, format));
        EXPECT_EQ(format.sample, spAudioSampleFormat::S16LE);
        EXPECT_EQ(format.channels, 1u);
        EXPECT_TRUE(format.rate == 8000 || format.rate == 16000);
        // Mono 16-bit means two bytes per frame, e.g. 16000 bytes at 8000 Hz is 1 second.
        const double seconds = double(sound.data.size()) / 2 / format.rate;
        EXPECT_GT(seconds, 0.3);
        EXPECT_LE(seconds, 3.0);
    }
}
