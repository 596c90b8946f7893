// The audio layer against a private sound server with null sinks spk0/spk1 and sources mic0/mic1.
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_volume.h"
#include "platform/audio/capture_stream.h"
#include "platform/audio/playback_stream.h"
#include "platform/audio/pulse_connection.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <thread>

namespace
{
const testing::Environment* const kServerReady =
    testing::AddGlobalTestEnvironment(new spSoundServerReady);

using Dir = spAudioDirection;

spAudioServer* Server()
{
    return spAudioServer::GetInstance();
}

std::vector<std::string> Descriptions(Dir dir)
{
    std::vector<std::string> names;
    for (const spAudioDevice& device : Server()->GetDevices(dir))
        names.push_back(device.description);
    return names;
}

spAudioDevice Device(Dir dir, int number)
{
    spAudioDevice device;
    EXPECT_TRUE(Server()->GetDevice(dir, number, device)) << number;
    return device;
}

spAudioDevice Reread(Dir dir, const spAudioDevice& device)
{
    spAudioDevice fresh;
    EXPECT_TRUE(Server()->GetDeviceByIndex(dir, device.index, fresh));
    return fresh;
}

// Collects change notices from the audio thread.
class NoticeLog
{
public:
    NoticeLog()
    {
        m_id = Server()->Subscribe(
            [this](const spAudioChange& change)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_changes.push_back(change);
                m_cond.notify_all();
            });
    }
    ~NoticeLog() { Server()->Unsubscribe(m_id); }
    bool WaitFor(spAudioChange::Kind kind, Dir dir, uint32_t index)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_cond.wait_for(guard, std::chrono::seconds(10),
                               [&]
                               {
                                   for (const spAudioChange& c : m_changes)
                                       if (c.kind == kind && c.dir == dir && c.index == index)
                                           return true;
                                   return false;
                               });
    }

private:
    int m_id;
    std::mutex m_lock;
    std::condition_variable m_cond;
    std::vector<spAudioChange> m_changes;
};
} // namespace

TEST(AudioLayer, ListsSinksAndSourcesWithoutMonitorsInServerOrder)
{
    ASSERT_TRUE(Server()->IsAvailable());
    EXPECT_EQ(Descriptions(Dir::PLAYBACK), (std::vector<std::string>{"Speaker0", "Speaker1"}));
    EXPECT_EQ(Descriptions(Dir::RECORD), (std::vector<std::string>{"Mic0", "Mic1"}));
    EXPECT_EQ(Device(Dir::PLAYBACK, 1).name, "spk1");
    EXPECT_EQ(Device(Dir::RECORD, 0).name, "mic0");
    EXPECT_FALSE(Device(Dir::PLAYBACK, 0).volume.empty());

    spAudioDevice none;
    EXPECT_FALSE(Server()->GetDevice(Dir::PLAYBACK, 2, none));
    EXPECT_FALSE(Server()->GetDevice(Dir::RECORD, -2, none));
}

TEST(AudioLayer, DefaultDevicesFollowTheServer)
{
    NoticeLog notices;
    spShell("pactl set-default-sink spk1; pactl set-default-source mic1");
    EXPECT_EQ(Server()->GetDefaultDevice(Dir::PLAYBACK), 1);
    EXPECT_EQ(Server()->GetDefaultDevice(Dir::RECORD), 1);
    EXPECT_EQ(Device(Dir::PLAYBACK, -1).name, "spk1");
    EXPECT_TRUE(notices.WaitFor(spAudioChange::SERVER_CHANGED, Dir::PLAYBACK, SP_AUDIO_NO_INDEX));

    // A monitor is no recording device, so as the default it is none.
    spShell("pactl set-default-source spk0.monitor");
    EXPECT_EQ(Server()->GetDefaultDevice(Dir::RECORD), -1);
    spShell("pactl set-default-sink spk0; pactl set-default-source mic0");
    EXPECT_EQ(Server()->GetDefaultDevice(Dir::PLAYBACK), 0);
    EXPECT_EQ(Server()->GetDefaultDevice(Dir::RECORD), 0);
}

