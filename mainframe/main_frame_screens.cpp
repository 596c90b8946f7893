// The main window: the dial button that becomes the end-call button, and the minimal dialer's
// switch between its dial screen and its call-details screen.
#include "mainframe/main_frame.h"

#include "app/global_settings.h"
#include "app/gui_thread.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "controls/bitmap_button.h"
#include "engine/voip_handler.h"
#include "mainframe/key_rules.h"
#include "mainframe/xrc_lookup.h"
#include "platform/window_fit.h"

#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
const wxSize DIAL_PAD_KEY_SIZE(57, 20);
const wxSize END_CALL_BUTTON_SIZE(104, 24);
const wxSize TUCKED_AWAY(1, 1);
const int CALL_WIDGETS_SHIFT = 30;

void SetFaces(spBitmapButton* button, const wxBitmap& up, const wxBitmap& down)
{
    if (!button)
        return;
    button->m_bmp_down = down;
    button->OnSetBitmap();
    button->m_bmp_up = up;
    button->OnSetBitmap();
}

// Sized in place (the position is kept) and shown or hidden.
void Resize(wxWindow* window, const wxSize& size, bool show)
{
    if (!window)
        return;
    window->SetSize(size);
    window->Show(show);
}

void ShowAll(std::initializer_list<wxWindow*> windows, bool show)
{
    for (wxWindow* window : windows)
        if (window)
            window->Show(show);
}

bool LocalHistoryButton()
{
    return spGlobalSettings::GetInstance()->Is("DISPLAY_LOCAL_CALL_HISTORY", "TRUE");
}
} // namespace

void spMainFrame::ToggleCallButton()
{
    if (m_idle)
    {
        if (m_minimal)
            ShowCallScreen(true);
        else
            SetFaces(m_dial_button, m_bmp_end_up, m_bmp_end_down);
    }
    else
    {
        if (m_minimal)
            ShowCallScreen(false);
        else
            SetFaces(m_dial_button, m_bmp_dial_up, m_bmp_dial_down);
        if (spSettingBool(SETTING_ENABLE_TRACE) && spSettingBool(SETTING_ENABLE_QRT_TRACE))
        {
            // After the engine's notification has been handled, never inside it. The queued
            // call goes with the window should it close first.
            const int call_id = m_call_id;
            spRunOnGuiThread(*this, [this, call_id] { CloseCallCapture(call_id); });
        }
    }
    m_idle = !m_idle;
}

void spMainFrame::CloseCallCapture(int call_id)
{
    spMessageBox(wxString::Format("CALL_ID = %d", call_id), wxString(),
                 wxYES_NO | wxICON_EXCLAMATION, this);
    spVoipHandler* voip = spVoipHandler::GetInstance();
    voip->EnableCallCapture(false, call_id);
    voip->EnableCallCapture(true, -1);
}

void spMainFrame::ShowCallScreen(bool details)
{
    if (!m_call_details_panel || m_call_details_panel->IsShown() == details)
        return;
    const bool local_history = LocalHistoryButton();
    if (details)
    {
        // With or without a pad, the call-history button ends the call in the dial button's
        // place.
        SetFaces(m_call_history_button, m_bmp_end_up, m_bmp_end_down);
        Resize(m_call_history_button, END_CALL_BUTTON_SIZE, true);
        if (m_keypad)
        {
            ShowAll({m_combo_bar}, false);
            ShowDialPad(false);
        }
        if (local_history)
            Resize(m_local_call_history_button, TUCKED_AWAY, false);
        if (m_fake_text)
            m_fake_text->SetFocus();
        PutCallDetailsPanel();
        // The toolkit lays out only shown windows: the panel is shown first.
        m_call_details_panel->Show();
        Layout();
        SetName("CallDetailsScreen");
        if (m_keypad)
        {
            ShowAll({m_dial_button, m_country_label, m_phone_number_label, m_input_combo,
                     m_country_combo},
                    false);
            if (m_hide_call_buttons)
                ShiftCallWidgets(false);
        }
        else
        {
            ShowAll({m_dial_button, m_phone_number_label, m_input_text, m_combo_bar}, false);
            FitTextBoxScreen();
        }
        return;
    }

    SetFaces(m_call_history_button, m_bmp_call_history, m_bmp_call_history);
    // The history buttons come back as they were before the call, with or without a pad.
    if (!m_history || local_history)
        Resize(m_call_history_button, TUCKED_AWAY, false);
    if (local_history)
        Resize(m_local_call_history_button, m_local_call_history_size, true);
    wxWindow* focus = m_input_text;
    if (m_keypad)
    {
        ShowAll({m_combo_bar}, true);
        ShowDialPad(true);
        focus = m_input_combo;
    }
    if (focus)
        focus->SetFocus();
    m_call_details_panel->Hide();
    SetName("DialScreen");
    if (m_keypad)
    {
        ShowAll(
            {m_dial_button, m_phone_number_label, m_country_label, m_input_combo, m_country_combo},
            true);
        if (m_hide_call_buttons)
            ShiftCallWidgets(true);
    }
    else
    {
        ShowAll({m_dial_button, m_phone_number_label, m_input_text, m_combo_bar}, true);
        FitTextBoxScreen();
    }
}

void spMainFrame::PutCallDetailsPanel()
{
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return;
    if (!m_keypad)
    {
        // Without a pad the dial panel is too short to reach below the details: it stays in
        // the window, under them, with the end-call button and the account.
        if (!sizer->GetItem(m_call_details_panel))
            sizer->Insert(0, m_call_details_panel, 0, wxEXPAND | wxALL, 0);
        return;
    }
    if (sizer->GetItemCount() > 0)
        sizer->Detach(0);
    sizer->Add(m_call_details_panel, 0, wxEXPAND | wxALL, 0);
}

void spMainFrame::FitTextBoxScreen()
{
    // The window takes the height of what the screen shows.
    Layout();
    spFitToContent(this);
}

void spMainFrame::ShowDialPad(bool show)
{
    for (const spDialPadKey& key : DIAL_PAD_KEYS)
        Resize(spFindXrc<wxWindow>(this, key.id), show ? DIAL_PAD_KEY_SIZE : TUCKED_AWAY, show);
}

void spMainFrame::ShiftCallWidgets(bool down)
{
    const int dy = down ? CALL_WIDGETS_SHIFT : -CALL_WIDGETS_SHIFT;
    for (wxWindow* window : {m_balance_label, m_balance, m_account_number_label, m_account_number})
    {
        if (!window)
            continue;
        window->Move(window->GetPosition() + wxPoint(0, dy));
        window->Refresh();
    }
}
