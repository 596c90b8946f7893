// The main window's dial button that becomes the end-call button, and the compact dialer's
// switch between its dial screen and its call-details screen.
#include "mainframe/dial_screens.h"

#include "controls/bitmap_button.h"
#include "mainframe/key_rules.h"
#include "controls/widget_text.h"
#include "controls/xrc_lookup.h"
#include "platform/window_fit.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

namespace
{
const wxSize DIAL_PAD_KEY_SIZE(57, 20);
const wxSize END_CALL_BUTTON_SIZE(104, 24);
const wxSize TUCKED_AWAY(1, 1);
const int CALL_WIDGETS_SHIFT = 30;

wxWindow* FindWidget(wxWindow* root, const char* name)
{
    return spFindXrc<wxWindow>(root, name);
}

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
} // namespace

// ---- Binding ----------------------------------------------------------------------------

void spDialScreens::Bind(wxFrame* frame, const spEditionProfile& profile)
{
    m_frame = frame;
    m_profile = profile;
    LoadFaces();
    BindButtons();
    if (!m_profile.minimal)
        return;
    BindCompactWidgets();
    CreateCallDetailsPanel();
}

void spDialScreens::LoadFaces()
{
    wxXmlResource* xrc = wxXmlResource::Get();
    m_bmp_dial_up = xrc->LoadBitmap("ID_BITMAP_DIAL_UP");
    m_bmp_dial_down = xrc->LoadBitmap("ID_BITMAP_DIAL_DOWN");
    m_bmp_end_up = xrc->LoadBitmap("ID_BITMAP_END_UP");
    m_bmp_end_down = xrc->LoadBitmap("ID_BITMAP_END_DOWN");
    m_bmp_call_history = xrc->LoadBitmap("ID_BITMAP_CALLHISTORY");
}

void spDialScreens::BindButtons()
{
    m_dial_button = spFindXrc<spBitmapButton>(m_frame, "ID_BITMAPBUTTON_DIAL");
    m_call_history_button = spFindXrc<spBitmapButton>(m_frame, "ID_BITMAPBUTTON_CALLHISTORY");
    if (m_call_history_button)
    {
        m_call_history_size = m_call_history_button->GetSize();
        m_call_history_shown = m_call_history_button->IsShown();
    }
    if (!m_profile.local_call_history)
        return;
    m_local_call_history_button =
        spFindXrc<spBitmapButton>(m_frame, "ID_BITMAPBUTTON_LOCAL_CALLHISTORY");
    if (m_local_call_history_button)
        m_local_call_history_size = m_local_call_history_button->GetSize();
}

void spDialScreens::BindCompactWidgets()
{
    m_combo_bar = FindWidget(m_frame, "ID_COMBO_BAR");
    if (m_profile.keypad)
    {
        m_input_combo = FindWidget(m_frame, "ID_COMBOBOX_INPUT_BOX");
        m_country_combo = FindWidget(m_frame, "ID_COMBOBOX_COUNTRY_CODE");
    }
    else
        m_input_text = FindWidget(m_frame, "ID_TEXTCTRL_INPUT_BOX");
    m_phone_number_label = FindWidget(m_frame, "ID_STATIC_KEY_PHONE_NUMBER_LABEL");
    m_country_label = FindWidget(m_frame, "ID_STATIC_KEY_COUNTRY_LABEL");
    m_account_number = FindWidget(m_frame, "ID_STATIC_ACCOUNT_NUMBER");
    m_account_number_label = FindWidget(m_frame, "ID_STATIC_ACCOUNT_NUMBER_LABEL");
    m_balance_label = FindWidget(m_frame, "ID_STATIC_BALANCE_LABEL");
    m_balance = FindWidget(m_frame, "ID_STATIC_BALANCE");
}

void spDialScreens::CreateCallDetailsPanel()
{
    m_call_details_panel = wxXmlResource::Get()->LoadPanel(m_frame, "ID_PANEL_CALLDETAILS");
    if (!m_call_details_panel)
        return;
    m_call_details_panel->Hide();
    m_fake_text = FindWidget(m_frame, "ID_FAKE_TEXTCTRL");
}

// ---- The two screens --------------------------------------------------------------------

