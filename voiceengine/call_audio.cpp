// The sound of a call.
#include "voiceengine/call_audio.h"

#include "engine/engine_contract.h"
#include "voiceengine/engine_parameters.h"
#include "voiceengine/rtp_packet.h"

#include <rem.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/socket.h>

namespace
{
enum
{
    PCMA_PT = 8,
    // The speaker is topped up 30 ms at a time, so that its asks come less often than the
    // frames (each ask wakes the sound thread), with 10 ms more queued than twice that for the
    // sink's own part (5 ms; 10 ms with asks every 20 ms of a 60 ms queue).
    PLAYBACK_LATENCY_MS = 70,
    PLAYBACK_REQUEST_MS = 30,
    // The server hands captured sound over in pieces of up to the fragment asked for (a null
    // sink's monitor: about half of it); each piece is a wake-up.
    CAPTURE_FRAGMENT_MS = 40,
    FRAME_MS = spCallAudio::FRAME_SAMPLES * 1000 / spCallAudio::SAMPLE_RATE,
    PAUSE_KEEPALIVE_FRAMES = 50, // a second
    // A microphone that has brought nothing for this long has stopped (its source suspended,
    // its device gone without the stream, a stalled server): the engine's timer sends instead.
    // The speaker's asks look for it, which cost no wake-up of their own; the engine's check
    // of the streams once a second finds it when the speaker has stalled too.
    STALL_MS = 5 * FRAME_MS,
    // For this long after the microphone's first delivery, when opened or back from a stall, it
    // may send no faster than time passes: what it kept before is not sent in a burst that
    // would put its timestamps ahead of the clock for the rest of the call.
    CATCH_UP_MS = 1000,
    CHECK_INTERVAL_MS = 1000,
    DRAIN_PACKETS = 64, // at most this many packets per turn, so that a flood cannot hold it
    LARGEST_PACKET = 2048,
    FIRST_REOPEN_WAIT_MS = 1000,
    LONGEST_REOPEN_WAIT_MS = 8000 // a server that hangs holds the engine thread for a while
};

spVoiceSettings SettingsFrom(const spEngineParameters* parameters)
{
    spVoiceSettings settings;
    if (parameters)
    {
        settings.echo_cancel = parameters->GetInt(ENGINE_PARAM_AEC_MODE, 0) != 0;
        settings.gain_control = parameters->GetInt(ENGINE_PARAM_AGC, 0) != 0;
        settings.voice_detection = parameters->GetInt(ENGINE_PARAM_VAD, 0) != 0;
    }
    return settings;
}

spAudioFormat CallFormat()
{
    spAudioFormat format;
    format.sample = spAudioSampleFormat::S16LE;
    format.rate = spCallAudio::SAMPLE_RATE;
    format.channels = 1;
    return format;
}
} // namespace

uint8_t spG711Encode(int pt, int16_t sample)
{
    // The tables of librem take magnitudes up to 32767.
    const int16_t clamped = std::max<int16_t>(sample, -32767);
    return pt == PCMA_PT ? g711_pcm2alaw(clamped) : g711_pcm2ulaw(clamped);
}

int16_t spG711Decode(int pt, uint8_t code)
{
    return pt == PCMA_PT ? g711_alaw2pcm(code) : g711_ulaw2pcm(code);
}

spCallAudio::spCallAudio()
{
    tmr_init(&m_tick);
}

spCallAudio::~spCallAudio()
{
    Stop();
}