TEST(AudioLayer, VolumeRoundTripsOnTheFaderScale)
{
    const spAudioDevice spk1 = Device(Dir::PLAYBACK, 1);
    ASSERT_EQ(spk1.volume.size(), 2u);
    for (uint32_t fader : {0u, 1u, 12345u, 32768u, 65534u, SP_AUDIO_VOLUME_MAX})
    {
        SCOPED_TRACE(fader);
        ASSERT_TRUE(Server()->SetVolume(Dir::PLAYBACK, spk1.index, {fader, fader / 2}));
        EXPECT_EQ(spSinkServerVolume("spk1"),
                  (std::vector<uint32_t>{spAudioVolumeToServer(fader),
                                         spAudioVolumeToServer(fader / 2)}));
        EXPECT_EQ(Reread(Dir::PLAYBACK, spk1).volume, (std::vector<uint32_t>{fader, fader / 2}));
    }
    // One value sets every channel; the desktop's 50 % reads through the same scale.
    ASSERT_TRUE(Server()->SetVolume(Dir::PLAYBACK, spk1.index, {40000}));
    EXPECT_EQ(Reread(Dir::PLAYBACK, spk1).volume, (std::vector<uint32_t>{40000, 40000}));
    spShell("pactl set-sink-volume spk1 50%");
    const uint32_t half = spAudioVolumeFromServer(32768);
    EXPECT_EQ(Reread(Dir::PLAYBACK, spk1).volume, (std::vector<uint32_t>{half, half}));
    // Gain is cubic: the fader's half is an eighth of the amplitude.
    EXPECT_NEAR(spAudioVolumeToGain(SP_AUDIO_VOLUME_MAX / 2), 0.125, 1e-3);
    spShell("pactl set-sink-volume spk1 100%");
}

TEST(AudioLayer, MuteRoundTripsBothWays)
{
    const spAudioDevice spk1 = Device(Dir::PLAYBACK, 1);
    const spAudioDevice mic0 = Device(Dir::RECORD, 0);
    ASSERT_TRUE(Server()->SetMute(Dir::PLAYBACK, spk1.index, true));
    EXPECT_EQ(spShell("pactl get-sink-mute spk1"), "Mute: yes\n");
    EXPECT_TRUE(Reread(Dir::PLAYBACK, spk1).muted);
    ASSERT_TRUE(Server()->SetMute(Dir::PLAYBACK, spk1.index, false));
    EXPECT_FALSE(Reread(Dir::PLAYBACK, spk1).muted);

    spShell("pactl set-source-mute mic0 1");
    EXPECT_TRUE(Reread(Dir::RECORD, mic0).muted);
    ASSERT_TRUE(Server()->SetMute(Dir::RECORD, mic0.index, false));
    EXPECT_EQ(spShell("pactl get-source-mute mic0"), "Mute: no\n");
}

TEST(AudioLayer, ChangesOfDevicesAreNoticed)
{
    NoticeLog notices;
    const spAudioDevice spk1 = Device(Dir::PLAYBACK, 1);
    spShell("pactl set-sink-mute spk1 toggle; pactl set-sink-mute spk1 toggle");
    EXPECT_TRUE(notices.WaitFor(spAudioChange::CHANGED, Dir::PLAYBACK, spk1.index));

    const std::string module = spShell("pactl load-module module-null-sink sink_name=spk2 "
                                       "sink_properties=device.description=Speaker2");
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(Descriptions(Dir::PLAYBACK).size(), 3u);
    const spAudioDevice spk2 = Device(Dir::PLAYBACK, 2);
    EXPECT_TRUE(notices.WaitFor(spAudioChange::ADDED, Dir::PLAYBACK, spk2.index));
    spShell("pactl unload-module " + module);
    EXPECT_TRUE(notices.WaitFor(spAudioChange::REMOVED, Dir::PLAYBACK, spk2.index));
    EXPECT_EQ(Descriptions(Dir::PLAYBACK).size(), 2u);
}

