// Texts across the engine boundary: the engine speaks zero-terminated UTF-8, possibly null.
#pragma once

#include <wx/string.h>

// The engine's text as a program text; null is empty. Bytes that are not UTF-8 are taken as
// Latin-1 rather than lost.
wxString spFromEngineText(const char* text);

// A text for a log line: never null.
inline const char* spLogText(const char* text)
{
    return text ? text : "";
}
