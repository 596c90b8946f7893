// Benchmark of a call's media through the engine on loopback, against sipp echoing the RTP:
//  - the CPU time of the engine's own threads (those started by the engine; the driver's thread
//    only sleeps meanwhile) while a G.711 call runs, as a share of one core, with the share of
//    each thread; the engine's log is off unless --log is given, as it is in the program unless
//    the user switches logging on;
//  - the mouth-to-ear delay: a tone burst played into the microphone comes back through the
//    call and is heard on the speaker.
// The sound server is set up by tools/media-benchmark.sh: a stereo null sink "bench_air" whose
// left channel is the engine's microphone (the remapped source "bench_mic") and whose right
// channel is the engine's speaker (the remapped sink "bench_ear"). Recording the sink's monitor
// gives both ends of the path in one stream, on one clock.
//   voiceengine_media_benchmark [--seconds N] [--bursts N] [--processing] [--log]
#include "platform/audio/capture_stream.h"
#include "platform/audio/playback_stream.h"
#include "tests/voiceengine/audio_device.h"
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "tests/voiceengine/speech_signal.h"
#include "tests/voiceengine/thread_times.h"
#include "voiceengine/engine_parameters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

enum
{
    RATE = 8000,
    WAIT_MS = 8000,
    BURST_PERIOD_MS = 700,
    BURST_MS = 60,
    BURST_HZ = 1000,
    BURST_LEVEL = 10000,
    ONSET_LEVEL = 2500 // well above G.711's noise, well below the burst
};

const char* const AIR_SINK = "bench_air";
const char* const MIC_SOURCE = "bench_mic";
const char* const EAR_SINK = "bench_ear";

struct Options
{
    int seconds = 60;
    int bursts = 20;
    bool processing = false;
    bool log = false;
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            options.seconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--bursts" && i + 1 < argc)
            options.bursts = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--processing")
            options.processing = true;
        else if (arg == "--log")
            options.log = true;
    }
    return options;
}

// ---------------------------------------------------------------------------------------------
// CPU time

// Something to say into the microphone while the CPU time is measured, on the left channel
// of a stereo file.
std::string WriteSpeechFile(int seconds)
{
    const std::string path = spScratch() + "speech.raw";
    const std::vector<int16_t> speech = spSpeechLike(static_cast<size_t>(seconds) * RATE, 8000);
    std::vector<int16_t> stereo(speech.size() * 2, 0);
    for (size_t i = 0; i < speech.size(); ++i)
        stereo[2 * i] = speech[i];
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stereo.data()),
               static_cast<std::streamsize>(stereo.size() * 2));
    return path;
}

// before_engine: the threads that ran before the engine started; the rest are the engine's.
void MeasureCpu(const Options& options, const std::map<int, spThreadTime>& before_engine)
{
    spPeerProcess speaker;
    const std::string speech = WriteSpeechFile(options.seconds + 10);
    if (!speaker.Start({"pacat", "--playback", "--device", AIR_SINK, "--raw", "--rate=8000",
                        "--channels=2", "--format=s16le", speech},
                       spScratch() + "pacat.log", spScratch()))
        std::printf("(the microphone gets no speech: pacat did not start)\n");
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const std::map<int, spThreadTime> before = spThreadTimes();
    const double process_before = spProcessSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double process = spProcessSeconds() - process_before;
    const std::map<int, spThreadTime> after = spThreadTimes();
    speaker.Stop();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the call plays out what it holds

    double engine = 0;
    for (const auto& [tid, time] : after)
    {
        const auto old = before.find(tid);
        const double used = time.seconds - (old == before.end() ? 0 : old->second.seconds);
        const bool engines = before_engine.find(tid) == before_engine.end();
        if (engines)
            engine += used;
        std::printf("  thread %-7d %-16s %.3f %%%s\n", tid, time.name.c_str(), 100 * used / wall,
                    engines ? "" : " (the driver's)");
    }
    std::printf("CPU of the engine's threads during %.1f s of the call, engine log %s: %.3f %% of "
                "one core (per-thread times in clock ticks of %ld Hz; the whole process %.3f %%)\n",
                wall, options.log ? "on" : "off", 100 * engine / wall, sysconf(_SC_CLK_TCK),
                100 * process / wall);
}

// ---------------------------------------------------------------------------------------------
// Mouth-to-ear delay

// Plays short tone bursts into the left channel and records both channels of the sink.
class DelayProbe
{
public:
    bool Start()
    {
        spAudioFormat format;
        format.rate = RATE;
        format.channels = 2;
        const bool recording = m_recorder.OpenNamed(
            std::string(AIR_SINK) + ".monitor", format,
            [this](const void* data, size_t bytes)
            {
                // runs on: the sound server's thread
                std::lock_guard<std::mutex> lock(m_mutex);
                const int16_t* p = static_cast<const int16_t*>(data);
                m_recorded.insert(m_recorded.end(), p, p + bytes / 2);
            },
            10);
        const bool playing = m_player.OpenNamed(
            AIR_SINK, format,
            [this](void* data, size_t bytes)
            {
                // runs on: the sound server's thread
                int16_t* p = static_cast<int16_t*>(data);
                for (size_t i = 0; i < bytes / 4; ++i, ++m_played)
                {
                    const size_t at = m_played % (BURST_PERIOD_MS * RATE / 1000);
                    const bool on = at < BURST_MS * RATE / 1000;
                    p[2 * i] = on ? static_cast<int16_t>(BURST_LEVEL *
                                                         std::sin(2 * M_PI * BURST_HZ * at / RATE))
                                  : 0;
                    p[2 * i + 1] = 0;
                }
                return bytes / 4 * 4;
            },
            nullptr, 20);
        return recording && playing;
    }
    void Stop()
    {
        m_player.Close();
        m_recorder.Close();
    }
    std::vector<int16_t> Recorded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_recorded;
    }

