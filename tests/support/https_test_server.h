// The HTTPS test server of tests/app/https_test_server.py, started for a test program and
// stopped by its own pid.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

class spHttpsTestServer
{
public:
    spHttpsTestServer() = default;
    ~spHttpsTestServer() { Stop(); }
    spHttpsTestServer(const spHttpsTestServer&) = delete;
    spHttpsTestServer& operator=(const spHttpsTestServer&) = delete;

    // Starts the server on 127.0.0.1 with a certificate made in dir (ending in "/"); true once
    // it has said its ports (within 20 seconds).
    bool Start(const std::string& dir);
    void Stop();

    uint16_t m_port = 0;       // HTTPS
    uint16_t m_proxy_port = 0; // a plain proxy that only tunnels to the HTTPS port
    std::string m_ca_file;     // the certificate, to trust as the only authority

private:
    pid_t m_pid = 0;
};

// A TCP port on 127.0.0.1 where nobody listens.
uint16_t spUnusedTcpPort();
