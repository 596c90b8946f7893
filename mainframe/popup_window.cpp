// The popup message.
#include "mainframe/popup_window.h"

#include "app/message_box.h"
#include "app/signal_hub.h"
#include "controls/app_icons.h"
#include "controls/widget_text.h"
#include "controls/xrc_lookup.h"

#include <wx/panel.h>

spPopupWindow::spPopupWindow()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    hub->m_show_popup.connect(sigc::mem_fun(*this, &spPopupWindow::ShowPopup));
    hub->m_close_screen.connect(sigc::mem_fun(*this, &spPopupWindow::OnCloseScreen));
}

void spPopupWindow::ShowPopup(wxWindow* parent, const wxString& title, const wxString& message)
{
    // Load may give no dialog; m_message is then still null from the last popup's reset, so the
    // fallback below is taken.
    wxDialog* dialog = m_screen.Load(parent, "ID_DIALOG_POPUP_WINDOW");
    if (dialog)
    {
        dialog->SetIcons(spAppIcons());
        dialog->SetTitle(title);
        m_panel = m_screen.LoadPanel("ID_PANEL_POPUP_WINDOW");
        m_message = spFindXrc<wxWindow>(m_panel, "ID_STATIC_MESSAGE");
    }
    // Reached whether the dialog, its panel or its text failed to load. Discard drops whatever
    // part was loaded before the plain box is shown.
    if (!m_message)
    {
        // The message still reaches the user when the layout lacks a piece of the popup.
        m_screen.Discard();
        m_panel = nullptr;
        spMessageBox(message, title, wxOK | wxICON_INFORMATION, parent);
        return;
    }
    spSetWidgetText(m_message, message);
    m_panel->Fit();
    // Blocks until the popup closes, by the user or through OnCloseScreen; the pointers are
    // cleared afterwards so no later call sees the closed popup's widgets.
    m_screen.ShowModal(m_panel);
    m_message = nullptr;
    m_panel = nullptr;
}

void spPopupWindow::OnCloseScreen(const wxString& name)
{
    m_screen.CloseByName(name);
}
