// The sources a call's media is taken from.
#include "voiceengine/rtp_source_filter.h"

#include <cstring>
#include <netinet/in.h>

namespace
{
// The bytes an address of that family occupies; 0 for null or any family but IPv4 and IPv6, which
// callers take as no address.
size_t Length(const sockaddr* address)
{
    if (!address)
        return 0;
    if (address->sa_family == AF_INET)
        return sizeof(sockaddr_in);
    if (address->sa_family == AF_INET6)
        return sizeof(sockaddr_in6);
    return 0;
}

bool PrivateIpv4(uint32_t ip)
{
    // The unspecified address counts as private, as do the ranges named below.
    return ip == 0 || (ip >> 24) == 10 || (ip >> 20) == 0xAC1 /* 172.16/12 */ ||
           (ip >> 16) == 0xC0A8 /* 192.168/16 */ || (ip >> 22) == 0x191 /* 100.64/10 */ ||
           (ip >> 16) == 0xA9FE /* 169.254/16 */;
}
} // namespace

bool spIsPrivateAddress(const sockaddr* address)
{
    if (address && address->sa_family == AF_INET)
        return PrivateIpv4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
    if (!address || address->sa_family != AF_INET6)
        return false;
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    // An IPv4 address carried in IPv6 is judged by the IPv4 ranges.
    if (IN6_IS_ADDR_V4MAPPED(&ip))
    {
        uint32_t v4;
        std::memcpy(&v4, &ip.s6_addr[12], 4);
        return PrivateIpv4(ntohl(v4));
    }
    // Besides the unspecified and link-local addresses, unique local ones (fc00::/7) count: the
    // mask keeps the top seven bits.
    return IN6_IS_ADDR_UNSPECIFIED(&ip) || IN6_IS_ADDR_LINKLOCAL(&ip) ||
           (ip.s6_addr[0] & 0xfe) == 0xfc;
}

bool spSameEndpoint(const sockaddr* a, const sockaddr* b)
{
    // An IPv4 source never matches an IPv4-mapped IPv6 one, since the families differ.
    if (!a || !b || a->sa_family != b->sa_family)
        return false;
    if (a->sa_family == AF_INET)
    {
        const sockaddr_in* x = reinterpret_cast<const sockaddr_in*>(a);
        const sockaddr_in* y = reinterpret_cast<const sockaddr_in*>(b);
        return x->sin_port == y->sin_port && x->sin_addr.s_addr == y->sin_addr.s_addr;
    }
    if (a->sa_family == AF_INET6)
    {
        const sockaddr_in6* x = reinterpret_cast<const sockaddr_in6*>(a);
        const sockaddr_in6* y = reinterpret_cast<const sockaddr_in6*>(b);
        return x->sin6_port == y->sin6_port &&
               std::memcmp(&x->sin6_addr, &y->sin6_addr, sizeof(in6_addr)) == 0;
    }
    return false;
}

void spRtpSourceFilter::Expect(const sockaddr* media, const sockaddr* signalling)
{
    // Zeroing leaves family 0 when media is null or of another family, and such an expectation
    // matches no source.
    m_expected = sockaddr_storage();
    if (const size_t length = Length(media))
        std::memcpy(&m_expected, media, length);
    // A private media address offered over public signalling points to a peer behind NAT, whose
    // packets come from elsewhere; only then may the filter follow the first foreign source.
    m_may_latch = spIsPrivateAddress(media) && signalling && !spIsPrivateAddress(signalling);
    m_latched = false;
    m_dropped = 0;
}

bool spRtpSourceFilter::Accept(const sockaddr* source)
{
    const sockaddr* expected = reinterpret_cast<const sockaddr*>(&m_expected);
    if (spSameEndpoint(source, expected))
        return true;
    // Only one source is latched per Expect; once copied into m_expected, later packets from it
    // pass the first test, and every other source is dropped and counted.
    if (m_may_latch && !m_latched && Length(source))
    {
        // The peer's NAT decides where its media comes from; the first source is the peer.
        std::memcpy(&m_expected, source, Length(source));
        m_latched = true;
        return true;
    }
    ++m_dropped;
    return false;
}
