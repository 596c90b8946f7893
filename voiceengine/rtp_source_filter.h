// Which sources a call's media is taken from: the address and port the peer's SDP answer
// names, or, when the peer sits behind a NAT (a private address in its answer, the answer
// itself from a public one), the first source that sends, latched for the rest of the call.
// Everything else is dropped, so that nobody who guesses the port can talk into the call.
#pragma once

#include <cstdint>
#include <sys/socket.h>

class spRtpSourceFilter
{
public:
    // The peer's media address from its answer, and the address the answer came from.
    void Expect(const sockaddr* media, const sockaddr* signalling);
    // True when a packet from `source` belongs to the call.
    bool Accept(const sockaddr* source);
    // Packets refused since Expect.
    uint64_t Dropped() const { return m_dropped; }
    bool Latched() const { return m_latched; }

private:
    sockaddr_storage m_expected{};
    bool m_may_latch = false;
    bool m_latched = false;
    uint64_t m_dropped = 0;
};

// True for an address that is not reachable from outside its own network: RFC 1918, shared
// (RFC 6598), link-local, unique-local (RFC 4193) and unspecified addresses.
bool spIsPrivateAddress(const sockaddr* address);
// True when both are of one family with equal address and port.
bool spSameEndpoint(const sockaddr* a, const sockaddr* b);
