// The trace log: timestamped diagnostic lines written to an enciphered file.
#pragma once

#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <wx/string.h>

class spBlowfishCipher;
class wxFFile;

enum
{
    TRACE_APP = 1,
    TRACE_VOIP = 2,
};

// The size a trace file grows to at most, as the engine's log and capture.
constexpr long long TRACE_FILE_LIMIT = 10LL << 20;

// The global setting that holds the log key (4 to 56 bytes; the shipped key has 14).
extern const char* const LOG_CIPHER_KEY_SETTING;

// One log file per switch-on, "<dir><prefix><seconds since 1970>.log", mode 0600 in a 0700
// folder, enciphered with Blowfish (ECB, last block filled with zero bytes) under the log
// key of the global settings: the plain text never reaches the disk. A file grows to its
// limit at most (TRACE_FILE_LIMIT unless set): the line that would pass it says that the file
// is full, nothing follows but the switch-off banner, and the next switch-on starts afresh.
// Print may be called from any thread; the rest runs on the GUI thread.
class spTraceLogger
{
public:
    spTraceLogger();
    ~spTraceLogger();

    // Keeps the prefix of the file names, the category mask and the maximum level; the
    // folder becomes "logs/". False for an empty prefix.
    bool Init(const wxString& prefix, int category_mask, int max_level);
    // The folder of the next file (ending in "/"). False for an empty text.
    bool SetDir(const wxString& dir);
    // Writes "HH:MM:SS:mmm message\n" when logging is on, the category has a bit in the
    // mask and the level is not above the maximum; otherwise formats nothing.
    void Print(int category, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // Switching on opens a new file and writes the switch-on banner; switching off writes
    // the switch-off banner and completes the file. True when logging is in the asked
    // state afterwards; false before Init, without a usable key, or when the folder or
    // file cannot be made.
    bool Enable(bool on);
    // Switches off; later calls do nothing until the next Init.
    void Shutdown();
    // The size the files grow to at most, from the next line on (0 or less: TRACE_FILE_LIMIT).
    void SetLimit(long long bytes);

    bool IsEnabled();
    // The file being written, empty while logging is off.
    wxString GetFileName();

private:
    void WriteLine(const char* format, va_list args);
    // Keeps a line out once the file would pass its limit; the first such line becomes the
    // notice that the file is full.
    void WriteBounded(std::string& line);
    void Write(const char* text, int length);
    void WriteBanner(const char* what);
    bool SwitchOn(const std::string& key);
    void SwitchOff();

    std::unique_ptr<spBlowfishCipher> m_cipher;
    std::unique_ptr<wxFFile> m_file;
    wxString m_file_name;
    wxString m_prefix;
    wxString m_dir;
    int m_category_mask = 0;
    int m_max_level = 0;
    long long m_limit = TRACE_FILE_LIMIT;
    long long m_written = 0; // plain bytes given to the open file's cipher
    bool m_full = false;     // the open file reached the limit: no more lines
    bool m_enabled = false;
    bool m_initialised = false;
    // Guards every member above: held for a whole line and a whole switch-on or -off.
    std::mutex m_lock;
};

extern spTraceLogger spTheTraceLogger;
