// The sound of one connected call: the microphone's samples G.711-encoded into RTP every 20 ms,
// the peer's RTP placed by its timestamps into the speaker's playout buffer, RFC 4733 key events
// to the peer, and the call's own playback level. While the microphone delivers it is the clock:
// every whole frame it brings is sent at once, on the sound server's thread, and that thread
// also takes the peer's packets from the RTP socket (once a frame, and before each piece the
// speaker asks for), so that the call's sound wakes one thread, not two, and nothing waits for
// a timer. A microphone that brings nothing for five frame times (its source suspended, its
// device gone without the stream, a stalled server) hands the clock to an engine timer, seen
// at the speaker's next ask (within a second when the speaker has stalled too); the timer sends
// a frame every 20 ms and reads the socket until the microphone delivers again. Without a
// microphone that timer sends silence every 20 ms and the engine's loop receives the packets.
// The microphone goes through echo cancelling, gain control and voice detection as the
// program's parameters switch them; with voice detection on, pauses send only a frame of
// silence a second. The streams are the shared audio layer's, on the devices numbered as the
// program numbers them (-1: the server's default). When the sound server goes away mid-call the
// streams are reopened once it is back, and both events are announced.
// runs on: engine thread (every public member). The frame clock's state (the voice processor,
// the key events, the timestamps and the packet buffer) belongs to whichever side runs the
// clock: while the microphone is open, its callbacks or the engine timer standing in for it,
// under m_clock_mutex; else the engine timer alone.
#pragma once

#include "platform/audio/capture_stream.h"
#include "platform/audio/playback_stream.h"
#include "voiceengine/playout_buffer.h"
#include "voiceengine/re_include.h"
#include "voiceengine/sample_fifo.h"
#include "voiceengine/voice_processor.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <vector>

class spEngineParameters;

class spCallAudio
{
public:
    enum
    {
        SAMPLE_RATE = 8000,
        FRAME_SAMPLES = 160 // 20 ms
    };

    spCallAudio();
    ~spCallAudio();
    spCallAudio(const spCallAudio&) = delete;
    spCallAudio& operator=(const spCallAudio&) = delete;

    // Tells whether a packet from `source` belongs to the call; may run on the sound server's
    // thread.
    using Accept = std::function<bool(const sockaddr* source)>;

    // Starts the sound over `rtp` toward `peer` with payload type 0 (PCMU) or 8 (PCMA);
    // `event_pt` is the peer's telephone-event type, or -1. The call goes on without sound
    // when a device cannot be opened; HasMicrophone and HasSpeaker tell. The processing of the
    // microphone follows `parameters` (null: none) while the call lasts. Packets the sound takes
    // from the socket itself are played only when `accept` (null: all) takes their source.
    void Start(struct rtp_sock* rtp, const struct sa& peer, int pt, int event_pt, int wave_in,
               int wave_out, const spEngineParameters* parameters, Accept accept = nullptr);
    void Stop();
    bool IsRunning() const { return m_rtp != nullptr; }
    // True while the sound runs toward `peer` with these payload types.
    bool Plays(const struct sa& peer, int pt, int event_pt) const;
    bool HasMicrophone() const { return m_microphone.IsOpen(); }
    bool HasSpeaker() const { return m_speaker.IsOpen(); }

    // An RTP packet from the peer that the engine's loop received.
    void Receive(const struct rtp_header* header, struct mbuf* payload);
    // Sends one key as telephone events (RFC 4733); false without events or for another key.
    bool SendKey(int key);
    // The playback level of this call, 0.0 silences it.
    void SetOutputScale(float scale) { m_scale = scale < 0.0f ? 0.0f : scale; }
    // Moves the sound to other devices.
    void SetDevices(int wave_in, int wave_out);
    // Receives one line for each loss and recovery of the call's sound.
    void SetNotice(std::function<void(const std::string&)> notice) { m_notice = std::move(notice); }
    // What the playout of the far end's sound did so far.
    spPlayoutBuffer::Stats PlayoutStats() const { return m_playout.GetStats(); }

private:
    void OpenStreams();
    void CloseStreams();
    // After the clock changed hands: the timestamps catch up with the time that passed, and the
    // next packet starts a talk spurt.
    void CatchUpClock();
    void Tick();
    // True while the engine's timer stands in for a microphone that has stopped delivering;
    // takes the clock over when it has. m_clock_mutex held.
    bool StandIn(uint64_t now);
    // Soon after the microphone's first delivery (opened, or back from a stall): what it
    // brings beyond the time passed since then is dropped. m_clock_mutex held.
    void KeepPace(uint64_t now);
    // Once a second: a stream the server ended is closed, and the streams are opened again
    // at growing intervals until the server takes them.
    void CheckStreams();
    void UpdateProcessing();
    // The next frame of the microphone, processed; false when a pause sends nothing.
    bool TakeFrame(int16_t* samples);
    // One turn of the frame clock: a key event's packet or a frame of sound.
    void SendFrame();
    void SendAudio();
    bool SendEvent();
    void SendPacket(bool marker, int pt, uint32_t timestamp, const uint8_t* payload, size_t size);
    // runs on: the sound server's thread while the microphone is open
    void OnCaptured(const int16_t* samples, size_t count);
    void DrainNetwork();
    void ReceivePayload(int pt, uint32_t ssrc, uint32_t timestamp, const uint8_t* codes,
                        size_t count);
    static void OnTick(void* arg);
    // The speaker's thread asks the engine thread to look at the microphone.
    static void OnWake(int id, void* data, void* arg);
    // runs on: the sound server's thread, at the speaker's asks
    void LookForStall();

