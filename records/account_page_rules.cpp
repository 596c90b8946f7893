// The account page's request and the changes made to its answer.
#include "records/account_page_rules.h"

#include "app/url_opener.h"

#include <cstring>

const char* const ACCOUNT_LOOKUP_PATH = "/account/lookup.asp";

namespace
{
const char* const FORM_LINK = "/account/lookup.asp?WCI=login";
const char* const TIMESPAN = "id=\"timespan\"";
// The timespan attribute with a change handler added. spReplaceAll never searches its own output,
// so this text, which contains TIMESPAN, is not expanded again.
const char* const TIMESPAN_SUBMITS = "id=\"timespan\" onChange=\"document.mainForm.submit()\"";

bool IsLetterOrDigit(unsigned c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsDigits(const wxString& text, size_t count)
{
    if (text.length() != count)
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsLabel(const wxString& label)
{
    // A label is 1 to 63 characters with no hyphen at either end: "a-b" passes, while "-ab" and ""
    // fail.
    if (label.empty() || label.length() > 63 || label[0] == '-' || label.Last() == '-')
        return false;
    for (wxUniChar c : label)
        if (!IsLetterOrDigit(c.GetValue()) && c != '-')
            return false;
    return true;
}
} // namespace

bool spIsBareHostName(const wxString& host)
{
    if (host.empty() || host.length() > 253)
        return false;
    size_t start = 0;
    while (true)
    {
        // Each dot ends a label. A doubled, leading or trailing dot gives an empty label that
        // IsLabel refuses, so "example.com." is refused.
        size_t dot = host.find('.', start);
        if (!IsLabel(host.substr(start, dot == wxString::npos ? wxString::npos : dot - start)))
            return false;
        if (dot == wxString::npos)
            return true;
        start = dot + 1;
    }
}

wxString spAccountLookupProblem(const spAccountLookup& lookup)
{
    if (!spIsBareHostName(lookup.host))
        return "ACCOUNT_LOOKUP_HOST is not a host name";
    // The checks run host, then number, then PIN, and only the first problem is returned. The
    // texts name the setting, never its value.
    if (!IsDigits(lookup.number, 9))
        return "ACCOUNT_LOOKUP_NUMBER is not 9 digits";
    if (!IsDigits(lookup.pin, 4))
        return "ACCOUNT_LOOKUP_PIN is not 4 digits";
    return wxString();
}

std::string spFormEncode(const wxString& value)
{
    return std::string(spPercentEncode(value).utf8_str());
}

std::string spAccountLookupBody(const spAccountLookup& lookup)
{
    return "WCI=login&mode=&p_appname=orvanta&p_nic=341&p_formlang=english&p_sa=" +
           spFormEncode(lookup.number) + "&p_pin=" + spFormEncode(lookup.pin);
}

std::string spReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty pattern would match at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty())
        return text;
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start))
    {
        result.append(text, start, at - start).append(to);
        // Searching resumes after the match, so "aaa" with from "aa" gives one replacement and
        // keeps the last "a".
        start = at + from.size();
    }
    return result.append(text, start, std::string::npos);
}

std::string spRewriteAccountPage(const std::string& piece, const std::string& host)
{
    const std::string absolute = "https://" + host + FORM_LINK;
    return spReplaceAll(spReplaceAll(piece, FORM_LINK, absolute), TIMESPAN, TIMESPAN_SUBMITS);
}

bool spIsBadRequestPiece(const unsigned char* data, int length)
{
    static const char WORDS[] = "Bad Request";
    // The bytes are matched within this one piece only.
    return length > 0 && memmem(data, (size_t)length, WORDS, sizeof WORDS - 1) != nullptr;
}
