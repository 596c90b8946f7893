// The raw SIP peer of the engine tests.
#include "tests/voiceengine/raw_sip_peer.h"

#include "tests/voiceengine/sip_peer.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace
{
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Every header line called `name`, in order, as "Name: value".
std::vector<std::string> HeaderLines(const std::string& message, const std::string& name)
{
    std::vector<std::string> lines;
    // Only the text before the first blank line is searched, so a body line with a colon never
    // counts as a header; with no blank line, find gives npos and the whole text is searched.
    std::istringstream in(message.substr(0, message.find("\r\n\r\n")));
    std::string line;
    std::getline(in, line); // the start line
    while (std::getline(in, line))
    {
        // getline splits on LF only, so the CR of each CRLF is dropped here before the line is
        // matched or kept.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        // Lines without a colon, such as folded continuations, are skipped rather than joined to
        // the header before them.
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // Blanks before the colon are trimmed, so "Via : ..." matches "Via"; the line that is kept
        // stays as it came.
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            lines.push_back(line);
    }
    return lines;
}
} // namespace

spRawSipPeer::spRawSipPeer()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // A flood's answers come back faster than a test reads them.
    const int buffer = 4 << 20;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    // Up to 20 ports are tried, because a port reported free can be taken before the bind; if
    // every try fails, m_port stays 0 and Port() reports 0.
    for (int tries = 0; tries < 20 && m_port == 0; ++tries)
    {
        const int port = spFreeUdpPorts(1);
        sockaddr_in local = Loopback(port);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0)
            m_port = port;
    }
}

spRawSipPeer::~spRawSipPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool spRawSipPeer::Send(int port, const std::string& datagram)
{
    const sockaddr_in target = Loopback(port);
    // True only when the whole datagram went out in one sendto; a short or failed send gives
    // false.
    return ::sendto(m_fd, datagram.data(), datagram.size(), 0,
                    reinterpret_cast<const sockaddr*>(&target),
                    sizeof(target)) == static_cast<ssize_t>(datagram.size());
}

std::string spRawSipPeer::Receive(int timeout_ms, int* from_port)
{
    pollfd ready{m_fd, POLLIN, 0};
    // A timeout (0) and a poll error (-1) both give the empty string, as does an empty datagram,
    // so callers cannot tell them apart.
    if (::poll(&ready, 1, timeout_ms) <= 0)
        return std::string();
    // 65536 bytes holds any UDP datagram over IPv4, so recvfrom never cuts one short.
    std::string buffer(65536, '\0');
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t n =
        ::recvfrom(m_fd, &buffer[0], buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0)
        return std::string();
    // from_port is written only when a datagram was read.
    if (from_port)
        *from_port = ntohs(from.sin_port);
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

bool spRawSipPeer::Reply(int port, const std::string& request, int code, const std::string& reason,
                         const std::string& extra)
{
    std::string reply = "SIP/2.0 " + std::to_string(code) + " " + reason + "\r\n";
    // Every Via line is copied in its order, so the response follows the request's path back.
    for (const std::string& via : HeaderLines(request, "Via"))
        reply += via + "\r\n";
    std::string to = spHeaderOf(request, "To");
    // A tag is added only when the request's To has none; on port 5070, for example, To gets
    // ";tag=raw5070", the same for every reply this peer sends.
    if (to.find(";tag=") == std::string::npos)
        to += ";tag=raw" + std::to_string(m_port);
    // The reply never carries a body, so Content-Length is always 0, and each line of `extra` must
    // end in its own CRLF.
    reply += "From: " + spHeaderOf(request, "From") + "\r\nTo: " + to +
             "\r\nCall-ID: " + spHeaderOf(request, "Call-ID") +
             "\r\nCSeq: " + spHeaderOf(request, "CSeq") + "\r\n" + extra +
             "Content-Length: 0\r\n\r\n";
    return Send(port, reply);
}

int spStatusCode(const std::string& message)
{
    // "SIP/2.0 486 Busy Here" gives 486, and a request such as "INVITE sip:..." gives 0; atoi also
    // gives 0 when no digits follow the prefix.
    if (message.compare(0, 8, "SIP/2.0 ") != 0)
        return 0;
    return std::atoi(message.c_str() + 8);
}

std::string spStartLine(const std::string& message)
{
    // With no CRLF the whole message is returned.
    return message.substr(0, message.find("\r\n"));
}

std::string spHeaderOf(const std::string& message, const std::string& name)
{
    const std::vector<std::string> lines = HeaderLines(message, name);
    if (lines.empty())
        return std::string();
    // Only the first matching line is used; its value starts after the first colon, with leading
    // blanks trimmed and trailing ones kept, so "CSeq:  1 INVITE" gives "1 INVITE".
    std::string value = lines.front().substr(lines.front().find(':') + 1);
    const size_t start = value.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : value.substr(start);
}

long spResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

std::string spFloodInvite(int engine_port, int peer_port, int n)
{
    const std::string engine = "127.0.0.1:" + std::to_string(engine_port);
    const std::string peer = "127.0.0.1:" + std::to_string(peer_port);
    // n makes the branch, From tag and Call-ID unique, so each INVITE opens its own transaction
    // and call; n = 3 gives branch z9hG4bK-f3 and Call-ID flood-3.
    const std::string id = std::to_string(n);
    return "INVITE sip:bob@" + engine + " SIP/2.0\r\nVia: SIP/2.0/UDP " + peer +
           ";branch=z9hG4bK-f" + id + "\r\nFrom: <sip:flood@127.0.0.1>;tag=f" + id +
           "\r\nTo: <sip:bob@" + engine + ">\r\nCall-ID: flood-" + id +
           "\r\nCSeq: 1 INVITE\r\nContact: <sip:flood@" + peer +
           ">\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
}
