// Texts across the engine boundary.
#include "engine/engine_text.h"

wxString spFromEngineText(const char* text)
{
    if (!text || !*text)
        return wxString();
    wxString result = wxString::FromUTF8(text);
    // FromUTF8 yields an empty string for invalid UTF-8, so non-empty input is reread as Latin-1.
    if (result.empty())
        result = wxString(text, wxConvISO8859_1);
    return result;
}
