// RTP sockets and SDP negotiation of a call.
#include "voiceengine/call_media.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace
{
// The RTP range taken when the program's minimum port is zero, negative or above 65534.
enum
{
    AUTO_RTP_MIN = 10000,
    AUTO_RTP_MAX = 20000
};

// Each format is at 8000 Hz with one channel; `params` goes through "%s" so its text is never read
// as format directives, and null leaves the format without an fmtp line.
void AddFormat(struct sdp_media* media, const char* id, const char* name, const char* params)
{
    sdp_format_add(nullptr, media, false, id, name, 8000, 1, nullptr, nullptr, nullptr, false,
                   params ? "%s" : nullptr, params);
}
} // namespace

spCallMedia::~spCallMedia()
{
    Close();
}

void spCallMedia::NormalizeRange(int min_port, int max_port, uint16_t& low, uint16_t& high)
{
    // For example, a minimum of 0 gives the range 10000 to 20000, whatever the maximum.
    if (min_port <= 0 || min_port > 65534)
    {
        low = AUTO_RTP_MIN;
        high = AUTO_RTP_MAX;
        return;
    }
    // For example, 10000 and 10001 give 10000 and 10002 because the maximum is not above the
    // minimum plus one, while 10000 and 10100 stay as given.
    low = static_cast<uint16_t>(min_port);
    // A pair needs two ports, and libre picks from [low, high).
    high = static_cast<uint16_t>(max_port > min_port + 1 && max_port <= 65535 ? max_port
                                                                              : min_port + 2);
    if (high > 65535 - 1)
        high = 65535;
}

bool spCallMedia::CheckPortRange(const struct sa& ip, uint16_t min_port, uint16_t max_port)
{
    // The probe binds with no codecs, and its destructor closes it again, so the range is left
    // free and the answer holds only for that moment.
    spCallMedia probe;
    return probe.Open(ip, min_port, max_port, "") == 0;
}

void spCallMedia::OnRtp(const struct sa* src, const struct rtp_header* header, struct mbuf* mb,
                        void* arg)
{
    // runs on: engine thread
    spCallMedia* media = static_cast<spCallMedia*>(arg);
    // Packets from other sources stop here; only accepted ones reach the call's sound.
    if (media->AcceptFrom(&src->u.sa))
        media->m_audio.Receive(header, mb);
}

bool spCallMedia::AcceptFrom(const sockaddr* source)
{
    // runs on: engine thread, or the sound server's thread
    std::lock_guard<std::mutex> lock(m_sources_mutex);
    // The filter is locked because the sound server's thread checks sources too; only accepted
    // packets refresh the last-received time.
    if (!m_sources.Accept(source))
        return false;
    m_last_received = tmr_jiffies();
    return true;
}

uint64_t spCallMedia::Dropped() const
{
    std::lock_guard<std::mutex> lock(m_sources_mutex);
    return m_sources.Dropped();
}

bool spCallMedia::StartAudio(int wave_in, int wave_out, const spEngineParameters* parameters)
{
    // Reset even when the sound is not started, so a silence timeout counts from here rather than
    // from an older packet.
    m_last_received = tmr_jiffies();
    // Without a socket or an agreed codec there is nothing to play; sound already running toward
    // the same peer and types is left running rather than restarted.
    if (!m_rtp || m_pt < 0 || m_audio.Plays(m_peer, m_pt, m_event_pt))
        return false;
    m_audio.Start(m_rtp, m_peer, m_pt, m_event_pt, wave_in, wave_out, parameters,
                  [this](const sockaddr* source) { return AcceptFrom(source); });
    return true;
}