void spCallAudio::Start(struct rtp_sock* rtp, const struct sa& peer, int pt, int event_pt,
                        int wave_in, int wave_out, const spEngineParameters* parameters,
                        Accept accept)
{
    Stop();
    m_parameters = parameters;
    m_rtp = rtp;
    m_socket = udp_sock_fd(static_cast<struct udp_sock*>(rtp_sock(rtp)), sa_af(rtp_local(rtp)));
    m_ssrc = rtp_sess_ssrc(rtp);
    m_seq = rand_u16();
    m_accept = std::move(accept);
    m_peer = peer;
    m_pt = pt;
    m_event_pt = event_pt;
    m_wave_in = wave_in;
    m_wave_out = wave_out;
    m_marker = true;
    m_pause_frames = 0;
    m_timestamp = static_cast<uint32_t>(rand_u32());
    m_sound_lost = false;
    m_processing_read = false;
    mqueue_alloc(&m_wake, &spCallAudio::OnWake, this);
    telev_alloc(&m_events, FRAME_MS);
    telev_set_srate(m_events, SAMPLE_RATE);
    m_packet = mbuf_alloc(FRAME_SAMPLES);
    m_last_frame = 0;
    m_next_tick = tmr_jiffies();
    m_next_check = m_next_tick + CHECK_INTERVAL_MS;
    OpenStreams();
    Tick();
}

void spCallAudio::Stop()
{
    tmr_cancel(&m_tick);
    CloseStreams();
    m_wake = static_cast<struct mqueue*>(mem_deref(m_wake));
    m_events = static_cast<struct telev*>(mem_deref(m_events));
    m_packet = static_cast<struct mbuf*>(mem_deref(m_packet));
    m_rtp = nullptr;
    m_socket = -1;
    m_accept = nullptr;
    std::lock_guard<std::mutex> lock(m_keys_mutex);
    m_keys.clear();
}

bool spCallAudio::Plays(const struct sa& peer, int pt, int event_pt) const
{
    return IsRunning() && sa_cmp(&m_peer, &peer, SA_ALL) && m_pt == pt && m_event_pt == event_pt;
}

void spCallAudio::OpenStreams()
{
    // A missing sound server or device leaves the call silent, not broken: the peer still
    // gets a steady stream (of silence).
    m_captured.Clear();
    m_playout.Clear();
    m_played.Clear();
    CatchUpClock();
    m_stand_in = false;
    // A capture may start with a burst of what its source had already (a monitor that ran
    // with a long latency hands over hundreds of milliseconds at once).
    m_pace_anew = true;
    // The socket is the sound thread's to read from before its first callback can run.
    struct udp_sock* socket = static_cast<struct udp_sock*>(rtp_sock(m_rtp));
    udp_thread_detach(socket);
    m_drains = true;
    m_microphone.Open(
        m_wave_in, CallFormat(),
        [this](const void* data, size_t bytes)
        {
            // runs on: the sound server's thread
            OnCaptured(static_cast<const int16_t*>(data), bytes / 2);
        },
        CAPTURE_FRAGMENT_MS);
    // The microphone's silence counts from its start: opening it may take a while.
    m_last_capture = tmr_jiffies();
    if (!HasMicrophone())
    {
        m_drains = false;
        udp_thread_attach(socket);
    }
    m_speaker.Open(
        m_wave_out, CallFormat(),
        [this](void* data, size_t bytes)
        {
            // runs on: the sound server's thread; the level applies here, so that a change
            // is heard at once, not after what is queued
            int16_t* samples = static_cast<int16_t*>(data);
            const size_t count = bytes / 2;
            if (m_drains)
            {
                DrainNetwork(); // what has come so far is played now
                LookForStall();
            }
            m_playout.Read(samples, count);
            const float scale = m_scale;
            if (scale != 1.0f)
                for (size_t i = 0; i < count; ++i)
                    samples[i] = static_cast<int16_t>(
                        std::lround(std::clamp(samples[i] * scale, -32768.0f, 32767.0f)));
            if (m_keep_played)
                m_played.Write(samples, count);
            return count * 2;
        },
        nullptr, PLAYBACK_LATENCY_MS, PLAYBACK_REQUEST_MS);
}