    // A reserve left standing (after a stall of the device) is given up after a second.
    spSampleFifo m_captured{FRAME_SAMPLES, 10 * FRAME_SAMPLES, FRAME_SAMPLES, SAMPLE_RATE};
    spPlayoutBuffer m_playout;
    // What the speaker was given, for the echo canceller; kept only while it runs.
    spSampleFifo m_played{2 * FRAME_SAMPLES, 10 * FRAME_SAMPLES, FRAME_SAMPLES, SAMPLE_RATE};
    std::atomic<bool> m_keep_played{false};
    // Guards the frame clock's state (the voice processor, the key events, the timestamps, the
    // packet buffer and the members below) while the microphone is open: its thread runs the
    // clock, and the engine thread while it stands in for a stalled microphone.
    std::mutex m_clock_mutex;
    bool m_stand_in = false;
    bool m_pace_anew = false;                   // the microphone's next delivery starts its pacing
    uint64_t m_paced_from = 0;                  // when it first delivered; 0 once it has kept pace
    size_t m_paced_frames = 0;                  // frames it sent since
    std::atomic<uint64_t> m_last_capture{0};    // when the microphone last delivered
    std::atomic<bool> m_microphone_back{false}; // to be told on the engine thread
    std::atomic<bool> m_stall_told{false};      // the engine thread was woken for this stall
    struct mqueue* m_wake = nullptr;
    spAudioCaptureStream m_microphone;
    spAudioPlaybackStream m_speaker;
    std::atomic<float> m_scale{1.0f};

    struct rtp_sock* m_rtp = nullptr;
    int m_socket = -1;     // the RTP socket's descriptor, to send on from either side
    bool m_drains = false; // the microphone is the clock and its thread reads the socket
    uint32_t m_ssrc = 0;
    uint16_t m_seq = 0;
    Accept m_accept;
    struct sa m_peer
    {
    };
    int m_pt = 0;
    int m_event_pt = -1;
    int m_wave_in = -1;
    int m_wave_out = -1;
    struct telev* m_events = nullptr;
    struct mbuf* m_packet = nullptr; // a key event's payload
    std::mutex m_keys_mutex;         // guards m_keys
    std::vector<int> m_keys;         // keys sent and not yet given to the events
    uint64_t m_last_frame = 0;       // when the clock last turned (libre's milliseconds)
    uint32_t m_timestamp = 0;
    uint32_t m_event_timestamp = 0;
    bool m_marker = true;        // on the first packet of a talk spurt (RFC 3551 section 4.1)
    unsigned m_pause_frames = 0; // frames without voice since the last with it
    const spEngineParameters* m_parameters = nullptr;
    spVoiceProcessor m_processor;
    struct tmr m_tick;
    uint64_t m_next_tick = 0;
    uint64_t m_next_check = 0;
    bool m_processing_read = false; // the processing settings were read since Start
    unsigned m_parameters_seen = 0; // the parameters' change count when they were
    bool m_sound_lost = false;
    uint64_t m_next_reopen = 0;
    uint64_t m_reopen_wait = 0;
    std::function<void(const std::string&)> m_notice;
};

// G.711 of one sample (A-law for payload type 8, else u-law), and back.
uint8_t spG711Encode(int pt, int16_t sample);
int16_t spG711Decode(int pt, uint8_t code);
