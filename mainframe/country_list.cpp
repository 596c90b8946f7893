// The country list's texts, order, codes and names.
#include "mainframe/country_list.h"

#include "engine/country_codes.h"

#include <algorithm>
#include <map>

namespace
{
const size_t FOLD_LIMIT = 999;

// The plain letter of a Latin-1 letter from 192 to 255, or the character itself.
wxUniChar FoldLetter(wxUniChar c)
{
    const unsigned v = c.GetValue();
    if (v < 192 || v > 255)
        return c;
    // One letter per code point from 192 (À) on; '.' marks the characters that stay.
    static const char FOLDED[] = "AAAAAAACEEEEIIIIDNOOOOO.OUUUUY.."
                                 "aaaaaaaceeeeiiiidnooooo.ouuuuy..";
    const char plain = FOLDED[v - 192];
    return plain == '.' ? c : wxUniChar(plain);
}
} // namespace

std::string FoldAccents(const char* text)
{
    wxString folded;
    for (wxUniChar c : wxString::FromUTF8(text ? text : ""))
        folded += FoldLetter(c);
    const wxScopedCharBuffer utf8 = folded.utf8_str();
    size_t length = std::min(utf8.length(), FOLD_LIMIT);
    // Cut between characters, never inside one.
    while (length < utf8.length() &&
           (static_cast<unsigned char>(utf8.data()[length]) & 0xC0) == 0x80)
        --length;
    return std::string(utf8.data(), length);
}

std::vector<spCountryEntry> spBuildCountryList(const std::function<wxString(int)>& text_of)
{
    // std::string compares its bytes as unsigned values.
    std::map<std::string, wxString> ordered;
    for (int i = 1;; ++i)
    {
        const wxString text = text_of(i);
        if (text.empty())
            break;
        ordered.emplace(FoldAccents(text.utf8_str()), text);
    }
    std::vector<spCountryEntry> list;
    list.reserve(ordered.size());
    for (const auto& entry : ordered)
        list.push_back({entry.second, spCountryTextCode(entry.second)});
    return list;
}

int spCountryTextCode(const wxString& text)
{
    const size_t open = text.rfind('(');
    return spLeadingNumber(open == wxString::npos ? text : text.Mid(open + 1));
}

wxString spCountryTextName(const wxString& text)
{
    const size_t open = text.find('(');
    if (open == wxString::npos || open < 2)
        return wxString();
    return text.Left(open - 1);
}
