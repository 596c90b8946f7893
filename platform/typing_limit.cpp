// Typing limit of a text field: character and paste events checked against the room left.
#include "platform/typing_limit.h"

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace
{
// Characters that may still go in: the limit less the text that stays (all but the selection).
long Room(wxTextEntry* entry, int max_chars)
{
    // Example: text "abcdef" with "cd" selected (2 to 4) and limit 5 keeps 4 characters, so the
    // room is 1.
    long from = 0, to = 0;
    entry->GetSelection(&from, &to);
    const long kept = static_cast<long>(entry->GetValue().length()) - (to - from);
    return max_chars - kept;
}

bool InsertsCharacter(const wxKeyEvent& event)
{
    const wxChar key = event.GetUnicodeKey();
    // Only printable keys without modifiers count; control keys below space, Delete and shortcuts
    // such as Ctrl+V pass untouched.
    return key != WXK_NONE && key >= ' ' && key != WXK_DELETE && !event.HasAnyModifiers();
}

wxString ClipboardText()
{
    wxString text;
    wxClipboardLocker locker;
    if (!!locker && wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
    {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    }
    return text;
}

void Limit(wxWindow* window, wxTextEntry* entry, int max_chars)
{
    if (max_chars <= 0)
        return;
    window->Bind(wxEVT_CHAR,
                 [entry, max_chars](wxKeyEvent& event)
                 {
                     // Skipping lets the control insert the character; not skipping swallows it.
                     if (!InsertsCharacter(event) || Room(entry, max_chars) > 0)
                         event.Skip();
                 });
    window->Bind(wxEVT_TEXT_PASTE,
                 [entry, max_chars](wxClipboardTextEvent& event)
                 {
                     const long room = Room(entry, max_chars);
                     const wxString text = ClipboardText();
                     // A paste that fits goes through the control's own handling.
                     if (static_cast<long>(text.length()) <= room)
                     {
                         event.Skip();
                         return;
                     }
                     // With no room left the paste is dropped.
                     if (room <= 0)
                         return;
                     // Otherwise the clipboard text is cut to the room and put in place of the
                     // selection: room 3 and "hello" inserts "hel" with the caret after it.
                     long from = 0, to = 0;
                     entry->GetSelection(&from, &to);
                     entry->Replace(from, to, text.Left(room));
                     entry->SetInsertionPoint(from + room);
                 });
}
} // namespace

void spLimitTyping(wxComboBox* field, int max_chars)
{
    if (field)
        Limit(field, field, max_chars);
}

void spLimitTyping(wxTextCtrl* field, int max_chars)
{
    if (field)
        Limit(field, field, max_chars);
}
