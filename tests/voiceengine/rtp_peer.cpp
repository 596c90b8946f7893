// The far end's media of the engine tests.
#include "tests/voiceengine/rtp_peer.h"

#include "tests/voiceengine/sip_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// 160 samples at 8000 per second make each packet 20 ms of sound.
enum
{
    RATE = 8000,
    FRAME = 160
};

// For sample 0, magnitude is 0 + 0x84 = 132; no mask from 0x4000 down to 0x100 hits, so exponent
// ends at 0, mantissa is (132 >> 3) & 0x0f = 0, and the byte is ~0 = 0xff.
uint8_t EncodeUlaw(int16_t sample)
{
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(static_cast<int>(sample)), 32635) + 0x84;
    int exponent = 7;
    for (int mask = 0x4000; exponent > 0 && !(magnitude & mask); mask >>= 1)
        --exponent;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0f;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

uint8_t EncodeAlaw(int16_t sample)
{
    // The sign bit is set for non-negative samples here; sample 0 gives 0x80 with exponent and
    // mantissa 0, so the result is 0x80 ^ 0x55 = 0xd5.
    const int sign = sample >= 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(static_cast<int>(sample)), 32767) >> 3;
    int exponent = 0;
    if (magnitude >= 0x20)
    {
        exponent = 1;
        // The magnitude is halved until it falls below 0x40, each halving raising the exponent by
        // one, up to 7.
        while (magnitude >= 0x40 && exponent < 7)
        {
            magnitude >>= 1;
            ++exponent;
        }
    }
    const int mantissa = exponent ? (magnitude >> 1) & 0x0f : (magnitude >> 1) & 0x0f;
    return static_cast<uint8_t>((sign | (exponent << 4) | mantissa) ^ 0x55);
}

int LoopbackSocket(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    return fd;
}

// One 20 ms packet of a tone; `phase` runs on from packet to packet.
void SendTone(int fd, const sockaddr_in& to, int pt, double hz, uint16_t seq, uint32_t ts,
              uint32_t ssrc, double& phase)
{
    // The first byte 0x80 is version 2 with no CSRCs; the second is the payload type with the
    // marker bit clear; the other header bytes stay zero until filled below.
    uint8_t packet[12 + FRAME] = {0x80, static_cast<uint8_t>(pt)};
    packet[2] = static_cast<uint8_t>(seq >> 8);
    packet[3] = static_cast<uint8_t>(seq & 0xff);
    for (int i = 0; i < 4; ++i)
    {
        packet[4 + i] = static_cast<uint8_t>(ts >> (24 - 8 * i));
        packet[8 + i] = static_cast<uint8_t>(ssrc >> (24 - 8 * i));
    }
    // phase grows by 2π·hz/8000 per sample; 1000 Hz moves π/4 each sample, a full cycle every 8.
    // The caller keeps phase, so the next packet carries on the wave without a jump.
    for (int i = 0; i < FRAME; ++i, phase += 2 * M_PI * hz / RATE)
        packet[12 + i] = spEncodeG711(pt, static_cast<int16_t>(12000 * std::sin(phase)));
    sendto(fd, packet, sizeof(packet), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}
} // namespace

uint8_t spEncodeG711(int pt, int16_t sample)
{
    // Payload type 8 takes A-law; every other type takes μ-law.
    return pt == 8 ? EncodeAlaw(sample) : EncodeUlaw(sample);
}

spRtpPeer::spRtpPeer(int pt, double hz) : m_pt(pt), m_hz(hz)
{
    m_port = spFreeUdpPorts(2);
    m_fd = LoopbackSocket(m_port);
    // A 20 ms receive timeout lets Run wake in time for each 20 ms send and notice m_stop even
    // when nothing arrives.
    timeval timeout{0, 20000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // The thread starts last, after m_fd and m_port are set, because Run reads them.
    m_thread = std::thread([this] { Run(); });
}

spRtpPeer::~spRtpPeer()
{
    // The thread is joined before the socket is closed, so Run never calls recvfrom or sendto on a
    // closed descriptor.
    m_stop = true;
    m_thread.join();
    close(m_fd);
    if (m_intruder_fd >= 0)
        close(m_intruder_fd);
}

std::vector<RtpPacket> spRtpPeer::Packets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while Run keeps appending.
    return m_packets;
}

void spRtpPeer::StartIntruder(double hz)
{
    // A second call keeps the same intruder socket and only changes the tone.
    if (m_intruder_fd < 0)
        m_intruder_fd = LoopbackSocket(spFreeUdpPorts(1));
    m_intruder_hz = hz;
}

void spRtpPeer::Run()
{
    sockaddr_in engine{};
    bool known = false;
    uint16_t seq = 1, intruder_seq = 7000;
    uint32_t ts = 0;
    double phase = 0, intruder_phase = 0;
    auto next = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        uint8_t buffer[1500];
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const ssize_t n =
            recvfrom(m_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Datagrams shorter than a 12-byte header are ignored and do not teach the engine's
        // address.
        if (n >= 12)
        {
            // The payload is everything after the fixed 12 bytes; any CSRCs or extension stay in
            // it.
            RtpPacket packet{buffer[1] & 0x7f, (buffer[1] & 0x80) != 0,
                             static_cast<uint16_t>(buffer[2] << 8 | buffer[3]),
                             static_cast<uint32_t>(buffer[4] << 24 | buffer[5] << 16 |
                                                   buffer[6] << 8 | buffer[7]),
                             std::vector<uint8_t>(buffer + 12, buffer + n)};
            std::lock_guard<std::mutex> lock(m_mutex);
            m_packets.push_back(packet);
            // The tone goes to the source of the latest packet, so it follows the engine if its
            // media address changes.
            engine = from;
            known = true;
        }
        // Sends one packet for each 20 ms slot passed since `next`; after a late wake-up the
        // missed slots go out back to back.
        while (known && std::chrono::steady_clock::now() >= next)
        {
            if (m_sending)
                SendTone(m_fd, engine, m_pt, m_hz, seq, ts, 0x12, phase);
            const double intruder_hz = m_intruder_hz;
            if (intruder_hz > 0)
            {
                // The intruder shares the peer's timestamp but uses its own SSRC, its own sequence
                // starting at 7000, and its own port.
                SendTone(m_intruder_fd, engine, m_pt, intruder_hz, intruder_seq++, ts, 0x666,
                         intruder_phase);
                ++m_intruder_sent;
            }
            // seq and ts advance even while m_sending is off, so after SetSending(true) the tone
            // resumes with a gap, as after lost packets.
            ++seq;
            ts += FRAME;
            next += std::chrono::milliseconds(20);
        }
    }
}
