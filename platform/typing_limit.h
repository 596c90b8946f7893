// A length limit on what the user types or pastes into a text field, leaving alone the text the
// program sets (the toolkit's own limit would cut that too).
#pragma once

class wxComboBox;
class wxTextCtrl;

// From now on a typed character or a paste that would make the field's text longer than
// max_chars characters is refused (a paste is cut to what fits). max_chars 0 or less: no limit.
void spLimitTyping(wxComboBox* field, int max_chars);
void spLimitTyping(wxTextCtrl* field, int max_chars);
