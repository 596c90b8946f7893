// A SIP peer of the engine tests that speaks raw datagrams on 127.0.0.1: it sends texts exactly
// as written (well-formed, broken or hostile) and keeps whatever comes back.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <netinet/in.h>
#include <string>
#include <vector>

class spRawSipPeer
{
public:
    // Binds a free UDP port on 127.0.0.1.
    spRawSipPeer();
    ~spRawSipPeer();
    spRawSipPeer(const spRawSipPeer&) = delete;
    spRawSipPeer& operator=(const spRawSipPeer&) = delete;

    int Port() const { return m_port; }
    // Sends `datagram` to 127.0.0.1:`port`, byte for byte.
    bool Send(int port, const std::string& datagram);
    // The next datagram that arrives within `timeout_ms`; empty when none does. `from_port`
    // receives its source port.
    std::string Receive(int timeout_ms, int* from_port = nullptr);
    // Answers `request` (a text it received) as a user agent would: Via, From, To (with a tag),
    // Call-ID and CSeq copied, then `extra` header lines ("Name: value\r\n" each).
    bool Reply(int port, const std::string& request, int code, const std::string& reason,
               const std::string& extra = std::string());

private:
    int m_fd = -1;
    int m_port = 0;
};

// The status code of a SIP response, 0 for anything else.
int spStatusCode(const std::string& message);
// The first line of a SIP message.
std::string spStartLine(const std::string& message);
// The value of the first header called `name` (case-insensitive; compact forms not mapped),
// or empty.
std::string spHeaderOf(const std::string& message, const std::string& name);
// The resident memory of this process in KiB (VmRSS).
long spResidentKiB();
// The n-th INVITE of a flood from `peer_port` to the engine at `engine_port`, a call of its own
// with no SDP.
std::string spFloodInvite(int engine_port, int peer_port, int n);