TEST(AudioLayer, PlayedToneArrivesAtTheSinkMonitor)
{
    const unsigned rate = 16000;
    const std::vector<int16_t> tone = spMakeTone(1000, 0.5, rate, 1.5);
    spTestRecorder recorder;
    ASSERT_TRUE(recorder.Start("spk0.monitor", rate));

    size_t position = 0;
    int asks = 0; // that gave samples
    std::atomic<int> finished{0};
    spAudioPlaybackStream stream;
    // The tone is all in memory: a second queued at the server rides out a busy machine, where
    // queues of 100 and 300 ms ran dry and the recorded tone had a gap. The tone is longer than
    // the queue, so it is still asked for more than once.
    ASSERT_TRUE(stream.Open(
        0, spAudioFormat{spAudioSampleFormat::S16LE, rate, 1},
        [&](void* data, size_t bytes)
        {
            size_t n = std::min(bytes, (tone.size() - position) * 2);
            memcpy(data, tone.data() + position, n);
            position += n / 2;
            asks += n > 0;
            return n;
        },
        [&] { ++finished; }, 1000));
    EXPECT_TRUE(spPumpUntil([&] { return finished > 0; }, 10000));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(position, tone.size());
    EXPECT_GE(asks, 2);
    EXPECT_TRUE(recorder.WaitForTone(1.3));
    const spToneMeasure measure = spMeasureTone(recorder.Stop(), rate);
    stream.Close();

    EXPECT_NEAR(measure.frequency, 1000, 10)
        << "quiet inside the tone: " << measure.quiet_inside * 1000 / rate << " ms";
    EXPECT_NEAR(measure.rms, 0.5 / std::sqrt(2.0), 0.03);
    EXPECT_GT(measure.loud_samples, rate * 13 / 10);
}

