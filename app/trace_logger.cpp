// Trace log: line and banner formats, the switch, and the enciphered file.
#include "app/trace_logger.h"

#include "app/blowfish_cipher.h"
#include "app/clock.h"
#include "app/global_settings.h"
#include "platform/xdg_paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/ffile.h>

const char* const LOG_CIPHER_KEY_SETTING = "LOG_CIPHER_KEY";

spTraceLogger spTheTraceLogger;

namespace
{
// One write enciphers at most 7 pending + 1023 new bytes: 1024 bytes of whole blocks.
const int MAX_LINE_BYTES = 1023;
const int OUT_BUFFER_BYTES = 1024;
// Room kept below the limit for the notice that the file is full and the switch-off banner.
const long long ROOM_FOR_LAST_LINES = 256;
// Names taken by earlier files of the same second are skipped, up to this many seconds on.
const unsigned MAX_NAME_TRIES = 100;

// Opens a new file "<dir><prefix><seconds>.log" that did not exist before, mode 0600.
// A switch-on within the same second as an earlier one takes the next free second, so an
// earlier file is never truncated and the names still sort by age.
FILE* CreateLogFile(const wxString& dir, const wxString& prefix, wxString* name)
{
    unsigned seconds = (unsigned)(spNowMillis() / 1000);
    for (unsigned i = 0; i < MAX_NAME_TRIES; ++i)
    {
        *name = wxString::Format("%s%s%u%s", dir, prefix, seconds + i, ".log");
        int fd = open(name->utf8_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return nullptr;
        FILE* file = fdopen(fd, "wb");
        if (!file)
            close(fd);
        return file;
    }
    return nullptr;
}

// Cuts a line of more than MAX_LINE_BYTES bytes at a character boundary and ends it with
// its newline again.
void CutLine(std::string& line)
{
    if ((int)line.size() <= MAX_LINE_BYTES)
        return;
    size_t keep = MAX_LINE_BYTES - 1;
    while (keep > 0 && ((unsigned char)line[keep] & 0xC0) == 0x80)
        --keep;
    line.resize(keep);
    line += '\n';
}
} // namespace

spTraceLogger::spTraceLogger() = default;

spTraceLogger::~spTraceLogger()
{
    Shutdown();
}

bool spTraceLogger::Init(const wxString& prefix, int category_mask, int max_level)
{
    if (prefix.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_prefix = prefix;
    m_category_mask = category_mask;
    m_max_level = max_level;
    m_dir = "logs/";
    m_initialised = true;
    return true;
}

bool spTraceLogger::SetDir(const wxString& dir)
{
    if (dir.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_dir = dir;
    return true;
}

void spTraceLogger::Print(int category, int level, const char* format, ...)
{
    if (!format)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_initialised || !m_enabled || !(category & m_category_mask) || level > m_max_level)
        return;
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
}

bool spTraceLogger::Enable(bool on)
{
    // The key is a deployment value of the global settings, read on the GUI thread.
    std::string key;
    if (on)
        key = std::string(spGlobalSettings::GetInstance()->Get(LOG_CIPHER_KEY_SETTING).utf8_str());

    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_initialised)
        return false;
    if (m_enabled == on)
        return true;
    if (!on)
    {
        SwitchOff();
        return true;
    }
    return SwitchOn(key);
}

void spTraceLogger::Shutdown()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_initialised)
        return;
    SwitchOff();
    m_initialised = false;
}

void spTraceLogger::SetLimit(long long bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_limit = bytes > 0 ? bytes : TRACE_FILE_LIMIT;
}

bool spTraceLogger::IsEnabled()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_enabled;
}

wxString spTraceLogger::GetFileName()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_file_name;
}

// Holds m_lock.
bool spTraceLogger::SwitchOn(const std::string& key)
{
    auto cipher = std::make_unique<spBlowfishCipher>();
    if (!cipher->SetKey((const unsigned char*)key.data(), (unsigned int)key.size()))
        return false;
    if (!spMakePrivateDir(m_dir))
        return false;
    m_file.reset();
    m_cipher.reset();
    wxString name;
    FILE* file = CreateLogFile(m_dir, m_prefix, &name);
    if (!file)
        return false;
    m_file = std::make_unique<wxFFile>(file);
    m_file_name = name;
    m_written = 0;
    m_full = false;
    m_cipher = std::move(cipher);
    WriteBanner("enabled");
    m_enabled = true;
    return true;
}

// Holds m_lock.
void spTraceLogger::SwitchOff()
{
    if (m_file)
    {
        WriteBanner("disabled");
        Write(nullptr, 0);
        m_cipher.reset();
        m_file->Close();
        m_file.reset();
    }
    m_file_name.clear();
    m_enabled = false;
}

// Holds m_lock.
void spTraceLogger::WriteBanner(const char* what)
{
    wxDateTime now = spNow();
    wxString local = now.Format("%a %m/%d/%Y %H:%M:%S %z");
    wxString eastern = now.Format("%a %m/%d/%Y %H:%M:%S", wxDateTime::TimeZone(wxDateTime::GMT_5));
    std::string banner(
        wxString::Format("--- Logging %s at %s [%s EST] ---\n", what, local, eastern).utf8_str());
    Write(banner.c_str(), (int)banner.size());
}

// Holds m_lock.
void spTraceLogger::WriteLine(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    std::string message((size_t)length + 1, '\0');
    vsnprintf(&message[0], message.size(), format, args);
    message.resize((size_t)length);

    wxDateTime now = spNow();
    std::string line(now.Format("%H:%M:%S").utf8_str());
    char millis[8];
    snprintf(millis, sizeof millis, ":%03d ", (int)now.GetMillisecond());
    line += millis;
    line += message;
    line += '\n';
    CutLine(line);
    WriteBounded(line);
}

// Holds m_lock.
void spTraceLogger::WriteBounded(std::string& line)
{
    if (m_full)
        return;
    if (m_written + (long long)line.size() + ROOM_FOR_LAST_LINES > m_limit)
    {
        m_full = true;
        line = line.substr(0, line.find(' ') + 1) + "trace log full (" + std::to_string(m_limit) +
               " bytes): nothing more is written to this file\n";
    }
    Write(line.data(), (int)line.size());
}

// Holds m_lock. A text of no bytes flushes the cipher's pending bytes as a last block.
void spTraceLogger::Write(const char* text, int length)
{
    if (!m_file || !m_cipher)
        return;
    if (text && length < 0)
        length = (int)strlen(text);
    if (length > MAX_LINE_BYTES)
        length = MAX_LINE_BYTES;
    m_written += text ? length : 0;
    unsigned char out[OUT_BUFFER_BYTES];
    unsigned int produced = 0;
    m_cipher->EncryptStream(text && length > 0 ? (const unsigned char*)text : nullptr,
                            (unsigned int)(text ? length : 0), out, &produced);
    if (produced)
    {
        m_file->Write(out, produced);
        m_file->Flush();
    }
}
