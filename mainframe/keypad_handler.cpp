// The dial pad of the main window.
#include "mainframe/keypad_handler.h"

#include "app/signal_hub.h"
#include "mainframe/key_rules.h"

#include <wx/xrc/xmlres.h>

namespace
{
// The character of the dial-pad button with this window id; 0 for any other id.
char DialCharOf(int id)
{
    for (const spDialPadKey& key : DIAL_PAD_KEYS)
        if (XRCID(key.id) == id)
            return key.character;
    return 0;
}
} // namespace

void spKeypadHandler::OnButton(wxCommandEvent& event)
{
    // The click ends here: the frame has nothing more to do with a dial-pad button.
    if (char c = DialCharOf(event.GetId()))
        spSignalHub::GetInstance()->m_dial_char.emit(c);
}

// The event table closes the file: the formatter would read on past its last line.
// clang-format off
wxBEGIN_EVENT_TABLE(spKeypadHandler, wxEvtHandler)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_1"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_2"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_3"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_4"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_5"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_6"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_7"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_8"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_9"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_0"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_STAR"), spKeypadHandler::OnButton)
    EVT_BUTTON(XRCID("ID_BITMAPBUTTON_POUND"), spKeypadHandler::OnButton)
wxEND_EVENT_TABLE()
