// The dial pad of the main window: its twelve buttons type dial characters.
#pragma once

#include <wx/event.h>

// Pushed in front of the main window's own event handling, so that it sees the dial-pad
// buttons' clicks first; each becomes the button's character on the hub's m_dial_char (the
// number box types it; during a call it becomes a touch tone).
class spKeypadHandler : public wxEvtHandler
{
public:
    spKeypadHandler() = default;

private:
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
