// Text rules of the engine's SIP side: field lists, escaping, redaction and dates.
#include "voiceengine/sip_text.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Reads a quoted value starting at text[pos] == '"'; pos ends after the closing quote. A quote
// left open ends at the end of its line, so that it cannot swallow the lines after it.
std::string ReadQuoted(const std::string& text, size_t& pos)
{
    std::string value;
    for (++pos; pos < text.size() && text[pos] != '"' && !IsLineEnd(text[pos]); ++pos)
    {
        // A backslash takes the next character literally unless it ends a line: a\"b reads as a"b.
        if (text[pos] == '\\' && pos + 1 < text.size() && !IsLineEnd(text[pos + 1]))
            ++pos;
        value += text[pos];
    }
    // The closing quote is stepped over only when present, so an unclosed value leaves pos at the
    // line end.
    if (pos < text.size() && text[pos] == '"')
        ++pos;
    return value;
}

bool IsHeaderLine(const std::string& line, const char* name)
{
    const size_t n = std::strlen(name);
    // The name must match case-insensitively and be followed, after optional blanks, by ':', so
    // "Authorization-Info:" is not taken for "Authorization".
    if (line.size() <= n || strncasecmp(line.c_str(), name, n) != 0)
        return false;
    size_t pos = n;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    return pos < line.size() && line[pos] == ':';
}
} // namespace

// Reads separator-delimited key=value items: keys are trimmed and lower-cased, items without '='
// or with an empty key are skipped, and a repeated key keeps its last value; with ';', a=1; B =
// "x;y" gives a=1 and b=x;y.
spFieldMap spParseFields(const std::string& text, char separator)
{
    spFieldMap fields;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t eq = pos, stop = pos;
        while (stop < text.size() && text[stop] != separator && text[stop] != '=')
            ++stop;
        if (stop >= text.size() || text[stop] == separator)
        {
            pos = stop + 1; // an item without '='
            continue;
        }
        eq = stop;
        const std::string key = Lower(Trim(text.substr(pos, eq - pos)));
        size_t vpos = eq + 1;
        // Leading blanks are skipped but not past the separator, so "a=;" gives an empty value.
        while (vpos < text.size() && text[vpos] != separator &&
               std::isspace(static_cast<unsigned char>(text[vpos])))
            ++vpos;
        std::string value;
        if (vpos < text.size() && text[vpos] == '"')
        {
            value = ReadQuoted(text, vpos);
            // Anything after the closing quote up to the separator is ignored.
            while (vpos < text.size() && text[vpos] != separator)
                ++vpos;
        }
        else
        {
            const size_t end = text.find(separator, vpos);
            // With no separator left, the value runs to the end of the text.
            value = Trim(text.substr(vpos, end == std::string::npos ? end : end - vpos));
            vpos = end == std::string::npos ? text.size() : end;
        }
        if (!key.empty())
            fields[key] = value;
        pos = vpos + 1;
    }
    return fields;
}

// The whole value must parse: "12x" or a number out of range returns the fallback, as does a
// missing or empty value.
long long spFieldInt(const spFieldMap& fields, const char* key, long long fallback)
{
    const auto it = fields.find(key);
    if (it == fields.end() || it->second.empty())
        return fallback;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(it->second.c_str(), &end, 10);
    return (errno != 0 || *end != '\0') ? fallback : value;
}

