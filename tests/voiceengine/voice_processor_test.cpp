// The processing of a call's microphone on made-up signals: each stage does its work when it
// is switched on and nothing when it is off.
#include "tests/voiceengine/speech_signal.h"
#include "voiceengine/voice_processor.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace
{
enum
{
    RATE = spVoiceProcessor::SAMPLE_RATE,
    FRAME = spVoiceProcessor::FRAME_SAMPLES
};

double Rms(const std::vector<int16_t>& samples, size_t from_second, size_t to_second)
{
    double total = 0;
    for (size_t i = from_second * RATE; i < to_second * RATE; ++i)
        total += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(total / static_cast<double>((to_second - from_second) * RATE));
}

spVoiceSettings Only(bool echo_cancel, bool gain_control, bool voice_detection)
{
    spVoiceSettings settings;
    settings.echo_cancel = echo_cancel;
    settings.gain_control = gain_control;
    settings.voice_detection = voice_detection;
    return settings;
}

// Runs the microphone's samples through, frame by frame, beside what the speaker played (or
// nothing); answers for each frame whether it held voice.
std::vector<bool> ProcessAll(spVoiceProcessor& processor, std::vector<int16_t>& microphone,
                             const std::vector<int16_t>* played = nullptr)
{
    std::vector<bool> voice;
    for (size_t i = 0; i + FRAME <= microphone.size(); i += FRAME)
        voice.push_back(processor.Process(&microphone[i], played ? &(*played)[i] : nullptr));
    return voice;
}

TEST(VoiceProcessor, PassesFramesUntouchedWithEveryStageOff)
{
    spVoiceProcessor processor;
    processor.Configure(Only(true, true, true));
    processor.Configure(Only(false, false, false));
    const std::vector<int16_t> speech = spSpeechLike(2 * RATE, 600);
    std::vector<int16_t> out = speech;
    const std::vector<bool> voice = ProcessAll(processor, out);
    EXPECT_EQ(speech, out);
    EXPECT_EQ(voice.size(), static_cast<size_t>(std::count(voice.begin(), voice.end(), true)));
}

TEST(VoiceProcessor, VoiceDetectionTellsSilenceFromSpeech)
{
    spVoiceProcessor processor;
    processor.Configure(Only(false, false, true));
    std::vector<int16_t> silence(3 * RATE, 0);
    const std::vector<bool> quiet = ProcessAll(processor, silence);
    EXPECT_EQ(0, std::count(quiet.begin() + 10, quiet.end(), true));

    std::vector<int16_t> speech = spSpeechLike(3 * RATE, 8000);
    const std::vector<bool> talking = ProcessAll(processor, speech);
    // The pauses between syllables are short enough to count as speech.
    EXPECT_GE(std::count(talking.begin(), talking.end(), true),
              static_cast<long>(talking.size() * 9 / 10));
}

TEST(VoiceProcessor, GainControlRaisesAQuietVoice)
{
    std::vector<int16_t> speech = spSpeechLike(8 * RATE, 600);
    const std::vector<int16_t> original = speech;
    spVoiceProcessor processor;
    processor.Configure(Only(false, true, false));
    ProcessAll(processor, speech);
    EXPECT_GT(Rms(speech, 5, 8), 4 * Rms(original, 5, 8));
}

TEST(VoiceProcessor, EchoCancellingRemovesWhatTheSpeakerPlayedAndKeepsTheNearVoice)
{
    // The far end talks over a noisy line; the microphone hears the speaker 60 ms late, with a
    // reflection.
    std::vector<int16_t> played = spSpeechLike(10 * RATE, 8000, 1);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 3000);
    for (int16_t& sample : played)
        sample = static_cast<int16_t>(std::clamp(sample + noise(random), -32000.0, 32000.0));
    const size_t delay = 60 * RATE / 1000;
    std::vector<int16_t> microphone(played.size(), 0);
    for (size_t i = delay + 7; i < microphone.size(); ++i)
        microphone[i] = static_cast<int16_t>(0.5 * played[i - delay] + 0.2 * played[i - delay - 7]);
    const std::vector<int16_t> echo = microphone;

    spVoiceProcessor processor;
    processor.Configure(Only(true, false, false));
    ProcessAll(processor, microphone, &played);
    EXPECT_LT(Rms(microphone, 5, 10), Rms(echo, 5, 10) / 5); // 14 dB down at least

    std::vector<int16_t> near = spSpeechLike(3 * RATE, 8000, 2);
    const std::vector<int16_t> spoken = near;
    const std::vector<int16_t> nothing_played(near.size(), 0);
    ProcessAll(processor, near, &nothing_played);
    EXPECT_GT(Rms(near, 0, 3), Rms(spoken, 0, 3) / 2);
}
} // namespace
