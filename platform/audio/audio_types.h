// The plain records of the audio layer: devices, ports, change notices and stream formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Playback devices are the server's sinks; recording devices its sources other than monitors.
enum class spAudioDirection
{
    PLAYBACK,
    RECORD,
};

// The server's own index of a device or port that does not exist.
constexpr uint32_t SP_AUDIO_NO_INDEX = 0xFFFFFFFFu;

struct spAudioPort
{
    std::string name;        // the server's name, e.g. "analog-input-mic"
    std::string description; // the human-readable name, e.g. "Microphone"
    bool is_microphone;      // the port takes a microphone
};

struct spAudioDevice
{
    uint32_t index = SP_AUDIO_NO_INDEX; // the server's index: stable while the device exists
    std::string name;                   // the server's name, e.g. "alsa_output.pci-0000_00_1b.0"
    std::string description;            // the name users see and the program saves
    std::vector<uint32_t> volume;       // one value per channel on the fader scale (audio_volume.h)
    bool muted = false;
    std::vector<spAudioPort> ports;
    int active_port = -1; // position in ports, -1 without ports
};

// What a change notice is about.
struct spAudioChange
{
    enum Kind
    {
        ADDED,
        CHANGED,
        REMOVED,
        SERVER_CHANGED, // the server's defaults or settings; dir and index mean nothing
    };
    Kind kind;
    spAudioDirection dir;
    uint32_t index; // the device's server index; monitors of sinks are reported too
};

enum class spAudioSampleFormat
{
    U8,
    S16LE,
    S24LE,
    S32LE,
    FLOAT32LE,
    ALAW,
    ULAW,
};

struct spAudioFormat
{
    spAudioSampleFormat sample = spAudioSampleFormat::S16LE;
    unsigned rate = 8000;
    unsigned channels = 1;
};

// Bytes of one sample of one channel.
inline size_t spAudioSampleBytes(spAudioSampleFormat sample)
{
    switch (sample)
    {
    case spAudioSampleFormat::U8:
    case spAudioSampleFormat::ALAW:
    case spAudioSampleFormat::ULAW:
        return 1;
    case spAudioSampleFormat::S16LE:
        return 2;
    case spAudioSampleFormat::S24LE:
        return 3;
    case spAudioSampleFormat::S32LE:
    case spAudioSampleFormat::FLOAT32LE:
        return 4;
    }
    return 1;
}

// Bytes of one frame: one sample of every channel.
inline size_t spAudioFrameBytes(const spAudioFormat& format)
{
    return spAudioSampleBytes(format.sample) * format.channels;
}
