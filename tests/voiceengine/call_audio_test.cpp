// A call's sound through the engine on a private sound server with null devices: G.711 in both
// directions, media from another source left unheard, RFC 4733 key events, the call's playback
// level, the local key tone, the choice of devices, the pauses of voice detection, the far end's
// media before its answer, a sound server that restarts mid-call and a microphone that stops
// delivering. The far end's media is the test's own RTP socket.
#include "platform/audio/capture_stream.h"
#include "tests/platform/pulse_test_tools.h"
#include "tests/support/test_support.h"
#include "tests/voiceengine/audio_device.h"
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/raw_sip_peer.h"
#include "tests/voiceengine/rtp_peer.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <dlfcn.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <set>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
const testing::Environment* const kServerReady =
    testing::AddGlobalTestEnvironment(new spSoundServerReady);

enum
{
    WAIT_MS = 8000,
    RATE = 8000
};

// The power of one frequency in the samples (Goertzel), relative to the whole signal's.
double Share(const std::vector<int16_t>& samples, double hz)
{
    if (samples.empty())
        return 0;
    const double k = 2 * std::cos(2 * M_PI * hz / RATE);
    double s1 = 0, s2 = 0, total = 0;
    for (int16_t sample : samples)
    {
        const double s = sample + k * s1 - s2;
        s2 = s1;
        s1 = s;
        total += static_cast<double>(sample) * sample;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return total > 0 ? 2 * power / (samples.size() * total) : 0;
}

double Rms(const std::vector<int16_t>& samples)
{
    double total = 0;
    for (int16_t sample : samples)
        total += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(total / samples.size());
}

// What a sink plays, from its monitor, recorded all along: a monitor may take a while to
// deliver its first samples, so the test starts it first and cuts windows out of it.
class SinkRecorder
{
public:
    using Check = std::function<bool(const std::vector<int16_t>&)>;

    explicit SinkRecorder(const std::string& sink)
    {
        spAudioFormat format;
        format.rate = RATE;
        m_open = m_stream.OpenNamed(sink + ".monitor", format,
                                    [this](const void* data, size_t bytes)
                                    {
                                        std::lock_guard<std::mutex> lock(m_mutex);
                                        const int16_t* p = static_cast<const int16_t*>(data);
                                        m_samples.insert(m_samples.end(), p, p + bytes / 2);
                                        m_arrived.notify_all();
                                    });
    }
    ~SinkRecorder() { m_stream.Close(); }
    // True once the monitor delivers.
    bool WaitForSamples(int timeout_ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_open && m_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                            [this] { return !m_samples.empty(); });
    }
    size_t Mark()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples.size();
    }
    // Waits up to timeout_ms for a window of `ms` milliseconds after `mark` to pass the check;
    // answers that window, or the last one heard when none passed. Every window ending on a
    // 20 ms step of what arrived is checked, so that a late delivery of much sound at once
    // does not carry a short sound past the newest window unchecked.
    std::vector<int16_t> WaitForWindow(size_t mark, int ms, const Check& check,
                                       int timeout_ms = WAIT_MS)
    {
        const size_t length = static_cast<size_t>(ms) * RATE / 1000;
        const size_t step = RATE / 50;
        size_t end = mark + length; // the end of the next window to check
        std::vector<int16_t> window;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(
            lock, std::chrono::milliseconds(timeout_ms),
            [&]
            {
                for (; end <= m_samples.size(); end += step)
                {
                    window.assign(m_samples.begin() + static_cast<long>(end - length),
                                  m_samples.begin() + static_cast<long>(end));
                    if (check(window))
                        return true;
                }
                if (m_samples.size() >= mark + length)
                    window.assign(m_samples.end() - static_cast<long>(length), m_samples.end());
                return false;
            });
        return window;
    }

    std::vector<int16_t> Since(size_t mark)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<int16_t>(m_samples.begin() + static_cast<long>(mark), m_samples.end());
    }