double spFieldDouble(const spFieldMap& fields, const char* key, double fallback)
{
    const auto it = fields.find(key);
    if (it == fields.end() || it->second.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(it->second.c_str(), &end);
    // Only trailing text is checked here; "1.5s" returns the fallback.
    return *end != '\0' ? fallback : value;
}

std::string spFieldText(const spFieldMap& fields, const char* key, const std::string& fallback)
{
    const auto it = fields.find(key);
    // A key present with an empty value returns empty, not the fallback, unlike the numeric
    // readers.
    return it == fields.end() ? fallback : it->second;
}

std::string spEscapeUserPart(const std::string& user)
{
    static const char kKeep[] = "-_.!~*'()&=+$,;?/";
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : user)
    {
        // The '\0' test is needed because strchr finds the terminating null, which would keep a
        // NUL byte unescaped.
        if (std::isalnum(c) || (c != '\0' && std::strchr(kKeep, c)))
            out += static_cast<char>(c);
        else
        {
            // Anything else becomes % and two upper-case hex digits: '@' gives %40, a space %20.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool spIsSipToken(const std::string& text)
{
    static const char kMarks[] = "-.!%*_+`'~";
    if (text.empty())
        return false;
    // Each character must be alphanumeric or one of kMarks; the '\0' guard serves as in
    // spEscapeUserPart.
    for (unsigned char c : text)
        if (!std::isalnum(c) && (c == '\0' || !std::strchr(kMarks, c)))
            return false;
    return true;
}

std::vector<std::string> spOptionTags(const std::vector<std::string>& values)
{
    std::vector<std::string> tags;
    for (const std::string& value : values)
    {
        size_t pos = 0;
        // Using <= lets the part after the last comma be read; "100rel, ,timer" gives 100rel and
        // timer, and an empty value gives nothing.
        while (pos <= value.size())
        {
            size_t comma = value.find(',', pos);
            if (comma == std::string::npos)
                comma = value.size();
            const std::string tag = Trim(value.substr(pos, comma - pos));
            if (!tag.empty())
                tags.push_back(tag);
            pos = comma + 1;
        }
    }
    return tags;
}

std::string spRedactCredentials(const std::string& message)
{
    std::string out;
    out.reserve(message.size());
    size_t pos = 0;
    while (pos < message.size())
    {
        // Each line keeps its line ending, so other lines are copied byte for byte.
        size_t end = message.find('\n', pos);
        end = end == std::string::npos ? message.size() : end + 1;
        const std::string line = message.substr(pos, end - pos);
        if (IsHeaderLine(line, "Authorization") || IsHeaderLine(line, "Proxy-Authorization"))
        {
            // Keeps the header name through its colon and replaces the value, ending with CRLF
            // when the original did.
            out += line.substr(0, line.find(':') + 1);
            out += " [redacted]";
            out += (line.size() >= 2 && line[line.size() - 2] == '\r') ? "\r\n" : "\n";
            // Folded continuation lines belong to the same header.
            while (end < message.size() && (message[end] == ' ' || message[end] == '\t'))
            {
                const size_t next = message.find('\n', end);
                end = next == std::string::npos ? message.size() : next + 1;
            }
        }
        else
            out += line;
        pos = end;
    }
    return out;
}

std::string spHttpDate(std::time_t when)
{
    std::tm tm_utc{};
    // gmtime_r gives UTC, and the English names come from fixed tables rather than the locale:
    // time 0 gives Thu, 01 Jan 1970 00:00:00 GMT.
    gmtime_r(&when, &tm_utc);
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm_utc.tm_wday],
                  tm_utc.tm_mday, kMonths[tm_utc.tm_mon], tm_utc.tm_year + 1900, tm_utc.tm_hour,
                  tm_utc.tm_min, tm_utc.tm_sec);
    return text;
}

// Reads code, agent and quoted text: 399 proxy "Busy" gives code 399, agent proxy and text Busy.
// Without leading digits every field keeps its default; without a space after the agent, the agent
// is the rest and text stays empty.
spSipWarning spParseWarning(const std::string& value)
{
    spSipWarning warning;
    const std::string text = Trim(value);
    size_t pos = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos == 0)
        return warning;
    warning.code = std::atoi(text.substr(0, pos).c_str());
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const size_t agent_end = text.find(' ', pos);
    warning.agent = text.substr(pos, agent_end == std::string::npos ? agent_end : agent_end - pos);
    if (agent_end == std::string::npos)
        return warning;
    pos = text.find('"', agent_end);
    if (pos != std::string::npos)
        warning.text = ReadQuoted(text, pos);
    return warning;
}
