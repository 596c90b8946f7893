// Typing a dial character into a number field from the dial pad or the keyboard, and giving
// the field the focus.
#pragma once

class wxComboBox;
class wxTextCtrl;

// The selected part of the field's text is replaced by c (c goes in at the caret when nothing
// is selected); the field takes the focus with the caret right after c.
void spInsertAtCaret(wxComboBox* field, char c);
void spInsertAtCaret(wxTextCtrl* field, char c);

// The field takes the focus with the caret at the end of its text.
void spFocusAtEnd(wxComboBox* field);
void spFocusAtEnd(wxTextCtrl* field);
