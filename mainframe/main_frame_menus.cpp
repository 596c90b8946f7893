// The main window's menus: settings, call history, the Help items and their update rules.
#include "mainframe/main_frame.h"

#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/settings_table.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "app/url_opener.h"
#include "engine/voip_handler.h"
#include "mainframe/login_screen.h"
#include "mainframe/menu_rules.h"

void spMainFrame::OnMenuSettings(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_show_settings.emit(this);
    // The settings dialog was modal: the login dialog of a log-out comes back to the front.
    if (m_login_reopened && m_login_screen)
        m_login_screen->Raise();
}

void spMainFrame::OnUpdateSettings(wxUpdateUIEvent& event)
{
    event.Enable(spVoipHandler::GetInstance()->GetCallCount() == 0);
}

void spMainFrame::OnMenuCallHistory(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_show_call_history.emit(this);
}

void spMainFrame::OnMenuAbout(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_show_about.emit(this);
}

void spMainFrame::OnMenuVersion(wxCommandEvent&)
{
    spMessageBox(spGlobalSettings::GetInstance()->Get("HEX_VERSION"),
                 spGetString("ID_STR_MSG_BOX_TITLE_HELP_VERSION"), wxOK | wxICON_INFORMATION, this);
}

void spMainFrame::OnMenuContactUs(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_show_popup.emit(
        this, spFormat(spGetString("ID_STR_MSG_BOX_TITLE_CONTACT_US")),
        spGlobalSettings::GetInstance()->Get("CONTACT_US_NUMBER"));
}

void spMainFrame::OnMenuAboutLocal(wxCommandEvent&)
{
    OpenOwnPage("LOCAL_ABOUT_FILE");
}

void spMainFrame::OnMenuLicense(wxCommandEvent&)
{
    OpenOwnPage("LOCAL_LICENSE_FILE");
}

void spMainFrame::OnUpdateLicense(wxUpdateUIEvent& event)
{
    event.SetText(spFormat(spGetString("ID_STR_MENU_ITEM_HELP_LICENSE")));
}

void spMainFrame::OnMenuVendorWebsite(wxCommandEvent&)
{
    OpenVendorPage("VENDOR_URL");
}

void spMainFrame::OnMenuCheckForUpdates(wxCommandEvent&)
{
    OpenVendorPage("UPGRADE_URL");
}

void spMainFrame::OnCountryCodeEnter(wxCommandEvent&)
{
    spSignalHub::GetInstance()->m_focus_input_box.emit();
}

// Only the program's own resource and data folders: the page's name comes from a settings file
// and must not reach any other file of the computer.
void spMainFrame::OpenOwnPage(const char* key)
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    const wxString file = spOwnPageFile(globals->Get(key), globals->m_app_dir,
                                        {globals->m_app_dir + "/resource", globals->m_data_dir});
    if (!file.empty())
        OpenUrlInBrowser(nullptr, file);
}

void spMainFrame::OpenVendorPage(const char* key)
{
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    const wxString language = spSettingString(SETTING_LANGUAGE, true);
    const wxString address = spVendorAddress(globals->Get(key), language, globals->GetOsCode(),
                                             globals->GetFullVersion());
    if (spIsWebAddress(address))
        OpenUrlInBrowser(nullptr, address);
}

// The address holds the password: it goes to the browser only and is never logged.
void spMainFrame::OpenAccountAddress()
{
    spVoipHandler* voip = spVoipHandler::GetInstance();
    const wxString address =
        spAccountAddress(spGlobalSettings::GetInstance()->Get("MY_ACCOUNT_URL"),
                         voip->GetUsername(), voip->GetPassword());
    if (spIsWebAddress(address))
        OpenUrlInBrowser(nullptr, address);
}