TEST(AudioLayer, ResetEndsPlaybackWithOneNotice)
{
    std::atomic<int> finished{0};
    std::atomic<size_t> supplied{0};
    spAudioPlaybackStream stream;
    ASSERT_TRUE(stream.Open(
        1, spAudioFormat{spAudioSampleFormat::S16LE, 8000, 1},
        [&](void* data, size_t bytes)
        {
            memset(data, 0, bytes);
            supplied += bytes;
            return bytes;
        },
        [&] { ++finished; }));
    // An endless source: playing for a while ends nothing.
    EXPECT_TRUE(spPumpUntil([&] { return supplied >= 3200; }, 10000));
    EXPECT_EQ(finished, 0);
    stream.Reset(); // the notice comes on this thread
    stream.Reset();
    EXPECT_EQ(finished, 1);
    stream.Close();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(AudioLayer, StreamsRefuseMissingDevicesAndBadFormats)
{
    auto nothing = [](void*, size_t) { return size_t(0); };
    spAudioPlaybackStream playback;
    EXPECT_FALSE(playback.Open(2, spAudioFormat{}, nothing, [] {}));
    EXPECT_FALSE(
        playback.Open(0, spAudioFormat{spAudioSampleFormat::S16LE, 8000, 0}, nothing, [] {}));
    EXPECT_FALSE(playback.Open(0, spAudioFormat{spAudioSampleFormat::S16LE, 0, 1}, nothing, [] {}));
    EXPECT_FALSE(playback.IsOpen());

    // The recording device delivers frames (silence from a null source).
    std::atomic<size_t> bytes{0};
    spAudioCaptureStream capture;
    ASSERT_TRUE(capture.Open(-1, spAudioFormat{}, [&](const void*, size_t n) { bytes += n; }));
    spPumpUntil([&] { return bytes >= 1600; }, 10000);
    capture.Close();
    EXPECT_GE(bytes, 1600u);
    EXPECT_EQ(bytes % 2, 0u);
    EXPECT_FALSE(capture.Open(5, spAudioFormat{}, [](const void*, size_t) {}));
}

TEST(AudioLayer, ReadingScopeReadsTheServerOnceUntilAChangeOrAPause)
{
    const spAudioDevice spk1 = Device(Dir::PLAYBACK, 1);
    {
        spAudioServer::ReadingScope reading;
        EXPECT_FALSE(Reread(Dir::PLAYBACK, spk1).muted);
        // A change made elsewhere is not seen inside the scope ...
        spShell("pactl set-sink-mute spk1 1; pactl set-default-sink spk1");
        EXPECT_FALSE(Reread(Dir::PLAYBACK, spk1).muted);
        EXPECT_EQ(Server()->GetDefaultDevice(Dir::PLAYBACK), 0);
        {
            // ... but in a pause, and after it, it is.
            spAudioServer::ReadingPause fresh;
            EXPECT_TRUE(Reread(Dir::PLAYBACK, spk1).muted);
        }
        EXPECT_TRUE(Reread(Dir::PLAYBACK, spk1).muted);
        EXPECT_EQ(Server()->GetDefaultDevice(Dir::PLAYBACK), 1);
        // A change made through the layer is read back at once.
        ASSERT_TRUE(Server()->SetMute(Dir::PLAYBACK, spk1.index, false));
        EXPECT_FALSE(Reread(Dir::PLAYBACK, spk1).muted);
        spShell("pactl set-sink-mute spk1 1");
    }
    // Outside any scope every read asks the server.
    EXPECT_TRUE(Reread(Dir::PLAYBACK, spk1).muted);
    spShell("pactl set-sink-mute spk1 0; pactl set-default-sink spk0");
    EXPECT_FALSE(Reread(Dir::PLAYBACK, spk1).muted);
}

// Lets a stopped sound server go on, also when a case ends early.
struct ServerStop
{
    pid_t pid;
    ~ServerStop() { kill(pid, SIGCONT); }
};

// A sound that ended at once and is still being played out is closed: the server answers the
// play-out when it deletes the stream, after the close returned. Nothing of that answer may
// reach the stream's memory, which by then may be another object's. The server is stopped
// while the stream is closed and its memory cleared, so the answer can only come after.
TEST(AudioLayer, AStreamClosedWhilePlayingOutHearsNothingMoreOfIt)
{
    const char* pulse_pid = std::getenv("SP_PULSE_PID");
    ASSERT_NE(nullptr, pulse_pid) << "runs under the test runner's sound server";
    const spAudioFormat format{spAudioSampleFormat::S16LE, 8000, 1};
    const std::vector<int16_t> sound = spMakeTone(1000, 0.5, 8000, 2.0);
    std::atomic<bool> source_ended{false};
    alignas(spAudioPlaybackStream) unsigned char memory[sizeof(spAudioPlaybackStream)];
    auto* stream = new (memory) spAudioPlaybackStream;
    ASSERT_TRUE(stream->Open(
        1, format,
        [&, position = size_t(0)](void* data, size_t bytes) mutable
        {
            const size_t n = std::min(bytes, (sound.size() - position) * 2);
            memcpy(data, sound.data() + position, n);
            position += n / 2;
            source_ended = n == 0;
            return n;
        },
        [] {}, 3000));
    ASSERT_TRUE(spPumpUntil([&] { return source_ended.load(); }, 10000));
    {
        ServerStop stopped{std::atoi(pulse_pid)};
        ASSERT_EQ(0, kill(stopped.pid, SIGSTOP));
        stream->Close();
        stream->~spAudioPlaybackStream();
        std::memset(memory, 0, sizeof(memory));
    }
    // The server answers in order: once a new stream is ready, what it said about the old one
    // has been read.
    spAudioPlaybackStream last;
    ASSERT_TRUE(last.Open(
        0, format,
        [](void* data, size_t bytes)
        {
            memset(data, 0, bytes);
            return bytes;
        },
        [] {}));
    last.Close();
    EXPECT_TRUE(
        std::all_of(std::begin(memory), std::end(memory), [](unsigned char b) { return !b; }))
        << "the closed stream's memory was written";
}

// The kept reading follows the server by its notices, and a scope that starts from it asks
// the server nothing: it answers even while the server is stopped.
TEST(AudioLayer, KeptReadingFollowsTheNoticesAndAsksTheServerNothing)
{
    const char* pulse_pid = std::getenv("SP_PULSE_PID");
    ASSERT_NE(nullptr, pulse_pid) << "runs under the test runner's sound server";
    const spAudioDevice spk1 = Device(Dir::PLAYBACK, 1);
    const auto kept_muted = [&]
    {
        spAudioServer::ReadingScope reading(spAudioServer::FROM_KEPT_READING);
        return Reread(Dir::PLAYBACK, spk1).muted;
    };
    EXPECT_FALSE(kept_muted());
    spShell("pactl set-sink-mute spk1 1");
    EXPECT_TRUE(spPumpUntil(kept_muted, 10000));

    ServerStop stopped{std::atoi(pulse_pid)};
    ASSERT_EQ(0, kill(stopped.pid, SIGSTOP));
    {
        spAudioServer::ReadingScope reading(spAudioServer::FROM_KEPT_READING);
        EXPECT_TRUE(Reread(Dir::PLAYBACK, spk1).muted);
        EXPECT_EQ(Server()->GetDefaultDevice(Dir::PLAYBACK), 0);
    }
    kill(stopped.pid, SIGCONT);
    spShell("pactl set-sink-mute spk1 0");
    EXPECT_TRUE(spPumpUntil([&] { return !kept_muted(); }, 10000));
}

// A wait's bound counts the time the audio thread could run. Here a thread keeps the layer's lock
// past the bound while the server answers (as a busy machine holds up a process): the wait takes
// the answer that came meanwhile, and none runs to its bound. A server that never answers is
// still left after the bound (audio_stalled_server_test).
TEST(AudioLayer, AWaitMakesUpTheTimeTheProcessWasHeldUp)
{
    const char* pulse_pid = std::getenv("SP_PULSE_PID");
    ASSERT_NE(nullptr, pulse_pid) << "runs under the test runner's sound server";
    spPulseConnection* connection = spPulseConnection::GetInstance();
    const unsigned timed_out = connection->TimedOutWaits();
    // A stream's data comes along, as in a call.
    spAudioCaptureStream microphone;
    ASSERT_TRUE(microphone.OpenNamed("mic0", spAudioFormat(), [](const void*, size_t) {}));

    ServerStop stopped{std::atoi(pulse_pid)};
    ASSERT_EQ(0, kill(stopped.pid, SIGSTOP)); // the request waits for the lock to be held
    std::atomic<bool> asked{false};
    bool answered = false;
    std::thread asking(
        [&]
        {
            spPulseConnection::Lock lock;
            pa_operation* op = pa_context_get_server_info(
                connection->Context(), [](pa_context*, const pa_server_info*, void*) {}, nullptr);
            asked = true;
            answered = connection->Finish(op);
        });
    ASSERT_TRUE(spPumpUntil([&] { return asked.load(); }, 10000));
    const auto start = std::chrono::steady_clock::now();
    {
        spPulseConnection::Lock held; // taken once the asking thread waits
        kill(stopped.pid, SIGCONT);
        std::this_thread::sleep_until(
            start + std::chrono::milliseconds(SP_AUDIO_OPERATION_TIMEOUT_MS + 600));
    }
    asking.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(timed_out, connection->TimedOutWaits());
    microphone.Close();
}
