// The local key tone: a key's two DTMF frequencies played briefly on the speaker, in or out
// of a call, through the shared audio layer.
// runs on: engine thread, except the stream's callback, which only reads the tone.
#pragma once

#include "platform/audio/playback_stream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class spTonePlayer
{
public:
    enum
    {
        TONE_MS = 150
    };

    ~spTonePlayer();

    // Plays the key's tone on the device (-1: the server's default), cutting a tone still
    // playing; false for a character that is not a key or when there is no sound.
    bool Play(int key, int wave_out);

private:
    spAudioPlaybackStream m_stream;
    std::vector<int16_t> m_tone; // unchanged while the stream is open
    std::atomic<size_t> m_played{0};
};
