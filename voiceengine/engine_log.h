// The engine's own text log: one timestamped line per event, SIP messages with their
// credentials removed, never a password. Switched and named by the program's parameters.
#pragma once

#include <mutex>
#include <string>

class spEngineLog
{
public:
    ~spEngineLog();

    void SetEnabled(bool on);
    void SetFile(const std::string& path);
    void SetLevel(int level);

    // One line, timestamped; nothing when the log is off.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A SIP message sent or received, credentials removed.
    void PrintSip(bool sent, const std::string& peer, const std::string& message);

private:
    void Reopen();                           // m_mutex held
    void WriteLine(const std::string& text); // m_mutex held

    std::mutex m_mutex; // guards every member
    int m_fd = -1;
    bool m_enabled = false;
    std::string m_file;
    int m_level = 0;
};
