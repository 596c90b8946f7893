// The speech-like test signal.
#include "tests/voiceengine/speech_signal.h"

#include <cmath>

std::vector<int16_t> spSpeechLike(size_t count, double level, int seed)
{
    const double rate = 8000;
    const double pitch = 130 + 40 * seed;
    std::vector<int16_t> samples(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Each seed step also shifts time by 0.11 s, so two talkers' syllables start at different
        // moments.
        const double t = static_cast<double>(i) / rate + 0.11 * seed;
        const double syllable = std::fmod(t, 0.35);
        // A half-sine rises and falls over the first 200 ms of every 350 ms, then 150 ms of
        // silence.
        const double envelope = syllable < 0.2 ? std::sin(M_PI * syllable / 0.2) : 0.0;
        // Summing the phase keeps the waveform continuous while the pitch wobbles ±30 Hz.
        phase += 2 * M_PI * (pitch + 30 * std::sin(2 * M_PI * 0.7 * t)) / rate;
        double voiced = 0;
        for (int k = 1; k <= 12; ++k)
            voiced += std::sin(k * phase) / k;
        // The harmonics add up to about twice the fundamental's peak.
        samples[i] = static_cast<int16_t>(level / 2 * envelope * voiced);
    }
    return samples;
}