private:
    spAudioCaptureStream m_stream;
    bool m_open = false;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<int16_t> m_samples;
};

bool HearsTone(const std::vector<int16_t>& window)
{
    return Share(window, 1000) > 0.5;
}

// Waits, at most 30 s, until the started engine takes the playback device `speaker`: its own
// audio layer has then connected to the sound server. The layer keeps its bounds; a busy machine
// may take longer for a process's first connection, and the cases, which check a call's sound,
// place their call only once it is made.
bool EngineTakesSpeaker(spEngineDriver& engine, int speaker)
{
    auto set_devices =
        reinterpret_cast<QVE_SetSoundDevicesFn>(engine.Entry(QVE_ORD_SET_SOUND_DEVICES));
    return engine.WaitFor([&] { return set_devices(-1, speaker) == QVE_SUCCESS; }, 30000);
}

// Starts the engine with its log in `log` and its sound to the playback device `speaker`.
void StartEngine(spEngineDriver& engine, const std::string& log, int speaker)
{
    engine.SetText(ENGINE_PARAM_LOG_FILE, log);
    const char on = 1;
    engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    ASSERT_TRUE(EngineTakesSpeaker(engine, speaker));
}

// Waits up to WAIT_MS until the sink named `sink` plays exactly `count` streams.
bool WaitForStreams(const std::string& sink, int count)
{
    const std::string command =
        "pactl list sink-inputs short | awk -v s=\"$(pactl list sinks short | awk '$2 == \"" +
        sink + "\" { print $1 }')\" '$2 == s' | wc -l";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (spShell(command) != std::to_string(count) + "\n")
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Waits up to WAIT_MS for the far end to have received the end of a key's telephone events
// (RFC 4733: the end packet goes three times).
bool WaitForKeyEnd(spRtpPeer& media)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    do
    {
        const std::vector<RtpPacket> packets = media.Packets();
        if (std::count_if(packets.begin(), packets.end(),
                          [](const RtpPacket& packet) {
                              return packet.pt == 101 && packet.payload.size() >= 2 &&
                                     (packet.payload[1] & 0x80);
                          }) >= 3)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

class CallAudio : public ::testing::TestWithParam<int>
{
};

// Places where an audio frame's time stamp does not follow the last one's. A jump back in time,
// or one that starts no marked talk spurt, counts as many as there are frames: never allowed.
size_t TimeStampJumps(const std::vector<RtpPacket>& audio)
{
    size_t jumps = 0;
    for (size_t i = 1; i < audio.size(); ++i)
    {
        const uint16_t frames = static_cast<uint16_t>(audio[i].seq - audio[i - 1].seq);
        const uint32_t expected = audio[i - 1].ts + 160u * frames;
        if (audio[i].ts == expected)
            continue;
        const bool later = static_cast<int32_t>(audio[i].ts - expected) > 0;
        jumps += later && audio[i].marker ? 1 : audio.size();
    }
    return jumps;
}

// How often the engine's log says the microphone stalled and its clock took over.
size_t MicrophoneStalls(const std::string& log)
{
    const std::string text = spReadFile(log);
    size_t stalls = 0;
    for (size_t at = text.find("microphone silent for"); at != std::string::npos;
         at = text.find("microphone silent for", at + 1))
        ++stalls;
    return stalls;
}

TEST_P(CallAudio, CarriesSoundKeysLevelAndDevices)
{
    const int pt = GetParam();
    const int spk0 = spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk0");
    const int spk1 = spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk1");
    const int mic1 = spAudioDeviceNumber(spAudioDirection::RECORD, "mic1");
    ASSERT_GE(spk0, 0);
    ASSERT_GE(spk1, 0);
    ASSERT_GE(mic1, 0);

    SinkRecorder speaker0("spk0"), speaker1("spk1");
    ASSERT_TRUE(speaker0.WaitForSamples(5000));
    ASSERT_TRUE(speaker1.WaitForSamples(5000));
    spRtpPeer media(pt);
    // Someone who guessed the port talks into the call from elsewhere all along.
    media.StartIntruder(1500);
    spSippPeer peer("media_callee",
                    {{"RTP_PORT", std::to_string(media.Port())}, {"PT", std::to_string(pt)}});
    ASSERT_TRUE(peer.Start());
    spEngineDriver engine;
    ASSERT_NO_FATAL_FAILURE(StartEngine(engine, spScratch() + "engine.log", spk0));
    auto set_devices =
        reinterpret_cast<QVE_SetSoundDevicesFn>(engine.Entry(QVE_ORD_SET_SOUND_DEVICES));
    EXPECT_EQ(QVE_FAILED, set_devices(-1, 99)); // no such device: the choice stays
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int call = engine.Call("15550100", "bob", "pw");
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));

    // The far end's tone reaches the chosen speaker, while the intruder talks unheard.
    const std::vector<int16_t> heard = speaker0.WaitForWindow(
        speaker0.Mark(), 600,
        [&](const auto& window) { return HearsTone(window) && media.IntruderPackets() > 20; });
    EXPECT_GT(Share(heard, 1000), 0.5) << Rms(heard) << " " << heard.size();
    EXPECT_LT(Share(heard, 1500), 0.05) << "the intruder is heard";
    EXPECT_GT(media.IntruderPackets(), 20);

    // The call's level 0.0 silences it.
    auto scale =
        reinterpret_cast<QVE_SetOutputVolumeScaleFn>(engine.Entry(QVE_ORD_SET_OUTPUT_VOLUME_SCALE));
    EXPECT_EQ(QVE_SUCCESS, scale(call, 0.0f));
    // What the server still holds plays out first.
    const std::vector<int16_t> quiet = speaker0.WaitForWindow(
        speaker0.Mark(), 200, [](const auto& window) { return Rms(window) < 30.0; });
    EXPECT_LT(Rms(quiet), 30.0);
    EXPECT_EQ(QVE_SUCCESS, scale(call, 1.0f));

    // A key goes to the far end as telephone events.
    auto touch_tone = reinterpret_cast<QVE_TouchToneFn>(engine.Entry(QVE_ORD_TOUCH_TONE));
    EXPECT_EQ(QVE_SUCCESS, touch_tone(call, '5'));
    EXPECT_EQ(QVE_ERR_INVALID_CALL_ID, touch_tone(call + 100, '5'));
    EXPECT_TRUE(WaitForKeyEnd(media));

    // The local key tone, on the speaker chosen now.
    auto play_tone = reinterpret_cast<QVE_PlayTouchToneFn>(engine.Entry(QVE_ORD_PLAY_TOUCH_TONE));
    EXPECT_EQ(QVE_SUCCESS, scale(call, 0.0f));
    // The call's sound the old speaker still holds plays out before the choice changes, so
    // that what it hears after is only what the choice sends it.
    EXPECT_LT(Rms(speaker0.WaitForWindow(speaker0.Mark(), 200,
                                         [](const auto& window) { return Rms(window) < 30.0; })),
              30.0);
    ASSERT_EQ(QVE_SUCCESS, set_devices(mic1, spk1));
    const size_t before = speaker0.Mark();
    const size_t before1 = speaker1.Mark();
    EXPECT_EQ(QVE_SUCCESS, play_tone('1'));
    const std::vector<int16_t> tone_heard = speaker1.WaitForWindow(
        before1, 400,
        [](const auto& window) { return Share(window, 697) > 0.1 && Share(window, 1209) > 0.1; });
    // The 150 ms tone fills part of the window, so each frequency's share stays below a half.
    EXPECT_GT(Share(tone_heard, 697), 0.1) << Rms(tone_heard);
    EXPECT_GT(Share(tone_heard, 1209), 0.1);
    EXPECT_LT(Share(tone_heard, 1000), 0.01);
    EXPECT_LT(Rms(speaker0.Since(before)), 30.0); // the old speaker heard nothing
    // Played out, the key tone's stream goes: only the call's stays on the speaker.
    EXPECT_TRUE(WaitForStreams("spk1", 1));

    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();

    // What the engine sent: 20 ms frames in the agreed codec and the key's events, all in
    // one sequence; the audio's clock runs on under the events.
    const std::vector<RtpPacket> packets = media.Packets();
    std::vector<RtpPacket> audio, events;
    for (const RtpPacket& packet : packets)
        (packet.pt == pt ? audio : events).push_back(packet);
    ASSERT_GT(audio.size(), 50u);
    EXPECT_TRUE(audio.front().marker);
    for (size_t i = 1; i < packets.size(); ++i)
        EXPECT_EQ(static_cast<uint16_t>(packets[i - 1].seq + 1), packets[i].seq) << i;
    // The null microphones are silent: G.711's code for silence, 0xFF in u-law, 0xD5 in A-law.
    const uint8_t silence = pt == 8 ? 0xD5 : 0xFF;
    EXPECT_EQ(silence, audio.back().payload.front());
    EXPECT_EQ(silence, audio.back().payload.back());
    for (size_t i = 1; i < audio.size(); ++i)
        EXPECT_EQ(160u, audio[i].payload.size());
    // The change of devices reopened the streams: on a busy machine that may take more than a
    // frame, and the sound goes on as a new talk spurt at the time it really starts.
    const std::string log = spScratch() + "engine.log";
    EXPECT_LE(TimeStampJumps(audio), 1 + MicrophoneStalls(log)) << "the engine's log:\n"
                                                                << spReadFile(log);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(101, events.front().pt);
    EXPECT_TRUE(events.front().marker);
    EXPECT_EQ(5, events.front().payload[0]);
    EXPECT_TRUE(events.back().payload[1] & 0x80); // the end bit
    for (const RtpPacket& event : events)
        EXPECT_EQ(events.front().ts, event.ts);
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

// The program's defaults switch voice detection on: a silent microphone then sends only a
// frame of silence a second, while keys still go out.
TEST(CallAudioProcessing, SilentMicrophoneSendsNoFramesWithVoiceDetection)
{
    const int spk0 = spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk0");
    ASSERT_GE(spk0, 0);
    spRtpPeer media(0);
    spSippPeer peer("media_callee", {{"RTP_PORT", std::to_string(media.Port())}, {"PT", "0"}});
    ASSERT_TRUE(peer.Start());
    spEngineDriver engine;
    const std::string log = spScratch() + "engine.log"; // shown when the count fails
    ASSERT_NO_FATAL_FAILURE(StartEngine(engine, log, spk0));
    engine.SetInt(ENGINE_PARAM_EC_COMPANION, 0);
    engine.SetInt(ENGINE_PARAM_AEC_MODE, 2);
    engine.SetInt(ENGINE_PARAM_AGC, 1);
    engine.SetInt(ENGINE_PARAM_VAD, 1);
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int call = engine.Call("15550100", "bob", "pw");
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
    engine.WaitFor([] { return false; }, 1000); // a second of silence is what is tested
    auto touch_tone = reinterpret_cast<QVE_TouchToneFn>(engine.Entry(QVE_ORD_TOUCH_TONE));
    EXPECT_EQ(QVE_SUCCESS, touch_tone(call, '7'));
    EXPECT_TRUE(WaitForKeyEnd(media));
    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();
    // The parameters outlive the engine's start and stop, as the program's do.
    for (int id : {ENGINE_PARAM_AEC_MODE, ENGINE_PARAM_AGC, ENGINE_PARAM_VAD})
        engine.SetInt(id, 0);
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());

    int audio = 0, events = 0;
    const std::vector<RtpPacket> packets = media.Packets();
    uint32_t media_samples = 0; // the call's length by the engine's own media clock
    for (const RtpPacket& packet : packets)
    {
        media_samples = std::max(media_samples, packet.ts - packets.front().ts);
        if (packet.pt != 0)
        {
            ++events;
            continue;
        }
        ++audio;
        EXPECT_EQ(std::vector<uint8_t>(160, 0xFF), packet.payload);
    }
    EXPECT_GE(audio, 1); // the far end learns where our media comes from
    // A frame of silence a second of the call's sound; 50 frames a second would have gone
    // without it. The seconds are those the engine's own clock counted, by the time stamps it
    // sent: the test's clock, which starts only once the test hears of the answer, counts
    // short when a busy machine wakes the test late.
    const double media_seconds = media_samples / double(RATE);
    EXPECT_LE(audio, 2 + static_cast<int>(media_seconds))
        << media_seconds << " s; the engine's log:\n"
        << spReadFile(log);
    EXPECT_GE(events, 4);
}