private:
    spAudioCaptureStream m_recorder;
    spAudioPlaybackStream m_player;
    size_t m_played = 0; // only the player's callback touches it
    std::mutex m_mutex;  // guards m_recorded
    std::vector<int16_t> m_recorded;
};

// The first sample at or after `from` in one channel of interleaved stereo whose magnitude
// reaches the onset level; `to` when there is none before it.
size_t Onset(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (std::abs(stereo[2 * i + static_cast<size_t>(channel)]) >= ONSET_LEVEL)
            return i;
    return to;
}

void MeasureDelay(const Options& options)
{
    DelayProbe probe;
    if (!probe.Start())
    {
        std::printf("delay: the probe streams did not open\n");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(BURST_PERIOD_MS * options.bursts + 500));
    probe.Stop();
    const std::vector<int16_t> stereo = probe.Recorded();
    const size_t frames = stereo.size() / 2;
    const size_t period = BURST_PERIOD_MS * RATE / 1000;

    std::vector<double> delays;
    int missed = 0;
    for (size_t at = Onset(stereo, 0, 0, frames); at < frames;)
    {
        const size_t limit = std::min(frames, at + period);
        const size_t heard = Onset(stereo, 1, at, limit);
        // A burst is timed only when the speaker was quiet just before it.
        const size_t before = at > period / 4 ? at - period / 4 : 0;
        const bool quiet_before = Onset(stereo, 1, before, at) == at;
        if (heard < limit && quiet_before)
            delays.push_back(1000.0 * static_cast<double>(heard - at) / RATE);
        else if (limit < frames && quiet_before)
            ++missed;
        // The next burst starts a period later; skip this one's own cycles.
        at = Onset(stereo, 0, std::min(frames, at + period / 2), frames);
    }
    if (delays.empty())
    {
        std::printf("delay: no burst came back (%d sent)\n", missed);
        return;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("mouth-to-ear delay: median %.1f ms, best %.1f ms, worst %.1f ms "
                "(%zu bursts timed, %d did not come back)\n",
                delays[delays.size() / 2], delays.front(), delays.back(), delays.size(), missed);
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    const int mic = spAudioDeviceNumber(spAudioDirection::RECORD, MIC_SOURCE);
    const int ear = spAudioDeviceNumber(spAudioDirection::PLAYBACK, EAR_SINK);
    if (mic < 0 || ear < 0)
    {
        std::printf("the sound server lacks %s or %s (run tools/media-benchmark.sh)\n", MIC_SOURCE,
                    EAR_SINK);
        return 1;
    }
    // sipp echoes the media; it stays for the whole call.
    spSippPeer peer("echo_callee", {});
    const int bound_s = options.seconds + options.bursts + 60;
    if (!peer.Start(1, {"-rtp_echo", "-timeout", std::to_string(bound_s)}))
    {
        std::printf("sipp did not start\n");
        return 1;
    }
    const std::map<int, spThreadTime> before_engine = spThreadTimes();
    spEngineDriver engine;
    engine.SetText(ENGINE_PARAM_LOG_FILE, spScratch() + "engine.log");
    const char log = options.log ? 1 : 0;
    engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &log, 1);
    if (engine.Init() != QVE_SUCCESS)
    {
        std::printf("the engine did not start\n");
        return 1;
    }
    // As the program sends them after start-up.
    const int processing = options.processing ? 1 : 0;
    if (processing)
        engine.SetInt(ENGINE_PARAM_EC_COMPANION, 0);
    engine.SetInt(ENGINE_PARAM_AEC_MODE, processing ? 2 : 0);
    engine.SetInt(ENGINE_PARAM_AGC, processing);
    engine.SetInt(ENGINE_PARAM_VAD, processing);
    reinterpret_cast<QVE_SetSoundDevicesFn>(engine.Entry(QVE_ORD_SET_SOUND_DEVICES))(mic, ear);
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int call = engine.Call("15550100", "bench", "pw");
    if (!engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS))
    {
        std::printf("the call did not connect:\n%s\n", peer.Log().c_str());
        return 1;
    }
    std::printf("G.711 call on loopback, echoed by sipp; echo cancelling, gain control and "
                "voice detection %s\n",
                options.processing ? "on" : "off");
    MeasureCpu(options, before_engine);
    MeasureDelay(options);

    engine.Hangup(call);
    engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS);
    engine.Terminate();
    if (peer.Wait(WAIT_MS) != 0)
        std::printf("sipp's scenario did not pass:\n%s\n", peer.Log().c_str());
    return 0;
}
