// Starting and stopping the HTTPS test server.
#include "tests/support/https_test_server.h"

#include "tests/support/test_support.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Spawns the Python HTTPS test server with its standard output on a pipe, reads the server's first
// line and parses two port numbers from it. Stop sends SIGTERM to the saved pid and reaps the
// child. spUnusedTcpPort asks the kernel for a free loopback port.
extern char** environ;

namespace
{
// The server's first line, read as it arrives (it may come in pieces).
std::string ReadLine(int fd, int timeout_ms)
{
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (line.find('\n') == std::string::npos)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // poll waits only for the time still left; a timeout or poll error ends the loop with
        // whatever text has arrived.
        if (left.count() <= 0 || poll(&ready, 1, (int)left.count()) != 1)
            break;
        char piece[64];
        ssize_t n = read(fd, piece, sizeof piece);
        // Zero means the server closed its output before writing a newline.
        if (n <= 0)
            break;
        line.append(piece, (size_t)n);
    }
    return line;
}
} // namespace

bool spHttpsTestServer::Start(const std::string& dir)
{
    std::string script = std::string(spSourceDir().utf8_str()) + "tests/app/https_test_server.py";
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {SP_PYTHON3, script.c_str(), dir.c_str(), nullptr};
    int spawned = posix_spawn(&m_pid, SP_PYTHON3, &actions, nullptr, (char**)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return zero when the server exits, instead of
    // waiting out the 20 seconds.
    close(out[1]);
    std::string line = spawned == 0 ? ReadLine(out[0], 20000) : std::string();
    close(out[0]);
    // A zero pid makes Stop do nothing for a server that never started.
    if (spawned != 0)
        m_pid = 0;
    m_ca_file = dir + "cert.pem";
    // For example, "4431 4432\n" sets m_port to 4431 and m_proxy_port to 4432. Any other line
    // returns false, but m_pid is kept, so Stop still ends the process.
    return sscanf(line.c_str(), "%hu %hu", &m_port, &m_proxy_port) == 2;
}

void spHttpsTestServer::Stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

uint16_t spUnusedTcpPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port zero lets the kernel choose a free port, which getsockname then reads back.
    bind(s, (sockaddr*)&address, sizeof address);
    getsockname(s, (sockaddr*)&address, &length);
    close(s);
    return ntohs(address.sin_port);
}
