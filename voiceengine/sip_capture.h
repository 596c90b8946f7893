// The capture of SIP traffic as a pcap file (raw IP frames, readable by packet analysers),
// credentials removed. The program names the file and closes it after each call. A file grows
// to its limit at most; the records past it are left out.
#pragma once

#include "voiceengine/private_file.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct sockaddr;

class spSipCapture
{
public:
    ~spSipCapture();

    // Starts a new capture file at `path` (emptied), or stops capturing when `path` is empty.
    // The previous file is complete and closed when this returns. False when it cannot open.
    bool SetFile(const std::string& path);

    // Bytes a file may grow to (SP_ENGINE_FILE_LIMIT unless set).
    void SetLimit(long long bytes);

    // One UDP datagram from `src` to `dst` (both of one address family).
    void Write(const sockaddr* src, const sockaddr* dst, const uint8_t* data, size_t size);

private:
    std::mutex m_mutex; // guards every member
    int m_fd = -1;
    long long m_limit = SP_ENGINE_FILE_LIMIT;
    long long m_size = 0;
};

// The raw IPv4 or IPv6 frame with its UDP header that carries `payload`; empty when the
// addresses are not of one supported family.
std::string spBuildUdpFrame(const sockaddr* src, const sockaddr* dst, const std::string& payload);
