// The media side of one call: its RTP and RTCP sockets in the voice port range and the SDP
// offer and answer (G.711 PCMU and PCMA, RFC 4733 telephone events).
// runs on: engine thread (every member); the source check also on the sound server's thread,
// where the call's sound takes packets from the socket itself.
#pragma once

#include "voiceengine/call_audio.h"
#include "voiceengine/re_include.h"
#include "voiceengine/rtp_source_filter.h"

#include <atomic>
#include <mutex>
#include <string>

class spCallMedia
{
public:
    enum
    {
        TELEPHONE_EVENT_PT = 101,
        PTIME_MS = 20
    };

    spCallMedia() = default;
    spCallMedia(const spCallMedia&) = delete;
    spCallMedia& operator=(const spCallMedia&) = delete;
    ~spCallMedia();

    // Binds an even RTP port and the next one for RTCP on `ip`, within [min_port, max_port];
    // `codecs` orders PCMU and PCMA ("... PCMA ... PCMU" puts PCMA first). 0 or an errno.
    int Open(const struct sa& ip, uint16_t min_port, uint16_t max_port, const std::string& codecs);
    // The SDP offer (caller owns the buffer).
    int Offer(struct mbuf** offer);
    // The peer's SDP, which came from `from`; 0 when it shares a codec with us. From now on
    // media is taken only from the source the answer allows (rtp_source_filter.h). An answer
    // may come early (a provisional answer's SDP) and again with the final answer; a second
    // one that names the same peer keeps the source check as it stands.
    int TakeAnswer(struct mbuf* answer, const struct sa* from);
    // Stops the sound and forgets the answer (a new attempt of the call).
    void ForgetAnswer();
    void Close();

    // The call's sound, once an answer has given the peer's address and codec; its processing
    // follows `parameters`. Sound already running to the same peer and codec goes on as it is
    // (false); otherwise it starts afresh (true).
    bool StartAudio(int wave_in, int wave_out, const spEngineParameters* parameters);
    spCallAudio& Audio() { return m_audio; }

    // The payload type agreed, or -1; the peer's RTP address.
    int PayloadType() const { return m_pt; }
    const char* CodecName() const { return m_pt == 8 ? "PCMA" : m_pt == 0 ? "PCMU" : ""; }
    int PeerEventType() const { return m_event_pt; }
    const struct sa& Peer() const { return m_peer; }
    uint16_t LocalPort() const;
    struct rtp_sock* Rtp() const { return m_rtp; }
    // When the last packet of the peer's media arrived (libre's milliseconds; the start of the
    // sound until one does), and how many packets from other sources were dropped.
    uint64_t LastReceived() const { return m_last_received; }
    uint64_t Dropped() const;

    // True when an RTP port pair of the range can be bound on `ip` now.
    static bool CheckPortRange(const struct sa& ip, uint16_t min_port, uint16_t max_port);
    // The RTP range from the program's voice port parameters (0: automatic).
    static void NormalizeRange(int min_port, int max_port, uint16_t& low, uint16_t& high);

private:
    static void OnRtp(const struct sa* src, const struct rtp_header* header, struct mbuf* mb,
                      void* arg);
    // True when a packet from `source` belongs to the call; it counts as the last received.
    bool AcceptFrom(const sockaddr* source);

    struct rtp_sock* m_rtp = nullptr;
    struct sdp_session* m_sdp = nullptr;
    struct sdp_media* m_media = nullptr;
    int m_pt = -1;
    int m_event_pt = -1;
    struct sa m_peer
    {
    };
    mutable std::mutex m_sources_mutex; // guards m_sources
    spRtpSourceFilter m_sources;
    std::atomic<uint64_t> m_last_received{0};
    spCallAudio m_audio;
};
