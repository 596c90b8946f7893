// The country list of the country-code selector: its texts, their order, their codes and names.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>

// The sort key of a country text (UTF-8): the text with the accented Latin-1 letters folded to
// their plain letters (Ä to A, ñ to n, Ø to O; ß, Þ and ÿ stay), case kept, cut after at most
// 999 bytes of whole characters. Returned by value: every call has its own.
std::string FoldAccents(const char* text);

struct spCountryEntry
{
    wxString text; // name, a blank and the code in parentheses: "Chad (235)"
    int code;
};

// The list from text_of(1), text_of(2), ... up to the first missing or empty text, ordered by
// FoldAccents of the texts compared byte by byte; of texts with the same key only the first
// (the lower number) is kept.
std::vector<spCountryEntry> spBuildCountryList(const std::function<wxString(int)>& text_of);

// The code of a country text: the value after its last '(' (all of the text without one).
int spCountryTextCode(const wxString& text);

// The name of a country text: what stands before its first '(' less the blank in front of
// it; "" when the '(' is missing or comes before the third character.
wxString spCountryTextName(const wxString& text);
