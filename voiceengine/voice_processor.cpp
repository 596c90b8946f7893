// A call's microphone through the echo canceller and the preprocessor of speexdsp.
#include "voiceengine/voice_processor.h"

#include <algorithm>
#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

spVoiceProcessor::~spVoiceProcessor()
{
    Release();
}

void spVoiceProcessor::Release()
{
    if (m_preprocess)
        speex_preprocess_state_destroy(m_preprocess);
    if (m_echo)
        speex_echo_state_destroy(m_echo);
    m_preprocess = nullptr;
    m_echo = nullptr;
}

void spVoiceProcessor::Configure(const spVoiceSettings& settings)
{
    if (settings == m_settings)
        return;
    Release();
    m_settings = settings;
    if (!settings.Any())
        return;
    if (settings.echo_cancel)
    {
        m_echo = speex_echo_state_init(FRAME_SAMPLES, ECHO_TAIL_SAMPLES);
        int rate = SAMPLE_RATE;
        speex_echo_ctl(m_echo, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    }
    m_preprocess = speex_preprocess_state_init(FRAME_SAMPLES, SAMPLE_RATE);
    // The suppressor takes out the echo the canceller leaves behind; noise suppression on its
    // own is not asked for, so it runs only with the canceller.
    int denoise = settings.echo_cancel ? 1 : 0;
    int agc = settings.gain_control ? 1 : 0;
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_DENOISE, &denoise);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_AGC, &agc);
    // Voice detection reads the speech probability the preprocessor works out for every frame,
    // with the preprocessor's own thresholds; switching its detection on would only print a
    // warning on stderr for each call.
    m_was_voice = false;
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_GET_PROB_START, &m_voice_start);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_GET_PROB_CONTINUE, &m_voice_continue);
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, m_echo);
}

bool spVoiceProcessor::Process(int16_t* frame, const int16_t* played)
{
    if (!m_preprocess)
        return true;
    if (m_echo)
    {
        static const int16_t silence[FRAME_SAMPLES] = {};
        int16_t cleaned[FRAME_SAMPLES];
        speex_echo_cancellation(m_echo, frame, played ? played : silence, cleaned);
        std::copy(cleaned, cleaned + FRAME_SAMPLES, frame);
    }
    speex_preprocess_run(m_preprocess, frame);
    return !m_settings.voice_detection || IsVoice();
}

// Voice starts above the start threshold and goes on while above the lower continue threshold.
bool spVoiceProcessor::IsVoice()
{
    int32_t probability = 0; // percent
    speex_preprocess_ctl(m_preprocess, SPEEX_PREPROCESS_GET_PROB, &probability);
    m_was_voice = probability > (m_was_voice ? m_voice_continue : m_voice_start);
    return m_was_voice;
}
