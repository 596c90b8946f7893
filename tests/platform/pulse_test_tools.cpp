// Shell, tone and recording helpers of the sound server tests.
#include "tests/platform/pulse_test_tools.h"

#include "platform/audio/audio_server.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

// Polls every 100 ms. Once 30 s have passed without the server reporting available, the assertion
// ends SetUp with a failure.
void spSoundServerReady::SetUp()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!spAudioServer::GetInstance()->IsAvailable())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "the sound server did not answer this process within 30 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Runs the command through popen and returns everything it wrote to standard output. The exit
// status is ignored, and a failed popen gives "".
std::string spShell(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// Keeps whatever load-module printed, the new module's index, so the destructor can hand it back
// to unload-module.
spTestSink::spTestSink(const std::string& arguments)
    : m_module(spShell("pactl load-module module-null-sink " + arguments))
{
}

spTestSink::~spTestSink()
{
    spShell("pactl unload-module " + m_module);
}

std::vector<uint32_t> spSinkServerVolume(const std::string& sink)
{
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: ..."
    std::istringstream in(spShell("pactl get-sink-volume " + sink));
    // Every word that follows a word ending in ':', other than "Volume:", is taken as one
    // channel's raw volume, in printed order. For example, "front-left: 32768" gives 32768.
    std::vector<uint32_t> volumes;
    std::string word, previous;
    while (in >> word)
    {
        if (!previous.empty() && previous.back() == ':' && previous != "Volume:" &&
            previous != "balance")
            volumes.push_back(static_cast<uint32_t>(std::stoul(word)));
        previous = word;
    }
    return volumes;
}

// Builds rate × seconds samples, with amplitude as a fraction of full scale. At amplitude 0.5 the
// peaks are lround(16383.5) = 16384.
std::vector<int16_t> spMakeTone(double frequency, double amplitude, unsigned rate, double seconds)
{
    std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / rate)));
    return samples;
}

spToneMeasure spMeasureTone(const std::vector<int16_t>& samples, unsigned rate)
{
    // The loud part: blocks of 10 ms whose RMS is above 1/10 of the loudest block; the first
    // and last loud blocks are left out (fade and resampler edges).
    const size_t block = rate / 100;
    std::vector<double> block_rms;
    for (size_t start = 0; start + block <= samples.size(); start += block)
    {
        double sum = 0;
        for (size_t i = start; i < start + block; ++i)
            sum += double(samples[i]) * samples[i];
        block_rms.push_back(std::sqrt(sum / block));
    }
    double loudest = 0;
    for (double rms : block_rms)
        loudest = std::max(loudest, rms);
    // first starts past the last index, so when no block is loud the check below fails and an
    // empty measure is returned.
    size_t first = block_rms.size(), last = 0;
    for (size_t b = 0; b < block_rms.size(); ++b)
        if (loudest > 0 && block_rms[b] > loudest / 10)
        {
            first = std::min(first, b);
            last = b;
        }
    spToneMeasure measure;
    // At least one block must lie between the first and last loud blocks; otherwise the default
    // measure is returned.
    if (first + 2 > last)
        return measure;
    const size_t begin = (first + 1) * block, end = last * block;
    double sum = 0;
    size_t crossings = 0;
    for (size_t i = begin; i < end; ++i)
    {
        sum += double(samples[i]) * samples[i];
        // A crossing is a sign change between neighbouring samples, with zero counted as
        // non-negative.
        if (i > begin && (samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    }
    // Counts the samples of inner blocks that fell below the threshold, i.e. gaps inside the tone.
    for (size_t b = first + 1; b < last; ++b)
        if (block_rms[b] <= loudest / 10)
            measure.quiet_inside += block;
    measure.loud_samples = end - begin;
    // Includes any trailing partial block.
    measure.quiet_after = samples.size() - (last + 1) * block;
    measure.rms = std::sqrt(sum / measure.loud_samples) / 32767.0;
    // A sine crosses zero twice per period. For example, 2000 crossings over 48000 samples at
    // 48000 Hz give 1000 Hz.
    measure.frequency = crossings / 2.0 / (double(measure.loud_samples) / rate);
    return measure;
}

// Captures mono signed 16-bit little-endian audio at the given rate. Each delivery is appended as
// bytes/2 samples under m_lock, with an odd trailing byte dropped, and wakes any waiter.
bool spTestRecorder::Start(const std::string& source, unsigned rate)
{
    m_rate = rate;
    spAudioFormat format{spAudioSampleFormat::S16LE, rate, 1};
    return m_stream.OpenNamed(source, format,
                              [this](const void* data, size_t bytes)
                              {
                                  std::lock_guard<std::mutex> guard(m_lock);
                                  size_t old = m_samples.size();
                                  m_samples.resize(old + bytes / 2);
                                  memcpy(m_samples.data() + old, data, bytes / 2 * 2);
                                  m_arrived.notify_all();
                              });
}

// Re-measures the whole buffer on each wake. It returns true once there are at least min_seconds
// of loud samples followed by at least 100 ms of quiet, and false when the timeout passes first.
bool spTestRecorder::WaitForTone(double min_seconds, int timeout_ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                              [&]
                              {
                                  const spToneMeasure m = spMeasureTone(m_samples, m_rate);
                                  return m.loud_samples >= min_seconds * m_rate &&
                                         m.quiet_after >= m_rate / 10;
                              });
}

spToneMeasure spTestRecorder::Measure()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return spMeasureTone(m_samples, m_rate);
}

// The stream is closed before the lock is taken and the samples are moved out, so no delivery
// appends to the buffer once it has been handed away.
std::vector<int16_t> spTestRecorder::Stop()
{
    m_stream.Close();
    std::lock_guard<std::mutex> guard(m_lock);
    return std::move(m_samples);
}
