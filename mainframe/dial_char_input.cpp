// Dial characters typed into a number field.
#include "mainframe/dial_char_input.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace
{
// The field is passed twice: once as the window that takes the focus, once as the text entry whose
// value and caret change.
void Insert(wxWindow* window, wxTextEntry* entry, char c)
{
    wxString text = entry->GetValue();
    long from = 0, to = 0;
    entry->GetSelection(&from, &to);
    const long length = static_cast<long>(text.length());
    // Clamping keeps the selection inside the text and in order; for example, with text "123" and
    // a reported selection of (5, 5), both become 3, so c is appended and the caret goes to 4.
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    text.replace(from, to - from, wxString(c));
    entry->ChangeValue(text);
    window->SetFocus();
    entry->SetInsertionPoint(from + 1);
}

void FocusAtEnd(wxWindow* window, wxTextEntry* entry)
{
    window->SetFocus();
    entry->SetInsertionPointEnd();
}
} // namespace

void spInsertAtCaret(wxComboBox* field, char c)
{
    Insert(field, field, c);
}

void spInsertAtCaret(wxTextCtrl* field, char c)
{
    Insert(field, field, c);
}

void spFocusAtEnd(wxComboBox* field)
{
    FocusAtEnd(field, field);
}

void spFocusAtEnd(wxTextCtrl* field)
{
    FocusAtEnd(field, field);
}