// The engine's audio packets are one run: each frame's time stamp follows the last one's, so
// the sound was never started afresh. A busy machine may stall the microphone long enough for
// the engine's clock to take over (the engine logs each such stall in `log`); each may start
// one new talk spurt, marked, later in time.
bool OneRun(const std::vector<RtpPacket>& packets, int pt, const std::string& log)
{
    std::vector<RtpPacket> audio;
    std::copy_if(packets.begin(), packets.end(), std::back_inserter(audio),
                 [pt](const RtpPacket& packet) { return packet.pt == pt; });
    return audio.size() > 1 && TimeStampJumps(audio) <= MicrophoneStalls(log);
}

// The SDP of a far end whose media is at `port`, codec PCMU.
std::string FarEndSdp(int port)
{
    return "v=0\no=callee 1 2 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio " +
           std::to_string(port) + " RTP/AVP 0 101\na=rtpmap:101 telephone-event/8000\n" +
           "a=fmtp:101 0-15";
}

// The far end plays a tone with its 183 and answers only once the test has heard it: the answer
// names the same media, which goes on as it is, or none, which confirms it, or other media,
// which the call moves to.
TEST(CallAudioEarlyMedia, TheFarEndsToneIsHeardBeforeItsAnswer)
{
    const int spk0 = spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk0");
    ASSERT_GE(spk0, 0);
    SinkRecorder speaker("spk0");
    ASSERT_TRUE(speaker.WaitForSamples(5000));
    enum Answer
    {
        SAME_MEDIA,
        NO_SDP,
        OTHER_MEDIA
    };
    for (const Answer answer : {SAME_MEDIA, NO_SDP, OTHER_MEDIA})
    {
        const bool same_media = answer != OTHER_MEDIA;
        SCOPED_TRACE(answer == SAME_MEDIA ? "the answer names the early media"
                     : answer == NO_SDP   ? "the answer has no SDP"
                                          : "the answer moves the media");
        spRtpPeer early(0, 1000), answered(0, 600);
        spSippPeer peer("early_media_callee",
                        {{"EARLY_PORT", std::to_string(early.Port())},
                         {"ANSWER_SDP", answer == NO_SDP ? std::string()
                                                         : FarEndSdp(same_media ? early.Port()
                                                                                : answered.Port())},
                         {"PT", "0"}});
        ASSERT_TRUE(peer.Start());
        const std::string log = spScratch() + "early-" + std::to_string(answer) + "-engine.log";
        spEngineDriver engine;
        ASSERT_NO_FATAL_FAILURE(StartEngine(engine, log, spk0));
        engine.SetProxies({{"127.0.0.1", peer.Port()}});
        const int call = engine.Call("15550100", "bob", "pw");
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_SESSION_PROGRESS, WAIT_MS));

        const std::vector<int16_t> before = speaker.WaitForWindow(speaker.Mark(), 600, HearsTone);
        EXPECT_GT(Share(before, 1000), 0.5) << "early media unheard: " << Rms(before);
        EXPECT_EQ(QVE_CALL_STAT_SESSION_PROGRESS, engine.CallState(call));

        // The far end answers once told so in the call.
        std::smatch call_id;
        const std::string text = spReadFile(log);
        ASSERT_TRUE(std::regex_search(text, call_id, std::regex("Call-ID: ([^\r\n]+)")));
        spRawSipPeer tester;
        const std::string to = "sip:callee@127.0.0.1:" + std::to_string(peer.Port());
        ASSERT_TRUE(tester.Send(
            peer.Port(),
            "INFO " + to +
                " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + std::to_string(tester.Port()) +
                ";branch=z9hG4bK-heard\r\nFrom: " + "<sip:tester@127.0.0.1>;tag=heard\r\nTo: <" +
                to + ">\r\nCall-ID: " + call_id[1].str() +
                "\r\nCSeq: 1 INFO\r\nMax-Forwards: 70\r\n" + "Content-Length: 0\r\n\r\n"));
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
        const double hz = same_media ? 1000 : 600;
        const std::vector<int16_t> after = speaker.WaitForWindow(
            speaker.Mark(), 600, [hz](const auto& window) { return Share(window, hz) > 0.5; });
        EXPECT_GT(Share(after, hz), 0.5) << "the answered media unheard: " << Rms(after);

        EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
        EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();
        EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
        EXPECT_TRUE(OneRun(early.Packets(), 0, log)) << "the engine's log:\n" << spReadFile(log);
        if (!same_media)
        {
            EXPECT_TRUE(OneRun(answered.Packets(), 0, log)) << "the engine's log:\n"
                                                            << spReadFile(log);
        }
    }
}

