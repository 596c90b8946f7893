// Checked printf-style formatting: never undefined behaviour, whatever the format says.
#include "app/checked_format.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// One conversion as the format writes it: %[flags][width][.precision][length]letter. Only the
// pieces checked here are ever handed to the C library.
struct spConversion
{
    std::string flags;
    long width = -1;
    long precision = -1;
    char letter = 0;
    bool complete = false; // false: the format ends before the letter
    size_t end = 0;        // the index past the conversion
};

bool IsFlag(wxUniChar c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsLengthModifier(wxUniChar c)
{
    return wxString("hlLqjzt").Find(c) != wxNOT_FOUND;
}

// At most three digits from i on, i moved past them: a width or precision stays small.
std::string ReadDigits(const wxString& format, size_t& i)
{
    std::string digits;
    while (i < format.length() && IsDigit(format[i]) && digits.size() < 3)
        digits += static_cast<char>(format[i++]);
    return digits;
}

// The conversion that starts with the '%' at start.
spConversion ReadConversion(const wxString& format, size_t start)
{
    spConversion conv;
    const size_t len = format.length();
    size_t i = start + 1;
    while (i < len && IsFlag(format[i]) && conv.flags.size() < 5)
        conv.flags += static_cast<char>(format[i++]);
    const std::string width = ReadDigits(format, i);
    if (!width.empty())
        conv.width = std::stol(width);
    if (i < len && format[i] == '.')
    {
        ++i;
        const std::string precision = ReadDigits(format, i);
        conv.precision = precision.empty() ? 0 : std::stol(precision);
    }
    while (i < len && IsLengthModifier(format[i]))
        ++i;
    conv.complete = i < len;
    if (conv.complete)
        conv.letter = static_cast<char>(format[i++]);
    conv.end = i;
    return conv;
}

// "%" with the conversion's flags, width and precision; the caller adds length and letter.
std::string CSpec(const spConversion& conv)
{
    std::string spec = "%" + conv.flags;
    if (conv.width >= 0)
        spec += std::to_string(conv.width);
    if (conv.precision >= 0)
        spec += "." + std::to_string(conv.precision);
    return spec;
}

bool LeftAligned(const spConversion& conv)
{
    return conv.flags.find('-') != std::string::npos;
}

bool IsIntegral(const spFormatArg* arg)
{
    return arg && (arg->kind == spFormatArg::SIGNED || arg->kind == spFormatArg::UNSIGNED);
}

long long AsSigned(const spFormatArg& arg)
{
    return arg.kind == spFormatArg::SIGNED ? arg.i : (long long)arg.u;
}

unsigned long long AsUnsigned(const spFormatArg& arg)
{
    return arg.kind == spFormatArg::UNSIGNED ? arg.u : (unsigned long long)arg.i;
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

// Each of the following fills piece and answers true only when arg can feed the conversion.

// d i u o x X
bool FormatInteger(const spConversion& conv, const spFormatArg* arg, wxString& piece)
{
    if (!IsIntegral(arg))
        return false;
    if (conv.letter == 'd' || conv.letter == 'i')
        piece = FormatNumber(CSpec(conv) + "lld", AsSigned(*arg));
    else
        piece = FormatNumber(CSpec(conv) + "ll" + conv.letter, AsUnsigned(*arg));
    return true;
}

// c: a code point, padded as a text.
bool FormatCharacter(const spConversion& conv, const spFormatArg* arg, wxString& piece)
{
    if (!IsIntegral(arg))
        return false;
    const long long code = AsSigned(*arg);
    if (code <= 0 || code >= 0x110000)
        return false;
    piece = FormatText(wxString(wxUniChar((unsigned)code)), LeftAligned(conv), conv.width, -1);
    return true;
}

// e E f F g G a A: a real, or an integer taken as one.
bool FormatReal(const spConversion& conv, const spFormatArg* arg, wxString& piece)
{
    const std::string spec = CSpec(conv) + conv.letter;
    if (arg && arg->kind == spFormatArg::REAL)
        piece = FormatNumber(spec, arg->d);
    else if (IsIntegral(arg))
        piece = FormatNumber(spec, static_cast<double>(AsSigned(*arg)));
    else
        return false;
    return true;
}

// s
bool FormatString(const spConversion& conv, const spFormatArg* arg, wxString& piece)
{
    if (!arg || arg->kind != spFormatArg::TEXT)
        return false;
    piece = FormatText(arg->s, LeftAligned(conv), conv.width, conv.precision);
    return true;
}

bool FormatConversion(const spConversion& conv, const spFormatArg* arg, wxString& piece)
{
    switch (conv.letter)
    {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return FormatInteger(conv, arg, piece);
    case 'c':
        return FormatCharacter(conv, arg, piece);
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return FormatReal(conv, arg, piece);
    case 's':
        return FormatString(conv, arg, piece);
    default:
        return false; // %n, %p, '*' widths and anything unknown stay as they are
    }
}
} // namespace

wxString spFormatChecked(const wxString& format, const std::vector<spFormatArg>& args)
{
    wxString out;
    size_t next_arg = 0;
    size_t i = 0;
    while (i < format.length())
    {
        if (format[i] != '%')
        {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.length() && format[i + 1] == '%')
        {
            out += '%';
            i += 2;
            continue;
        }
        const spConversion conv = ReadConversion(format, i);
        if (!conv.complete)
        {
            out += format.Mid(i);
            break;
        }
        const spFormatArg* arg = next_arg < args.size() ? &args[next_arg] : nullptr;
        wxString piece;
        // An unusable conversion stays as written, yet still stands for its argument's place.
        out += FormatConversion(conv, arg, piece) ? piece : format.Mid(i, conv.end - i);
        if (arg)
            ++next_arg;
        i = conv.end;
    }
    return out;
}
