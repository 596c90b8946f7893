// The main window's dial button that becomes the end-call button during a call, and the
// compact dialer's two screens: the dial screen and the call-details screen.
#pragma once

#include "app/edition_profile.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class spBitmapButton;
class wxFrame;
class wxWindow;

class spDialScreens
{
public:
    // Loads the button faces and binds the buttons of the frame's layout; in the compact
    // dialer also its inputs, labels and account widgets, and the call-details panel.
    void Bind(wxFrame* frame, const spEditionProfile& profile);

    // A call began (true) or ended: the dial button's faces in the full dialer, the screen in
    // the compact one.
    void ShowCall(bool in_call);
    // Compact dialer: the call-details screen (true) or the dial screen.
    void ShowCallScreen(bool details);
    // The twelve dial-pad keys at their size and shown, or tucked away and hidden.
    void ShowDialPad(bool show);
    // The balance and account widgets 30 pixels down (true) or up.
    void ShiftCallWidgets(bool down);
    // Compact dialer without a pad: the plain number field in place of the combo boxes.
    void ShowTextInput();
    void ShowAccountNumber(const wxString& text);

    spBitmapButton* DialButton() const { return m_dial_button; }
    spBitmapButton* CallHistoryButton() const { return m_call_history_button; }
    wxWindow* CallDetailsPanel() const { return m_call_details_panel; }
    wxWindow* AccountNumber() const { return m_account_number; }
    // The faces the buttons take: dial, end call, call history.
    const wxBitmap& DialFace() const { return m_bmp_dial_up; }
    const wxBitmap& EndCallFace() const { return m_bmp_end_up; }
    const wxBitmap& CallHistoryFace() const { return m_bmp_call_history; }

private:
    void LoadFaces();
    void BindButtons();
    void BindCompactWidgets();
    void CreateCallDetailsPanel();
    void ShowDetailsScreen();
    void ShowDialScreen();
    // The inputs and labels of the dial screen shown or hidden with it.
    void ShowDialInputs(bool show);
    // Puts the call-details panel into the window's sizer: in the dial panel's place, or above
    // it without a pad.
    void PutCallDetailsPanel();
    // Without a pad: the window laid out and fitted to the screen it shows.
    void FitTextBoxScreen();

    wxFrame* m_frame = nullptr;
    spEditionProfile m_profile;

    // Faces of the dial button and the call-history button.
    wxBitmap m_bmp_dial_up, m_bmp_dial_down, m_bmp_end_up, m_bmp_end_down, m_bmp_call_history;

    spBitmapButton* m_dial_button = nullptr;
    spBitmapButton* m_call_history_button = nullptr;
    spBitmapButton* m_local_call_history_button = nullptr;
    // The history buttons as the layout made them, which the dial screen gives back.
    wxSize m_call_history_size, m_local_call_history_size;
    bool m_call_history_shown = false;

    // Compact dialer: the inputs and labels that the two screens show and hide, the widgets
    // that move, and the call-details panel.
    wxWindow* m_input_combo = nullptr;
    wxWindow* m_country_combo = nullptr;
    wxWindow* m_combo_bar = nullptr;
    wxWindow* m_input_text = nullptr;
    wxWindow* m_fake_text = nullptr;
    wxWindow* m_phone_number_label = nullptr;
    wxWindow* m_country_label = nullptr;
    wxWindow* m_account_number_label = nullptr;
    wxWindow* m_account_number = nullptr;
    wxWindow* m_balance_label = nullptr;
    wxWindow* m_balance = nullptr;
    wxWindow* m_call_details_panel = nullptr;
};
