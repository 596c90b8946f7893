// Checked printf-style formatting: never undefined behaviour, whatever the format says.
#include "app/checked_format.h"

#include <cstdio>

namespace
{
bool IsFlag(wxUniChar c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// Formats one number with a C conversion spec rebuilt from checked pieces only.
template <typename T> wxString FormatNumber(const std::string& spec, T value)
{
    char buffer[512];
    int n = snprintf(buffer, sizeof(buffer), spec.c_str(), value);
    if (n < 0)
        return wxString();
    return wxString::FromUTF8(buffer, std::min<size_t>(n, sizeof(buffer) - 1));
}

// Pads or cuts a text as %s would, counting characters rather than bytes.
wxString FormatText(const wxString& value, bool left, long width, long precision)
{
    wxString text = precision >= 0 ? value.Left(precision) : value;
    if (width > 0 && text.length() < static_cast<size_t>(width))
    {
        wxString pad(' ', width - text.length());
        text = left ? text + pad : pad + text;
    }
    return text;
}
} // namespace

wxString spFormatChecked(const wxString& format, const std::vector<spFormatArg>& args)
{
    wxString out;
    size_t next_arg = 0;
    const size_t len = format.length();
    size_t i = 0;
    while (i < len)
    {
        wxUniChar c = format[i];
        if (c != '%')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < len && format[i + 1] == '%')
        {
            out += '%';
            i += 2;
            continue;
        }
        // Parse %[flags][width][.precision][length]conversion.
        size_t start = i++;
        std::string flags;
        while (i < len && IsFlag(format[i]) && flags.size() < 5)
            flags += static_cast<char>(format[i++]);
        long width = -1, precision = -1;
        std::string digits;
        while (i < len && IsDigit(format[i]) && digits.size() < 3)
            digits += static_cast<char>(format[i++]);
        if (!digits.empty())
            width = std::stol(digits);
        if (i < len && format[i] == '.')
        {
            ++i;
            digits.clear();
            while (i < len && IsDigit(format[i]) && digits.size() < 3)
                digits += static_cast<char>(format[i++]);
            precision = digits.empty() ? 0 : std::stol(digits);
        }
        while (i < len && wxString("hlLqjzt").Find(format[i]) != wxNOT_FOUND)
            ++i;
        if (i >= len)
        {
            out += format.Mid(start);
            break;
        }
        wxUniChar conv = format[i++];
        wxString literal = format.Mid(start, i - start);
        const spFormatArg* arg = next_arg < args.size() ? &args[next_arg] : nullptr;

        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        bool integral =
            arg && (arg->kind == spFormatArg::SIGNED || arg->kind == spFormatArg::UNSIGNED);
        long long as_signed =
            arg ? (arg->kind == spFormatArg::SIGNED ? arg->i : (long long)arg->u) : 0;
        unsigned long long as_unsigned =
            arg ? (arg->kind == spFormatArg::UNSIGNED ? arg->u : (unsigned long long)arg->i) : 0;
        wxString piece;
        bool used = true;
        switch ((char)conv)
        {
        case 'd':
        case 'i':
            if (integral)
                piece = FormatNumber(spec + "lld", as_signed);
            else
                used = false;
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if (integral)
                piece = FormatNumber(spec + "ll" + (char)conv, as_unsigned);
            else
                used = false;
            break;
        case 'c':
            if (integral && as_signed > 0 && as_signed < 0x110000)
                piece = FormatText(wxString(wxUniChar((unsigned)as_signed)),
                                   flags.find('-') != std::string::npos, width, -1);
            else
                used = false;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (arg && arg->kind == spFormatArg::REAL)
                piece = FormatNumber(spec + (char)conv, arg->d);
            else if (integral)
                piece = FormatNumber(spec + (char)conv, static_cast<double>(as_signed));
            else
                used = false;
            break;
        case 's':
            if (arg && arg->kind == spFormatArg::TEXT)
                piece = FormatText(arg->s, flags.find('-') != std::string::npos, width, precision);
            else
                used = false;
            break;
        default:
            used = false; // %n, %p, '*' widths and anything unknown stay as they are
            break;
        }
        if (used)
        {
            out += piece;
            ++next_arg;
        }
        else
        {
            out += literal;
            // An unusable conversion still stands for its argument's place.
            if (arg)
                ++next_arg;
        }
    }
    return out;
}
