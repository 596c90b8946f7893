// The trace log: timestamped diagnostic lines written to an enciphered file.
#pragma once

#include <wx/string.h>

enum
{
    TRACE_APP = 1,
    TRACE_VOIP = 2,
};

class spTraceLogger
{
public:
    bool Init(const wxString& prefix, int category_mask, int max_level);
    bool SetDir(const wxString& dir);
    void Print(int category, int level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool Enable(bool on);
    void Shutdown();
};

extern spTraceLogger spTheTraceLogger;