int spCallMedia::Open(const struct sa& ip, uint16_t min_port, uint16_t max_port,
                      const std::string& codecs)
{
    // A second Open frees the previous sockets and SDP first.
    Close();
    // OnRtp receives this object as its argument.
    int err = rtp_listen(&m_rtp, IPPROTO_UDP, &ip, min_port, max_port, true, &spCallMedia::OnRtp,
                         nullptr, this);
    if (err)
        return err;
    err = sdp_session_alloc(&m_sdp, &ip);
    if (!err)
        err = sdp_media_add(&m_media, m_sdp, "audio", LocalPort(), "RTP/AVP");
    if (err)
        return err;
    const char* upper = codecs.c_str();
    // The search ignores case, so "g729 pcma pcmu" puts PCMA (8) before PCMU (0); when neither is
    // named, PCMU comes first.
    const char* pcmu = strcasestr(upper, "PCMU");
    const char* pcma = strcasestr(upper, "PCMA");
    const bool pcma_first = pcma && (!pcmu || pcma < pcmu);
    AddFormat(m_media, pcma_first ? "8" : "0", pcma_first ? "PCMA" : "PCMU", nullptr);
    AddFormat(m_media, pcma_first ? "0" : "8", pcma_first ? "PCMU" : "PCMA", nullptr);
    // Events 0-15 are the sixteen keys of RFC 4733.
    AddFormat(m_media, "101", "telephone-event", "0-15");
    sdp_media_set_lattr(m_media, true, "ptime", "%d", static_cast<int>(PTIME_MS));
    return 0;
}

uint16_t spCallMedia::LocalPort() const
{
    return m_rtp ? sa_port(rtp_local(m_rtp)) : 0;
}

int spCallMedia::Offer(struct mbuf** offer)
{
    return m_sdp ? sdp_encode(offer, m_sdp, true) : EINVAL;
}

int spCallMedia::TakeAnswer(struct mbuf* answer, const struct sa* from)
{
    if (!m_sdp || !answer)
        return EINVAL;
    // The message stays readable as it came.
    const size_t start = answer->pos;
    // sdp_decode moves the buffer's read position, which is restored whether it succeeds or not.
    const int err = sdp_decode(m_sdp, answer, false);
    answer->pos = start;
    if (err)
        return err;
    // Whether an earlier answer had already agreed a codec.
    const bool had_peer = m_pt >= 0;
    const struct sa before = m_peer;
    // Only the formats of this answer count.
    m_pt = -1;
    m_event_pt = -1;
    // The answer lists the formats in the peer's order of preference.
    const struct list* formats = sdp_media_format_lst(m_media, false);
    for (const struct le* le = formats ? formats->head : nullptr; le; le = le->next)
    {
        const struct sdp_format* format = static_cast<const struct sdp_format*>(le->data);
        // The static types of RFC 3551 may come without an rtpmap line.
        const bool pcmu = format->pt == 0 || (format->name && !strcasecmp(format->name, "PCMU"));
        const bool pcma = format->pt == 8 || (format->name && !strcasecmp(format->name, "PCMA"));
        // The first G.711 format in the peer's order wins; for "8 0 101", m_pt becomes 8 and 101
        // is the event type when its rtpmap names telephone-event at 8000 Hz.
        if (m_pt < 0 && (pcmu || pcma))
            m_pt = pcmu ? 0 : 8;
        else if (m_event_pt < 0 && format->name && format->srate == 8000 &&
                 !strcasecmp(format->name, "telephone-event"))
            m_event_pt = format->pt;
    }
    m_peer = *sdp_media_raddr(m_media);
    std::lock_guard<std::mutex> lock(m_sources_mutex);
    // A repeated answer naming the same address keeps the filter's state; a new or changed address
    // resets what it expects.
    if (!had_peer || !sa_cmp(&before, &m_peer, SA_ALL))
        m_sources.Expect(&m_peer.u.sa, from ? &from->u.sa : nullptr);
    // ENOENT when no G.711 format was offered, though the peer's address and the filter are
    // already updated.
    return m_pt < 0 ? ENOENT : 0;
}

void spCallMedia::ForgetAnswer()
{
    m_audio.Stop();
    m_pt = -1;
    m_event_pt = -1;
}

void spCallMedia::Close()
{
    ForgetAnswer();
    // The media entry lives inside the session and goes with it.
    m_media = nullptr;
    m_sdp = static_cast<struct sdp_session*>(mem_deref(m_sdp));
    m_rtp = static_cast<struct rtp_sock*>(mem_deref(m_rtp));
}