void spCallAudio::CloseStreams()
{
    // Closing what never opened would start the audio layer's connection for nothing.
    if (m_microphone.IsOpen())
        m_microphone.Close();
    if (m_speaker.IsOpen())
        m_speaker.Close();
    if (!m_drains)
        return;
    m_drains = false;
    udp_thread_attach(static_cast<struct udp_sock*>(rtp_sock(m_rtp)));
    CatchUpClock();
}

void spCallAudio::CatchUpClock()
{
    const uint64_t now = tmr_jiffies();
    if (m_last_frame && now > m_last_frame + FRAME_MS)
        m_timestamp += static_cast<uint32_t>((now - m_last_frame) / FRAME_MS - 1) * FRAME_SAMPLES;
    m_last_frame = 0;
    m_marker = true;
    m_next_tick = now;
}

void spCallAudio::SetDevices(int wave_in, int wave_out)
{
    if (wave_in == m_wave_in && wave_out == m_wave_out)
        return;
    m_wave_in = wave_in;
    m_wave_out = wave_out;
    if (IsRunning())
    {
        CloseStreams();
        OpenStreams();
    }
}

void spCallAudio::OnTick(void* arg)
{
    // runs on: engine thread
    static_cast<spCallAudio*>(arg)->Tick();
}

void spCallAudio::OnWake(int, void*, void* arg)
{
    // runs on: engine thread
    auto* self = static_cast<spCallAudio*>(arg);
    if (!self->IsRunning())
        return;
    tmr_cancel(&self->m_tick);
    self->Tick();
}

void spCallAudio::LookForStall()
{
    if (m_stall_told || tmr_jiffies() < m_last_capture + STALL_MS)
        return;
    m_stall_told = true;
    mqueue_push(m_wake, 0, nullptr);
}

void spCallAudio::CheckStreams()
{
    const uint64_t now = tmr_jiffies();
    if (now < m_next_check)
        return;
    m_next_check = now + CHECK_INTERVAL_MS;
    if (!m_sound_lost)
    {
        if (!m_microphone.IsLost() && !m_speaker.IsLost())
            return;
        m_sound_lost = true;
        CloseStreams();
        m_reopen_wait = FIRST_REOPEN_WAIT_MS;
        m_next_reopen = now + m_reopen_wait;
        if (m_notice)
            m_notice("sound lost: the sound server ended the call's streams; the call goes on "
                     "silent until they can be opened again");
        return;
    }
    if (now < m_next_reopen)
        return;
    OpenStreams();
    if (!HasMicrophone() && !HasSpeaker())
    {
        m_reopen_wait = std::min<uint64_t>(m_reopen_wait * 2, LONGEST_REOPEN_WAIT_MS);
        m_next_reopen = tmr_jiffies() + m_reopen_wait;
        return;
    }
    m_sound_lost = false;
    if (m_notice)
        m_notice(std::string("sound reopened: microphone ") +
                 (HasMicrophone() ? "open" : "unavailable") + ", speaker " +
                 (HasSpeaker() ? "open" : "unavailable"));
}

void spCallAudio::Tick()
{
    CheckStreams();
    uint64_t now = tmr_jiffies();
    if (m_drains)
    {
        std::unique_lock<std::mutex> lock(m_clock_mutex);
        if (!StandIn(now))
        {
            // The microphone sends; the timer looks after the streams and the microphone.
            lock.unlock();
            if (m_microphone_back.exchange(false) && m_notice)
                m_notice("microphone back: it sends again");
            tmr_start(&m_tick, m_next_check > now ? m_next_check - now : 0, &spCallAudio::OnTick,
                      this);
            return;
        }
        SendFrame();
        lock.unlock();
        DrainNetwork();
    }
    else
        SendFrame();
    // Paced by the clock, not by the timer's own delays, so that the packets do not drift.
    m_next_tick += FRAME_MS;
    now = tmr_jiffies();
    if (m_next_tick + 200 < now)
        m_next_tick = now; // after a stall, start afresh rather than send a burst
    tmr_start(&m_tick, m_next_tick > now ? m_next_tick - now : 0, &spCallAudio::OnTick, this);
}

