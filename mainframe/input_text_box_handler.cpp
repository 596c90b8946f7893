// The plain number field.
#include "mainframe/input_text_box_handler.h"

#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "controls/xrc_lookup.h"
#include "mainframe/dial_char_input.h"
#include "mainframe/recent_number_rules.h"
#include "platform/typing_limit.h"

#include <wx/textctrl.h>

// The hub keeps the connections only as long as this handler lives, since sigc::trackable
// disconnects them when it is destroyed.
spInputTextBoxHandler::spInputTextBoxHandler()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_dial_char.connect(sigc::mem_fun(*this, &spInputTextBoxHandler::OnDialChar));
    hub->m_focus_input_box.connect(sigc::mem_fun(*this, &spInputTextBoxHandler::OnFocus));
}

bool spInputTextBoxHandler::Init(wxWindow* main_window)
{
    // When the layout has no such field, m_text stays null and every later operation falls through
    // its null check.
    m_text = spFindXrc<wxTextCtrl>(main_window, "ID_TEXTCTRL_INPUT_BOX");
    if (m_text)
        spLimitTyping(m_text, spSettingInt(SETTING_MAX_PHONE_NO_CHARS));
    return true;
}

wxString spInputTextBoxHandler::GetNumber()
{
    // The cut at '|' comes first and the trims act on what is left, so " 555 | Bob" gives " 555 "
    // and then "555".
    return m_text ? spEntryNumberPart(m_text->GetValue()).Trim(true).Trim(false) : wxString();
}

void spInputTextBoxHandler::Clear()
{
    // ChangeValue empties the field without sending a text event, so OnTextUpdated does not run
    // for this.
    if (m_text)
        m_text->ChangeValue(wxString());
}

void spInputTextBoxHandler::OnDialChar(char c)
{
    if (m_text)
        spInsertAtCaret(m_text, c);
}

void spInputTextBoxHandler::OnFocus()
{
    if (m_text)
        spFocusAtEnd(m_text);
}

void spInputTextBoxHandler::OnTextUpdated(wxCommandEvent& event)
{
    // Skipped, the text event goes on to the handlers after this one, and this handler takes
    // nothing from it.
    event.Skip();
}

// clang-format off
wxBEGIN_EVENT_TABLE(spInputTextBoxHandler, wxEvtHandler)
    EVT_TEXT(XRCID("ID_TEXTCTRL_INPUT_BOX"), spInputTextBoxHandler::OnTextUpdated)
wxEND_EVENT_TABLE()
    // clang-format on
