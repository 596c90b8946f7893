// The plain number field of the minimal dialer without dial pad.
#pragma once

#include <sigc++/trackable.h>
#include <wx/event.h>

class wxTextCtrl;
class wxWindow;

// Every operation does nothing, or answers "", until Init has found the text field.
class spInputTextBoxHandler : public wxEvtHandler, public sigc::trackable
{
public:
    // Connects OnDialChar and OnFocus to the hub.
    spInputTextBoxHandler();

    // Binds ID_TEXTCTRL_INPUT_BOX among the main window's descendants, when there is one, and
    // limits what can be typed into it. Always true.
    bool Init(wxWindow* main_window);

    // The field's text before its first '|', trimmed.
    wxString GetNumber();
    // Empties the field.
    void Clear();

    // Slots of m_dial_char and m_focus_input_box.
    void OnDialChar(char c);
    void OnFocus();

private:
    void OnTextUpdated(wxCommandEvent& event);

    wxTextCtrl* m_text = nullptr;

    wxDECLARE_EVENT_TABLE();
};
