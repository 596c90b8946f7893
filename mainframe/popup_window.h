// The popup message: a title and a text in a small modal window, such as the contact number.
#pragma once

#include "controls/modal_screen.h"

#include <sigc++/trackable.h>

class wxPanel;

// Slot of the hub's m_show_popup; the popup is the screen "PopupWindowScreen", closed by the
// hub's m_close_screen. One popup at a time: showing it is modal.
class spPopupWindow : public sigc::trackable
{
public:
    // Connects ShowPopup to m_show_popup, then OnCloseScreen to m_close_screen.
    spPopupWindow();

    // Shows the message under the title and returns when the popup has closed. Without the
    // popup's layout (the dialog, its panel or the message text) the message is shown in a
    // plain information box instead.
    void ShowPopup(wxWindow* parent, const wxString& title, const wxString& message);
    void OnCloseScreen(const wxString& name);

private:
    spModalScreen m_screen{"PopupWindowScreen"};
    wxWindow* m_message = nullptr; // the shown popup's text
    wxPanel* m_panel = nullptr;    // the shown popup's panel
};
