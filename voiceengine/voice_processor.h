// The processing of a call's microphone before it is encoded: echo cancelling against what the
// speaker played, automatic gain control and voice activity detection, each switched on its
// own, on 20 ms frames at 8 kHz (the G.711 path). With all three off the frames pass untouched.
// Not thread-safe: one caller (the engine thread).
#pragma once

#include <cstdint>

struct SpeexEchoState_;
struct SpeexPreprocessState_;

struct spVoiceSettings
{
    bool echo_cancel = false;
    bool gain_control = false;
    bool voice_detection = false;

    bool Any() const { return echo_cancel || gain_control || voice_detection; }
    bool operator==(const spVoiceSettings& other) const
    {
        return echo_cancel == other.echo_cancel && gain_control == other.gain_control &&
               voice_detection == other.voice_detection;
    }
    bool operator!=(const spVoiceSettings& other) const { return !(*this == other); }
};

class spVoiceProcessor
{
public:
    enum
    {
        SAMPLE_RATE = 8000,
        FRAME_SAMPLES = 160,
        ECHO_TAIL_SAMPLES = 2048 // 256 ms: the speaker's and the microphone's buffers and the room
    };

    spVoiceProcessor() = default;
    ~spVoiceProcessor();
    spVoiceProcessor(const spVoiceProcessor&) = delete;
    spVoiceProcessor& operator=(const spVoiceProcessor&) = delete;

    // Switches the stages; a stage switched on starts afresh.
    void Configure(const spVoiceSettings& settings);
    const spVoiceSettings& Settings() const { return m_settings; }

    // Processes one captured frame in place. `played` is the frame the speaker was given about
    // when this one was captured (earlier rather than later), or null. Answers false when voice
    // detection is on and finds no voice in the frame.
    bool Process(int16_t* frame, const int16_t* played);

private:
    void Release();
    bool IsVoice();

    spVoiceSettings m_settings;
    int32_t m_voice_start = 0;    // percent of speech probability where voice starts
    int32_t m_voice_continue = 0; // and below which it ends
    bool m_was_voice = false;
    SpeexEchoState_* m_echo = nullptr;
    SpeexPreprocessState_* m_preprocess = nullptr;
};
