// pcap writer of the SIP traffic.
#include "voiceengine/sip_capture.h"

#include "voiceengine/private_file.h"
#include "voiceengine/sip_text.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
// Link type 101 tells readers each record starts at an IP header with no link-layer header; 17 is
// UDP's IP protocol number.
enum
{
    PCAP_LINKTYPE_RAW = 101, // raw IPv4 or IPv6 frames
    UDP_PROTOCOL = 17
};

void Put16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xff);
}

// Adds the bytes to `sum` as big-endian 16-bit words; an odd last byte is the high half of a
// zero-padded word, so a lone 0x01 adds 0x0100.
uint32_t SumWords(const std::string& bytes, uint32_t sum)
{
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += (static_cast<uint8_t>(bytes[i]) << 8) | static_cast<uint8_t>(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += static_cast<uint8_t>(bytes.back()) << 8;
    return sum;
}

// Adds carries above bit 15 back in until none remain, then inverts: 0x2fffe folds to 0x10000,
// then 0x0001, returning 0xfffe.
uint16_t FoldSum(uint32_t sum)
{
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// The UDP header with its checksum over the pseudo-header of RFC 768 / RFC 8200.
std::string UdpSegment(const std::string& pseudo, uint16_t sport, uint16_t dport,
                       const std::string& payload)
{
    std::string udp;
    Put16(udp, sport);
    Put16(udp, dport);
    // The caller caps the payload at 65000 bytes, so 8 + size fits the 16-bit length.
    Put16(udp, static_cast<uint16_t>(8 + payload.size()));
    Put16(udp, 0);
    udp += payload;
    // The pseudo-header is 12 or 40 bytes, an even count, so its total can be carried into the
    // segment's sum without shifting word alignment.
    uint16_t sum = FoldSum(SumWords(udp, SumWords(pseudo, 0)));
    // UDP reads a zero checksum as none computed, so a computed zero is written as 0xffff, its
    // one's-complement equal.
    if (sum == 0)
        sum = 0xffff;
    udp[6] = static_cast<char>(sum >> 8);
    udp[7] = static_cast<char>(sum & 0xff);
    return udp;
}

// Addresses are copied in network order as stored; ports go to host order because Put16 writes
// high byte first.
std::string Ipv4Frame(const sockaddr_in& src, const sockaddr_in& dst, const std::string& payload)
{
    const std::string saddr(reinterpret_cast<const char*>(&src.sin_addr), 4);
    const std::string daddr(reinterpret_cast<const char*>(&dst.sin_addr), 4);
    std::string pseudo = saddr + daddr;
    pseudo += '\0';
    pseudo += static_cast<char>(UDP_PROTOCOL);
    Put16(pseudo, static_cast<uint16_t>(8 + payload.size()));
    const std::string udp = UdpSegment(pseudo, ntohs(src.sin_port), ntohs(dst.sin_port), payload);

    std::string ip;
    // Version 4 in the high nibble, a header of 5 words (20 bytes, no options) in the low one.
    ip += static_cast<char>(0x45);
    ip += '\0';
    Put16(ip, static_cast<uint16_t>(20 + udp.size()));
    Put16(ip, 0);      // identification
    Put16(ip, 0x4000); // don't fragment
    ip += static_cast<char>(64);
    ip += static_cast<char>(UDP_PROTOCOL);
    Put16(ip, 0);
    ip += saddr + daddr;
    const uint16_t sum = FoldSum(SumWords(ip, 0));
    ip[10] = static_cast<char>(sum >> 8);
    ip[11] = static_cast<char>(sum & 0xff);
    return ip + udp;
}

std::string Ipv6Frame(const sockaddr_in6& src, const sockaddr_in6& dst, const std::string& payload)
{
    const std::string saddr(reinterpret_cast<const char*>(&src.sin6_addr), 16);
    const std::string daddr(reinterpret_cast<const char*>(&dst.sin6_addr), 16);
    // The IPv6 pseudo-header carries the length in 32 bits, big-endian, then three zero bytes and
    // the next header.
    const uint32_t length = static_cast<uint32_t>(8 + payload.size());
    std::string pseudo = saddr + daddr;
    pseudo += static_cast<char>(length >> 24);
    pseudo += static_cast<char>((length >> 16) & 0xff);
    Put16(pseudo, static_cast<uint16_t>(length & 0xffff));
    pseudo += std::string(3, '\0');
    pseudo += static_cast<char>(UDP_PROTOCOL);
    const std::string udp = UdpSegment(pseudo, ntohs(src.sin6_port), ntohs(dst.sin6_port), payload);

    std::string ip;
    ip += static_cast<char>(0x60);
    ip += std::string(3, '\0');
    Put16(ip, static_cast<uint16_t>(udp.size()));
    ip += static_cast<char>(UDP_PROTOCOL);
    ip += static_cast<char>(64);
    ip += saddr + daddr;
    return ip + udp;
}

// Little-endian, matching the magic written first: 0x0a0b0c0d appends 0d 0c 0b 0a; frame bytes
// stay in network order.
void PutLe32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}
} // namespace

