// The about screen: the application's name in the title and its version and build numbers.
#pragma once

#include "controls/modal_screen.h"

#include <sigc++/trackable.h>

// Slot of the hub's m_show_about; the screen is "AboutScreen", closed by the hub's
// m_close_screen. Everything in the dialog but its title and version line comes from the
// layout as it stands.
class spAboutScreen : public sigc::trackable
{
public:
    // Connects ShowAbout to m_show_about, then OnCloseScreen to m_close_screen.
    spAboutScreen();

    // Shows the screen and returns when it has closed. Nothing is shown when the layout has no
    // about dialog; a dialog without its version line gives way to a plain box with the line.
    void ShowAbout(wxWindow* parent);
    void OnCloseScreen(const wxString& name);

private:
    spModalScreen m_screen{"AboutScreen"};
};
