// Tools of the tests that run against a private sound server: shell, tones and their measures.
#pragma once

#include "platform/audio/capture_stream.h"

#include <condition_variable>
#include <cstdint>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

// Before the first case of a test program run against the runner's sound server: waits, at
// most 30 s, until this process's audio layer has connected to the server. The layer's own
// bounds (a connect answered within 2 s, then no new try for 3 s) stay as the program has them;
// a busy machine may take longer for the first connection of a new process, and the cases,
// which check those bounds' effects, start their clocks only once it is made. Registered by
// a test program with testing::AddGlobalTestEnvironment(new spSoundServerReady).
class spSoundServerReady : public testing::Environment
{
public:
    void SetUp() override;
};

// Runs a shell command and answers what it wrote to standard output.
std::string spShell(const std::string& command);

// A null sink loaded while the object lives (arguments of module-null-sink).
class spTestSink
{
public:
    explicit spTestSink(const std::string& arguments);
    ~spTestSink();
    spTestSink(const spTestSink&) = delete;
    spTestSink& operator=(const spTestSink&) = delete;

private:
    std::string m_module;
};

// The raw server volumes of a sink ("pactl get-sink-volume"), one per channel.
std::vector<uint32_t> spSinkServerVolume(const std::string& sink);

// A sine tone of 16-bit mono samples; amplitude 0..1 of full scale.
std::vector<int16_t> spMakeTone(double frequency, double amplitude, unsigned rate, double seconds);

// Frequency (from zero crossings) and RMS level (of full scale) of the loud part of a recording.
struct spToneMeasure
{
    double frequency = 0;
    double rms = 0;
    size_t loud_samples = 0;
    size_t quiet_after = 0;  // samples after the loud part
    size_t quiet_inside = 0; // samples of 10 ms blocks inside the loud part that are quiet: a gap
};
spToneMeasure spMeasureTone(const std::vector<int16_t>& samples, unsigned rate);

// Records 16-bit mono samples from a source (e.g. "spk0.monitor") while it lives.
class spTestRecorder
{
public:
    bool Start(const std::string& source, unsigned rate);
    std::vector<int16_t> Stop();
    // Waits up to timeout_ms until what has arrived holds a whole tone: a loud part of at
    // least min_seconds and 100 ms after it. A monitor delivers late on a busy machine.
    bool WaitForTone(double min_seconds, int timeout_ms = 10000);
    // What has arrived so far, measured.
    spToneMeasure Measure();

private:
    spAudioCaptureStream m_stream;
    unsigned m_rate = 0;
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<int16_t> m_samples;
};
