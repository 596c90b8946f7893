// The call-history screen: the local call records of the account that is online, newest first.
#pragma once

#include "controls/modal_screen.h"

#include <sigc++/trackable.h>

class wxSizer;

// Slot of the hub's m_show_call_history; the screen is "CallHistoryScreen", closed by the
// hub's m_close_screen. Built afresh at every showing: records added while it is up show at
// the next one.
class spCallHistoryScreen : public sigc::trackable
{
public:
    // Connects ShowCallHistory to m_show_call_history, then OnCloseScreen to m_close_screen.
    spCallHistoryScreen();

    // Shows the screen and returns when it has closed. Nothing is shown when the layout has no
    // call-history dialog, or no table in its panel (a grid sizer that holds the count title).
    void ShowCallHistory(wxWindow* parent);
    void OnCloseScreen(const wxString& name);

private:
    // Depth first through sizer: the sizer that holds the window named "ID_STATIC_COUNT_LABEL"
    // (case ignored) becomes m_grid_sizer.
    bool FindCountLabel(wxSizer* sizer);
    void ShowTexts(wxDialog* dialog, bool any_records);

    spModalScreen m_screen{"CallHistoryScreen"};
    wxSizer* m_grid_sizer = nullptr; // the table of the shown screen
};
