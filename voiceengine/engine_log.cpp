// The engine log file.
#include "voiceengine/engine_log.h"

#include "voiceengine/private_file.h"
#include "voiceengine/sip_text.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

spEngineLog::~spEngineLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void spEngineLog::SetEnabled(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = on;
    Reopen();
}

void spEngineLog::SetFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same name keeps the open file, its size and its full flag. A new name closes the old
    // descriptor first, so that Reopen opens the new file and counts its size afresh.
    if (path == m_file)
        return;
    m_file = path;
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    Reopen();
}

void spEngineLog::SetLevel(int level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
}

void spEngineLog::SetLimit(long long bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero or a negative limit falls back to the default, SP_ENGINE_FILE_LIMIT.
    m_limit = bytes > 0 ? bytes : SP_ENGINE_FILE_LIMIT;
}

void spEngineLog::Reopen()
{
    // Switched off, the descriptor is closed at once, so Print and PrintSip write nothing until
    // the log is switched on again.
    if (!m_enabled)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    // When the log is already open, or no file is named yet, nothing is done; with an empty name
    // the log stays closed.
    if (m_fd >= 0 || m_file.empty())
        return;
    m_fd = spOpenPrivateFile(m_file, false);
    struct stat info
    {
    };
    // The size comes from the file as found, so an existing file's bytes count toward the limit. A
    // failed open or fstat counts as 0.
    m_size = m_fd >= 0 && fstat(m_fd, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
    // A file opened here takes lines again, even one that filled up before it was closed.
    m_full = false;
}

void spEngineLog::WriteLine(const std::string& text)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[80];
    // Milliseconds come from the microseconds: a tv_usec of 123456 prints ".123".
    std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_usec / 1000));
    std::string line = stamp + text;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    if (m_full)
        return;
    // The last line, which says that the file is full, fits within the limit too.
    const long long room_for_last_line = 128;
    // Example: with a limit of 1000, a size of 900 and a 50-byte line, 900 + 50 + 128 = 1078 >
    // 1000. The line is replaced by the full notice, and every later line is dropped until the
    // file is reopened.
    if (m_size + static_cast<long long>(line.size()) + room_for_last_line > m_limit)
    {
        m_full = true;
        line = std::string(stamp) + "engine log full (" + std::to_string(m_limit) +
               " bytes): nothing more is written to this file\n";
    }
    // The size grows only by what was written; after a failed write the size stays as it was.
    if (spWriteAll(m_fd, line.data(), line.size()))
        m_size += static_cast<long long>(line.size());
}

void spEngineLog::Print(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer text at 1023 bytes; the stamp is added after, in WriteLine.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    WriteLine(text);
}

void spEngineLog::PrintSip(bool sent, const std::string& peer, const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return;
    // The peer goes on the stamped first line and the redacted message follows on the next lines,
    // which carry no stamp of their own.
    WriteLine(std::string(sent ? "SIP sent to " : "SIP received from ") + peer + "\n" +
              spRedactCredentials(message));
}
