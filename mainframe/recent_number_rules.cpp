// The recent-number list's texts and stored forms.
#include "mainframe/recent_number_rules.h"

#include "engine/country_codes.h"
#include "engine/dial_string_rules.h"

#include <wx/arrstr.h>

namespace
{
const int SECONDS_PER_DAY = 24 * 60 * 60;

// text padded on the right with blanks to at least width characters.
wxString PadRight(const wxString& text, size_t width)
{
    // For example, "44" at width 3 gives "44 "; a text already at or over the width is left uncut.
    return text.length() >= width ? text : text + wxString(' ', width - text.length());
}

bool IsControl(wxUniChar c)
{
    const unsigned v = c.GetValue();
    // C0 controls, DEL and the C1 range 0x80 to 0x9F.
    return v < 0x20 || (v >= 0x7F && v <= 0x9F);
}

wxString DropControls(const wxString& text)
{
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text)
    {
        if (!IsControl(c))
            result += c;
    }
    return result;
}

// A missing field reads as empty, which the callers' emptiness checks then reject.
wxString Field(const wxArrayString& fields, size_t index)
{
    return index < fields.size() ? fields[index] : wxString();
}
} // namespace

wxString spEntryNumberPart(const wxString& text)
{
    return text.BeforeFirst('|');
}

wxString spPlainEntryText(const wxString& number, const wxString& contact)
{
    return contact.empty() ? number : number + "  |  " + contact;
}

wxString spKeepContactText(const wxString& number, const wxString& earlier)
{
    // Mid(bar) keeps the '|' itself: number "123" with earlier "456  |  Ann" gives "123  |  Ann".
    const size_t bar = earlier.find('|');
    return bar == wxString::npos ? number : number + "  " + earlier.Mid(bar);
}

bool spCallStartField(const wxString& date, int duration, wxString* field)
{
    const wxString after_comma = date.AfterFirst(',');
    field->clear();
    if (after_comma.empty())
        return false;
    const wxString before_colon = after_comma.BeforeFirst(':');
    wxString hour;
    if (!before_colon.empty())
    {
        *field = before_colon.Left(before_colon.length() < 2 ? 0 : before_colon.length() - 2);
        hour = before_colon.Right(2);
    }
    if (hour.empty())
        return true;
    const wxString time = hour + ":" + after_comma.AfterFirst(':');
    // The offsets 0, 3 and 6 take HH, MM and SS from the rebuilt "HH:MM:SS" text.
    const long long at = spLeadingNumber(time.Mid(0, 2)) * 3600LL +
                         spLeadingNumber(time.Mid(3, 2)) * 60LL + spLeadingNumber(time.Mid(6, 2));
    // The start within one day, whatever the zone: the date itself is kept as it stands.
    const long long start = ((at - duration) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY;
    *field += wxString::Format("%02d:%02d GMT", static_cast<int>(start / 3600),
                               static_cast<int>(start / 60 % 60));
    return true;
}

wxString spCallEntryText(const wxString& number_key, const wxString& location, const wxString& code,
                         int duration, const wxString& duration_text, const wxString& date,
                         const wxString& cost)
{
    // Code "44" and number "2079460000" give "+44  2079460000"; without a code the '+' becomes a
    // blank so the columns still line up.
    const wxString called =
        wxString(code.empty() ? ' ' : '+') + PadRight(code, 3) + " " + PadRight(number_key, 10);
    wxString start;
    if (!spCallStartField(date, duration, &start))
        return called + " | " + duration_text + " | " + location;
    // The location is cut and padded to exactly 25 characters so the fields after it line up.
    const wxString place = PadRight(location.Left(25), 25);
    return start + " | " + duration_text + " | " + place + " | " + called + " | " + cost;
}

wxString spStoredEntry(bool call_length, const wxString& text, const wxString& code,
                       const wxString& number)
{
    if (call_length)
        return text;
    // The code goes back with its '+', the form the loading takes the code from.
    return text + "|" + (code.empty() ? wxString() : "+" + code) + "|" + number;
}

bool spParseStoredEntry(bool call_length, const wxString& slot, spStoredEntryFields* entry)
{
    const wxString clean = DropControls(slot);
    const wxArrayString fields = wxSplit(clean, '|', '\0');
    wxString shown, code_part, number;
    if (call_length)
    {
        // In call-length mode the called number is the fourth field of the shown text. The code is
        // what precedes its last blank, and the number is what follows it.
        wxString called = Field(fields, 3);
        called.Trim(true);
        shown = called;
        code_part = called.BeforeLast(' ');
        number = called.AfterLast(' ');
    }
    else
    {
        shown = Field(fields, 0);
        code_part = Field(fields, 1);
        number = Field(fields, 2);
    }
    if (shown.empty() || number.empty())
        return false;
    // In call-length mode the whole cleaned slot is the text, since the slot holds nothing else;
    // otherwise only the first field is.
    entry->text = (call_length ? clean : shown).Left(RECENT_ENTRY_MAX_CHARS);
    entry->code = code_part.AfterFirst('+').Left(RECENT_ENTRY_MAX_CHARS);
    entry->number = number.Left(RECENT_ENTRY_MAX_CHARS);
    return true;
}

void spSplitDialledNumber(const wxString& dialled, wxString* code, wxString* number)
{
    // The code is removed first, so only the rest is normalised.
    wxString rest = spChosenEntryNumber(dialled, code);
    *number = NormalizeDialString(rest);
    // A number with nothing to dial is kept as it was typed, so that it is not lost.
    if (number->empty())
        *number = rest;
}

wxString spChosenEntryNumber(const wxString& text, wxString* code)
{
    wxString number = spEntryNumberPart(text);
    number.Trim(true).Trim(false);
    code->clear();
    // Without a leading '+' the whole trimmed part is the number and *code stays empty.
    if (!number.StartsWith("+"))
        return number;
    const size_t blank = number.find(' ');
    const size_t end = blank == wxString::npos ? number.length() : blank;
    // A bare "+" or "+" followed by a blank has no code to test.
    if (end <= 1)
        return number;
    const wxString candidate = number.Mid(1, end - 1);
    // An unknown code leaves the text whole, '+' included, so nothing typed is dropped.
    if (!IsKnownCountryCode(candidate))
        return number;
    *code = candidate;
    // "+44 2079460000" gives code 44 and number 2079460000; "+44" alone gives the code and an
    // empty number.
    return end >= number.length() ? wxString() : number.Mid(end + 1);
}
