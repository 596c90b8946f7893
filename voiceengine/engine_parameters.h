// The parameters the program sets on the engine, kept as sent (every id is accepted and kept),
// with typed reading for those the engine acts on. Safe from any thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

// Ids the engine understands beyond those of the contract; the program never sends them.
enum
{
    // Milliseconds without any answer after which a request fails over as a timeout (408).
    ENGINE_PARAM_FAILOVER_TIMEOUT_MS = 1001,
    // Milliseconds before a failed registration is tried again (doubled on each failure).
    ENGINE_PARAM_REGISTER_RETRY_MS = 1002,
    // Seconds an offered incoming call rings before it is ended unanswered.
    ENGINE_PARAM_INCOMING_TIMEOUT_S = 1003,
    // Bytes an engine log or capture file may grow to; past them it takes nothing more.
    ENGINE_PARAM_LOG_LIMIT_BYTES = 1004,
    // Seconds a connected call may go without media from the far end before it is ended.
    ENGINE_PARAM_MEDIA_TIMEOUT_S = 1005
};

class spEngineParameters
{
public:
    // Keeps the bytes; false when the value is unusable (negative length, null with bytes).
    bool Set(int id, const void* value, int length);
    // A 32-bit value sent with length 4, a byte sent with length 1, else `fallback`.
    int GetInt(int id, int fallback) const;
    // The bytes of a text value, or `fallback` when the id was never set.
    std::string GetText(int id, const std::string& fallback) const;
    // What GetParameter answers: a text parameter as its text, a number sent with 4 bytes or
    // 1 in decimal, any other value as its bytes; the empty text when the id was never set.
    std::string ReadBack(int id) const;
    // Counts the values kept so far: a reader that saw the same count may keep what it read.
    unsigned Changes() const { return m_changes; }

private:
    mutable std::mutex m_mutex; // guards m_values
    std::map<int, std::string> m_values;
    std::atomic<unsigned> m_changes{0};
};