void spDialScreens::ShowCall(bool in_call)
{
    if (m_profile.minimal)
        ShowCallScreen(in_call);
    else if (in_call)
        SetFaces(m_dial_button, m_bmp_end_up, m_bmp_end_down);
    else
        SetFaces(m_dial_button, m_bmp_dial_up, m_bmp_dial_down);
}

void spDialScreens::ShowCallScreen(bool details)
{
    if (!m_call_details_panel || m_call_details_panel->IsShown() == details)
        return;
    if (details)
        ShowDetailsScreen();
    else
        ShowDialScreen();
}

void spDialScreens::ShowDetailsScreen()
{
    // With or without a pad, the call-history button ends the call in the dial button's place.
    SetFaces(m_call_history_button, m_bmp_end_up, m_bmp_end_down);
    Resize(m_call_history_button, END_CALL_BUTTON_SIZE, true);
    if (m_profile.keypad)
    {
        ShowAll({m_combo_bar}, false);
        ShowDialPad(false);
    }
    if (m_profile.local_call_history)
        Resize(m_local_call_history_button, TUCKED_AWAY, false);
    if (m_fake_text)
        m_fake_text->SetFocus();
    PutCallDetailsPanel();
    // The toolkit lays out only shown windows: the panel is shown first.
    m_call_details_panel->Show();
    m_frame->Layout();
    m_frame->SetName("CallDetailsScreen");
    ShowDialInputs(false);
}

void spDialScreens::ShowDialScreen()
{
    SetFaces(m_call_history_button, m_bmp_call_history, m_bmp_call_history);
    // The history buttons come back as they were before the call, with or without a pad: the
    // call-history button gives up the end-call button's size and place, or its face would
    // stand over the dial button.
    const bool local_history = m_profile.local_call_history;
    if (!m_profile.history || local_history)
        Resize(m_call_history_button, TUCKED_AWAY, false);
    else
        Resize(m_call_history_button, m_call_history_size, m_call_history_shown);
    if (local_history)
        Resize(m_local_call_history_button, m_local_call_history_size, true);
    wxWindow* focus = m_input_text;
    if (m_profile.keypad)
    {
        ShowAll({m_combo_bar}, true);
        ShowDialPad(true);
        focus = m_input_combo;
    }
    if (focus)
        focus->SetFocus();
    m_call_details_panel->Hide();
    m_frame->SetName("DialScreen");
    ShowDialInputs(true);
}

void spDialScreens::ShowDialInputs(bool show)
{
    if (m_profile.keypad)
    {
        ShowAll(
            {m_dial_button, m_phone_number_label, m_country_label, m_input_combo, m_country_combo},
            show);
        if (m_profile.hide_call_buttons)
            ShiftCallWidgets(show);
        return;
    }
    ShowAll({m_dial_button, m_phone_number_label, m_input_text, m_combo_bar}, show);
    FitTextBoxScreen();
}

void spDialScreens::PutCallDetailsPanel()
{
    wxSizer* sizer = m_frame->GetSizer();
    if (!sizer)
        return;
    if (!m_profile.keypad)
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

void spDialScreens::FitTextBoxScreen()
{
    // The window takes the height of what the screen shows.
    m_frame->Layout();
    spFitToContent(m_frame);
}

void spDialScreens::ShowDialPad(bool show)
{
    for (const spDialPadKey& key : DIAL_PAD_KEYS)
        Resize(FindWidget(m_frame, key.id), show ? DIAL_PAD_KEY_SIZE : TUCKED_AWAY, show);
}

void spDialScreens::ShiftCallWidgets(bool down)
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

void spDialScreens::ShowTextInput()
{
    // The compact layout holds both kinds of number input and the dial pad; without a pad the
    // plain field stands where the two combo boxes stood.
    for (const char* name :
         {"ID_STATIC_KEY_COUNTRY_LABEL", "ID_COMBOBOX_COUNTRY_CODE", "ID_COMBOBOX_INPUT_BOX"})
        ShowAll({FindWidget(m_frame, name)}, false);
    ShowAll({FindWidget(m_frame, "ID_TEXTCTRL_INPUT_BOX")}, true);
    // Nothing handles the dial pad's buttons here: they are not shown.
    ShowDialPad(false);
    FitTextBoxScreen();
}

void spDialScreens::ShowAccountNumber(const wxString& text)
{
    spSetWidgetText(m_account_number, text);
}