std::string spBuildUdpFrame(const sockaddr* src, const sockaddr* dst, const std::string& payload)
{
    // Mixed families, a null address or an oversized payload yield an empty frame, which Write
    // drops.
    if (!src || !dst || src->sa_family != dst->sa_family || payload.size() > 65000)
        return std::string();
    if (src->sa_family == AF_INET)
        return Ipv4Frame(*reinterpret_cast<const sockaddr_in*>(src),
                         *reinterpret_cast<const sockaddr_in*>(dst), payload);
    if (src->sa_family == AF_INET6)
        return Ipv6Frame(*reinterpret_cast<const sockaddr_in6*>(src),
                         *reinterpret_cast<const sockaddr_in6*>(dst), payload);
    return std::string();
}

spSipCapture::~spSipCapture()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void spSipCapture::SetLimit(long long bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = bytes > 0 ? bytes : SP_ENGINE_FILE_LIMIT;
}

bool spSipCapture::SetFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // An empty path leaves capture stopped and counts as success.
    if (path.empty())
        return true;
    m_fd = spOpenPrivateFile(path, true);
    if (m_fd < 0)
        return false;
    // pcap global header, little-endian: magic, version 2.4, zone, accuracy, snap length, link.
    std::string header;
    PutLe32(header, 0xa1b2c3d4);
    PutLe32(header, 2 | (4u << 16));
    PutLe32(header, 0);
    PutLe32(header, 0);
    PutLe32(header, 65535);
    PutLe32(header, PCAP_LINKTYPE_RAW);
    m_size = static_cast<long long>(header.size());
    return spWriteAll(m_fd, header.data(), header.size());
}

void spSipCapture::Write(const sockaddr* src, const sockaddr* dst, const uint8_t* data, size_t size)
{
    {
        // A first check under the lock skips redaction and framing when nothing is captured.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd < 0)
            return;
    }
    // Redacting before framing makes the checksums cover the bytes actually stored.
    const std::string payload =
        spRedactCredentials(std::string(reinterpret_cast<const char*>(data), size));
    const std::string frame = spBuildUdpFrame(src, dst, payload);
    if (frame.empty())
        return;
    timeval now{};
    gettimeofday(&now, nullptr);
    std::string record;
    PutLe32(record, static_cast<uint32_t>(now.tv_sec));
    PutLe32(record, static_cast<uint32_t>(now.tv_usec));
    PutLe32(record, static_cast<uint32_t>(frame.size()));
    PutLe32(record, static_cast<uint32_t>(frame.size()));
    record += frame;
    // The descriptor is checked again, since SetFile may have closed or replaced it while the
    // record was built unlocked.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A record that would pass the limit is dropped whole; a later, smaller one may still fit.
    if (m_fd < 0 || m_size + static_cast<long long>(record.size()) > m_limit)
        return;
    if (spWriteAll(m_fd, record.data(), record.size()))
        m_size += static_cast<long long>(record.size());
}