bool spCallAudio::StandIn(uint64_t now)
{
    if (m_stand_in)
        return true;
    const uint64_t last = m_last_capture;
    if (now < last + STALL_MS)
        return false;
    m_stand_in = true;
    CatchUpClock();
    if (m_notice)
        m_notice("microphone silent for " + std::to_string(now - last) +
                 " ms: the engine's clock sends until it delivers again");
    return true;
}

void spCallAudio::SendFrame()
{
    {
        std::lock_guard<std::mutex> lock(m_keys_mutex);
        // libre keeps the event at least 180 ms and ends it with three end packets.
        for (int code : m_keys)
        {
            telev_send(m_events, code, false);
            telev_send(m_events, code, true);
        }
        m_keys.clear();
    }
    UpdateProcessing();
    if (!SendEvent())
        SendAudio();
    m_timestamp += FRAME_SAMPLES;
    m_last_frame = tmr_jiffies();
}

void spCallAudio::OnCaptured(const int16_t* samples, size_t count)
{
    const uint64_t now = tmr_jiffies();
    m_last_capture = now;
    m_stall_told = false;
    bool sent = false;
    {
        std::lock_guard<std::mutex> lock(m_clock_mutex);
        if (m_stand_in)
        {
            // The clock comes back from the engine's timer, whose frames stood for what the
            // microphone kept meanwhile.
            m_stand_in = false;
            m_captured.Clear();
            m_marker = true;
            m_pace_anew = true;
            m_microphone_back = true;
        }
        if (m_pace_anew)
        {
            m_pace_anew = false;
            m_paced_from = now;
            m_paced_frames = 0;
        }
        m_captured.Write(samples, count);
        if (m_paced_from)
            KeepPace(now);
        for (; m_captured.Size() >= FRAME_SAMPLES; sent = true)
        {
            SendFrame();
            ++m_paced_frames;
        }
    }
    // Once a frame, also when there is no speaker to ask: the call sees that the peer's media
    // still comes. A source that delivers in slivers costs no system call per sliver.
    if (sent)
        DrainNetwork();
}

void spCallAudio::KeepPace(uint64_t now)
{
    if (now >= m_paced_from + CATCH_UP_MS)
    {
        m_paced_from = 0;
        return;
    }
    const size_t allowed = (now - m_paced_from) / FRAME_MS + 2;
    const size_t room = allowed > m_paced_frames ? allowed - m_paced_frames : 0;
    int16_t dropped[FRAME_SAMPLES];
    while (m_captured.Size() >= (room + 1) * FRAME_SAMPLES)
        m_captured.Read(dropped, FRAME_SAMPLES);
}

void spCallAudio::DrainNetwork()
{
    uint8_t packet[LARGEST_PACKET];
    for (int i = 0; i < DRAIN_PACKETS; ++i)
    {
        sockaddr_storage source{};
        socklen_t length = sizeof(source);
        const ssize_t size = recvfrom(m_socket, packet, sizeof(packet), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&source), &length);
        if (size < 0)
            return;
        spRtpPayload payload;
        if (!spRtpReadPayload(packet, std::min<size_t>(size_t(size), sizeof(packet)), payload))
            continue;
        if (m_accept && !m_accept(reinterpret_cast<const sockaddr*>(&source)))
            continue;
        ReceivePayload(payload.pt, payload.ssrc, payload.timestamp, payload.data, payload.size);
    }
}

void spCallAudio::UpdateProcessing()
{
    // Read again only when the program has set a parameter since: not under a lock every frame.
    const unsigned changes = m_parameters ? m_parameters->Changes() : 0;
    if (m_processing_read && changes == m_parameters_seen)
        return;
    m_processing_read = true;
    m_parameters_seen = changes;
    const spVoiceSettings settings = SettingsFrom(m_parameters);
    if (settings == m_processor.Settings())
        return;
    m_processor.Configure(settings);
    m_keep_played = settings.echo_cancel;
    m_played.Clear();
}