// True once the file holds `text`, within `timeout_ms`.
bool WaitForText(const std::string& path, const std::string& text, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (spReadFile(path).find(text) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ServerAnswers()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

// A call from the engine, its log in the scratch file `log_name` and its sound to spk0, to a
// far end whose media is the test's RTP peer in PCMU.
struct PeerCall
{
    explicit PeerCall(const std::string& log_name)
        : log(spScratch() + log_name),
          peer("media_callee", {{"RTP_PORT", std::to_string(media.Port())}, {"PT", "0"}})
    {
    }
    void Connect()
    {
        ASSERT_TRUE(peer.Start());
        ASSERT_NO_FATAL_FAILURE(
            StartEngine(engine, log, spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk0")));
        engine.SetProxies({{"127.0.0.1", peer.Port()}});
        call = engine.Call("15550100", "bob", "pw");
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));
    }
    void HangUp()
    {
        EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
        ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
        EXPECT_EQ(0, peer.Wait(WAIT_MS)) << peer.Log();
        EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    }

    spRtpPeer media{0};
    const std::string log;
    spSippPeer peer;
    spEngineDriver engine;
    int call = 0;
};

// The sound server of the test run goes away mid-call and comes back: the call says so in the
// engine log and plays the far end again.
TEST(CallAudioServer, SoundComesBackAfterTheSoundServerRestarts)
{
    const char* pulse_pid = std::getenv("SP_PULSE_PID");
    ASSERT_NE(nullptr, pulse_pid) << "runs under the test runner's sound server";
    PeerCall far("restart-engine.log");
    ASSERT_NO_FATAL_FAILURE(far.Connect());
    spEngineDriver& engine = far.engine;
    const std::string& log = far.log;
    const int call = far.call;
    {
        SinkRecorder speaker("spk0");
        ASSERT_TRUE(speaker.WaitForSamples(5000));
        const std::vector<int16_t> heard = speaker.WaitForWindow(speaker.Mark(), 600, HearsTone);
        ASSERT_GT(Share(heard, 1000), 0.5) << Rms(heard) << " " << heard.size();
    }

    // The runner's server ends, as a crashed or restarted one would.
    ASSERT_EQ(0, kill(std::atoi(pulse_pid), SIGTERM));
    ASSERT_TRUE(WaitForText(log, "sound lost", WAIT_MS)) << spReadFile(log);
    EXPECT_EQ(QVE_CALL_STAT_CONNECTED, engine.CallState(call)); // the call goes on, silent
    spPeerProcess server;
    ASSERT_TRUE(
        server.Start({spSourceTree() + "tools/private-pulse.sh", spScratch() + "pulse2.log"},
                     spScratch() + "pulse2.out", spScratch()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ServerAnswers() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(WaitForText(log, "sound reopened: microphone open, speaker open", 20000))
        << spReadFile(log);

    SinkRecorder speaker("spk0");
    ASSERT_TRUE(speaker.WaitForSamples(5000));
    // The reserve of the new streams fills first.
    const std::vector<int16_t> heard = speaker.WaitForWindow(speaker.Mark(), 600, HearsTone);
    EXPECT_GT(Share(heard, 1000), 0.5) << "silent after the restart: " << Rms(heard);
    far.HangUp();
}

// The engine's audio packets (of payload type `pt`) that the far end has received so far.
std::vector<RtpPacket> AudioPackets(spRtpPeer& media, int pt)
{
    std::vector<RtpPacket> audio;
    for (RtpPacket& packet : media.Packets())
        if (packet.pt == pt)
            audio.push_back(std::move(packet));
    return audio;
}

// Waits up to WAIT_MS until the far end has received `count` audio packets in PCMU.
bool WaitForAudioPackets(spRtpPeer& media, size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (AudioPackets(media, 0).size() < count)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A microphone that stops delivering mid-call (its source suspended) hands the frame clock to
// the engine's timer: the far end goes on receiving a frame every 20 ms, in one sequence, and
// the microphone takes the clock back when it delivers again.
TEST(CallAudioMicrophone, PacketsGoOnWhileTheMicrophoneIsSuspended)
{
    PeerCall far("suspend-engine.log");
    ASSERT_NO_FATAL_FAILURE(far.Connect());
    spRtpPeer& media = far.media;
    const std::string& log = far.log;
    ASSERT_TRUE(WaitForAudioPackets(media, 25));

    ASSERT_EQ(0, std::system("pactl suspend-source mic0 1"));
    ASSERT_TRUE(WaitForText(log, "microphone silent", WAIT_MS)) << spReadFile(log);
    // A second of frames while the microphone brings nothing.
    const size_t stalled = AudioPackets(media, 0).size();
    EXPECT_TRUE(WaitForAudioPackets(media, stalled + 50)) << "the packets stopped with it";
    EXPECT_EQ(QVE_CALL_STAT_CONNECTED, far.engine.CallState(far.call));

    ASSERT_EQ(0, std::system("pactl suspend-source mic0 0"));
    ASSERT_TRUE(WaitForText(log, "microphone back", WAIT_MS)) << spReadFile(log);
    EXPECT_TRUE(WaitForAudioPackets(media, AudioPackets(media, 0).size() + 50));
    far.HangUp();

    // Nothing lost at the sender: one sequence of numbers, time running on. Its timestamps
    // skip only where the timer took over (the frames the stall took before it was seen): at
    // the suspension, and at any stall a busy machine added.
    const std::vector<RtpPacket> audio = AudioPackets(media, 0);
    int skips = 0;
    for (size_t i = 1; i < audio.size(); ++i)
    {
        EXPECT_EQ(static_cast<uint16_t>(audio[i - 1].seq + 1), audio[i].seq) << i;
        const int32_t step = static_cast<int32_t>(audio[i].ts - audio[i - 1].ts);
        EXPECT_GE(step, 160) << i;
        skips += step != 160;
    }
    EXPECT_LE(static_cast<size_t>(skips), MicrophoneStalls(log));
}

// The engine library, loaded as the program loads it, so that closing it unloads it.
class EngineLibrary
{
public:
    EngineLibrary()
    {
        const char* runtime = std::getenv("SP_RUNTIME_DIR");
        m_path = std::string(runtime ? runtime : ".") + "/libvoiceengine.so";
        m_library = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library)
            m_entry = reinterpret_cast<QVE_GetEntryFn>(dlsym(m_library, "QVE_GetEntry"));
    }
    ~EngineLibrary() { Unload(); }

    bool Loaded() const { return m_entry != nullptr; }
    template <typename Fn> Fn Entry(int ordinal) const
    {
        return reinterpret_cast<Fn>(m_entry(ordinal));
    }
    // True when the library is gone from the process.
    bool Unload()
    {
        if (m_library)
            dlclose(m_library);
        m_library = nullptr;
        m_entry = nullptr;
        return dlopen(m_path.c_str(), RTLD_NOW | RTLD_NOLOAD) == nullptr;
    }

private:
    std::string m_path;
    void* m_library = nullptr;
    QVE_GetEntryFn m_entry = nullptr;
};

// The engine library's sound server connection ends with the library: once the program has
// unloaded it, the server's notices reach nothing of it (its connection's thread had called
// into the unloaded code and ended the program at its quit).
TEST(CallAudioUnload, TheServersNoticesAfterTheLibraryIsUnloadedReachNothingOfIt)
{
    const int spk0 = spAudioDeviceNumber(spAudioDirection::PLAYBACK, "spk0");
    ASSERT_GE(spk0, 0);
    EngineLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    ASSERT_EQ(QVE_SUCCESS, library.Entry<QVE_InitFn>(QVE_ORD_INIT)([] {}));
    // Its connection is made, and follows the server's notices.
    auto set_devices = library.Entry<QVE_SetSoundDevicesFn>(QVE_ORD_SET_SOUND_DEVICES);
    EXPECT_TRUE(spPumpUntil([&] { return set_devices(-1, spk0) == QVE_SUCCESS; }, WAIT_MS));
    EXPECT_EQ(QVE_SUCCESS, library.Entry<QVE_TerminateFn>(QVE_ORD_TERMINATE)());
    ASSERT_TRUE(library.Unload()) << "still loaded";

    // Speakers come and go: this process's own layer sees each, as the gone one would have.
    for (int round = 0; round < 3; ++round)
    {
        {
            spTestSink extra("sink_name=extra");
            EXPECT_TRUE(spPumpUntil(
                [] { return spAudioDeviceNumber(spAudioDirection::PLAYBACK, "extra") >= 0; },
                WAIT_MS));
        }
        EXPECT_TRUE(spPumpUntil(
            [] { return spAudioDeviceNumber(spAudioDirection::PLAYBACK, "extra") < 0; }, WAIT_MS));
    }
}

// The threads of this process, each as "id name".
std::set<std::string> Threads()
{
    std::set<std::string> threads;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* task = tasks ? readdir(tasks) : nullptr)
        if (task->d_name[0] != '.')
        {
            const std::string id = task->d_name;
            std::string name = spReadFile("/proc/self/task/" + id + "/comm");
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            threads.insert(id + " " + name);
        }
    if (tasks)
        closedir(tasks);
    return threads;
}

// A session without a call (the engine started, as at a log-in, and ended) leaves no thread of
// the library behind once it is unloaded: the start's check of the voice ports made a sound
// server connection through a stream alone, without the layer's server object.
TEST(CallAudioUnload, NoThreadOfTheLibraryOutlivesASessionWithoutACall)
{
    const std::set<std::string> before = Threads();
    EngineLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    ASSERT_EQ(QVE_SUCCESS, library.Entry<QVE_InitFn>(QVE_ORD_INIT)([] {}));
    EXPECT_EQ(QVE_SUCCESS, library.Entry<QVE_TerminateFn>(QVE_ORD_TERMINATE)());
    ASSERT_TRUE(library.Unload()) << "still loaded";

    std::vector<std::string> left;
    spPumpUntil(
        [&]
        {
            left.clear();
            for (const std::string& thread : Threads())
                if (!before.count(thread))
                    left.push_back(thread);
            return left.empty();
        },
        WAIT_MS);
    EXPECT_EQ(std::vector<std::string>(), left) << "threads left after the unload";
}

INSTANTIATE_TEST_SUITE_P(Codecs, CallAudio, ::testing::Values(0, 8),
                         [](const auto& info) { return info.param == 0 ? "PCMU" : "PCMA"; });
} // namespace
