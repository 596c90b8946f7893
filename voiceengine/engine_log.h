// The engine's own text log: one timestamped line per event, SIP messages with their
// credentials removed, never a password. Switched and named by the program's parameters. A
// file grows to its limit at most: the line that would pass it says so, and nothing follows
// until another file is named.
#pragma once

#include "voiceengine/private_file.h"

#include <mutex>
#include <string>

class spEngineLog
{
public:
    spEngineLog() : m_limit(SP_ENGINE_FILE_LIMIT) {}
    ~spEngineLog();

    void SetEnabled(bool on);
    void SetFile(const std::string& path);
    void SetLevel(int level);
    // Bytes a file may grow to (SP_ENGINE_FILE_LIMIT unless set).
    void SetLimit(long long bytes);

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
    long long m_limit;
    long long m_size = 0; // of the open file
    bool m_full = false;  // the limit was reached: nothing more is written
};
