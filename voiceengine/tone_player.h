// The local key tone: a key's two DTMF frequencies played briefly on the speaker, in or out
// of a call, through the shared audio layer.
// runs on: engine thread, except the stream's callback, which only reads the tone.
#pragma once

#include "platform/audio/playback_stream.h"
#include "voiceengine/re_include.h"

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

    spTonePlayer();
    ~spTonePlayer();
    spTonePlayer(const spTonePlayer&) = delete;
    spTonePlayer& operator=(const spTonePlayer&) = delete;

    // Plays the key's tone on the device (-1: the server's default), cutting a tone still
    // playing; false for a character that is not a key or when there is no sound.
    bool Play(int key, int wave_out);

private:
    // Closes the stream once its tone has played out: an open stream, even a silent one, keeps
    // the sound server mixing it and the sound card awake.
    static void OnRelease(void* arg);

    spAudioPlaybackStream m_stream;
    std::vector<int16_t> m_tone; // unchanged while the stream is open
    std::atomic<size_t> m_played{0};
    std::atomic<bool> m_over{false}; // the stream has played out (set on the sound server's thread)
    struct tmr m_release;
};