bool spCallAudio::TakeFrame(int16_t* samples)
{
    m_captured.Read(samples, FRAME_SAMPLES);
    // Without a microphone the peer gets a steady stream of silence, whatever the settings.
    bool voice = true;
    if (HasMicrophone() && m_processor.Settings().Any())
    {
        int16_t played[FRAME_SAMPLES];
        if (m_keep_played)
            m_played.Read(played, FRAME_SAMPLES);
        voice = m_processor.Process(samples, m_keep_played ? played : nullptr);
    }
    if (voice)
    {
        m_pause_frames = 0;
        return true;
    }
    // A pause sends only a frame of silence now and then, so that the peer and any NAT on the
    // way keep our address; the timestamp runs on.
    if (m_pause_frames++ % PAUSE_KEEPALIVE_FRAMES != 0)
    {
        m_marker = true;
        return false;
    }
    std::fill(samples, samples + FRAME_SAMPLES, 0);
    return true;
}

void spCallAudio::SendAudio()
{
    int16_t samples[FRAME_SAMPLES];
    if (!TakeFrame(samples))
        return;
    uint8_t codes[FRAME_SAMPLES];
    for (size_t i = 0; i < FRAME_SAMPLES; ++i)
        codes[i] = spG711Encode(m_pt, samples[i]);
    SendPacket(m_marker, m_pt, m_timestamp, codes, FRAME_SAMPLES);
    m_marker = false;
}

void spCallAudio::SendPacket(bool marker, int pt, uint32_t timestamp, const uint8_t* payload,
                             size_t size)
{
    uint8_t packet[SP_RTP_HEADER_SIZE + FRAME_SAMPLES];
    size = std::min<size_t>(size, FRAME_SAMPLES);
    spRtpWriteHeader(packet, marker, pt, m_seq++, timestamp, m_ssrc);
    std::copy(payload, payload + size, packet + SP_RTP_HEADER_SIZE);
    // A full socket buffer loses the frame, as the network would.
    sendto(m_socket, packet, SP_RTP_HEADER_SIZE + size, MSG_DONTWAIT, &m_peer.u.sa, m_peer.len);
}

bool spCallAudio::SendEvent()
{
    if (m_event_pt < 0 || !m_events)
        return false;
    bool marker = false;
    m_packet->pos = m_packet->end = 0;
    if (telev_poll(m_events, &marker, m_packet) != 0)
        return false;
    // Every packet of one event carries the timestamp of its start (RFC 4733 section 2.5.1).
    if (marker)
        m_event_timestamp = m_timestamp;
    SendPacket(marker, m_event_pt, m_event_timestamp, m_packet->buf, m_packet->end);
    return true;
}

bool spCallAudio::SendKey(int key)
{
    const int code = telev_digit2code(key);
    if (!IsRunning() || m_event_pt < 0 || code < 0)
        return false;
    // Given to the events on the clock's next turn, on whichever side runs it.
    std::lock_guard<std::mutex> lock(m_keys_mutex);
    m_keys.push_back(code);
    return true;
}

void spCallAudio::Receive(const struct rtp_header* header, struct mbuf* payload)
{
    if (IsRunning())
        ReceivePayload(header->pt, header->ssrc, header->ts, mbuf_buf(payload),
                       mbuf_get_left(payload));
}

void spCallAudio::ReceivePayload(int pt, uint32_t ssrc, uint32_t timestamp, const uint8_t* codes,
                                 size_t count)
{
    if (pt != m_pt)
        return; // telephone events and comfort noise are not played
    count = std::min<size_t>(count, 4 * FRAME_SAMPLES);
    int16_t samples[4 * FRAME_SAMPLES];
    for (size_t i = 0; i < count; ++i)
        samples[i] = spG711Decode(m_pt, codes[i]);
    m_playout.Put(ssrc, timestamp, samples, count);
}
