// The one formatter for printf-style texts that come from resource files.
#pragma once

#include <string>
#include <type_traits>
#include <vector>
#include <wx/string.h>

// One argument of a checked format, with the kind of conversion it can feed.
struct spFormatArg
{
    enum Kind
    {
        SIGNED,
        UNSIGNED,
        REAL,
        TEXT,
    };
    Kind kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    wxString s;

    template <typename T,
              typename std::enable_if<std::is_integral<T>::value && std::is_signed<T>::value,
                                      int>::type = 0>
    spFormatArg(T v) : kind(SIGNED), i(v)
    {
    }
    template <typename T,
              typename std::enable_if<std::is_integral<T>::value && std::is_unsigned<T>::value,
                                      int>::type = 0>
    spFormatArg(T v) : kind(UNSIGNED), u(v)
    {
    }
    spFormatArg(double v) : kind(REAL), d(v) {}
    spFormatArg(float v) : kind(REAL), d(v) {}
    spFormatArg(const wxString& v) : kind(TEXT), s(v) {}
    spFormatArg(const char* v) : kind(TEXT), s(wxString::FromUTF8(v ? v : "")) {}
    spFormatArg(const std::string& v) : kind(TEXT), s(wxString::FromUTF8(v.c_str())) {}
};

// Fills format with args in order. A conversion is used only when its argument is of a kind
// it can print (d i: integers; u o x X: integers; c: integers; e f g a: numbers; s: texts);
// a conversion with an unfitting or missing argument, '*' widths and '%n' stay literal text.
wxString spFormatChecked(const wxString& format, const std::vector<spFormatArg>& args);

template <typename... Args> wxString spFormat(const wxString& format, const Args&... args)
{
    return spFormatChecked(format, std::vector<spFormatArg>{spFormatArg(args)...});
}
