// The rules of the recent-number list that need no window: entry texts, stored forms, the
// number and country code of a chosen entry.
#pragma once

#include <wx/string.h>

// The most characters an entry shows; the settings store keeps no longer texts.
const size_t RECENT_ENTRY_MAX_CHARS = 255;
// The stored list never uses more slots than "/Settings/RecentNumber1" to "...200".
const int RECENT_NUMBER_SLOTS = 200;

// An entry's number: its text before the first '|' (all of it without one).
wxString spEntryNumberPart(const wxString& text);

// The text of a dialled entry: the number, or "number  |  contact" with a contact.
wxString spPlainEntryText(const wxString& number, const wxString& contact);
// A dialled number listed again without a contact keeps the earlier entry's contact: the
// number, two blanks and the earlier text from its first '|'.
wxString spKeepContactText(const wxString& number, const wxString& earlier);

// The first field of a call entry: from the call's date "Wdy, DD Mon YYYY HH:MM:SS GMT" the
// date with the start time (the time less the duration, within one day) as HH:MM and " GMT".
// False when the date has nothing after its first ','; the entry is then the undated form.
bool spCallStartField(const wxString& date, int duration, wxString* field);

// The text of a call entry: "start | duration | location | +code number | cost" with a date,
// "+code number | duration | location" without one. number_key is the normalised number.
wxString spCallEntryText(const wxString& number_key, const wxString& location, const wxString& code,
                         int duration, const wxString& duration_text, const wxString& date,
                         const wxString& cost);

// How an entry is kept in its settings slot: the text alone in call-length mode, else
// "text|+code|number" ("text||number" without a code).
wxString spStoredEntry(bool call_length, const wxString& text, const wxString& code,
                       const wxString& number);

// An entry read back from its slot; false when the slot holds none (empty, or no text or no
// number in its fields). Control characters are dropped and texts cut to
// RECENT_ENTRY_MAX_CHARS characters.
struct spStoredEntryFields
{
    wxString text, code, number;
};
bool spParseStoredEntry(bool call_length, const wxString& slot, spStoredEntryFields* entry);

// The country code and number of a dialled text ("+44 2079460000" gives 44 and 2079460000;
// a text without a leading "+code " gives no code and the whole number), normalised.
void spSplitDialledNumber(const wxString& dialled, wxString* code, wxString* number);

// A chosen plain-mode entry: its number part, trimmed, without a leading "+code " whose code
// is known; that code goes to *code ("" when there is none).
wxString spChosenEntryNumber(const wxString& text, wxString* code);
