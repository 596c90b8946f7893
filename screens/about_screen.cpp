// The about screen.
#include "screens/about_screen.h"

#include "app/checked_format.h"
#include "app/global_settings.h"
#include "app/message_box.h"
#include "app/signal_hub.h"
#include "app/string_table.h"
#include "controls/widget_text.h"
#include "controls/xrc_lookup.h"

#include <wx/panel.h>

spAboutScreen::spAboutScreen()
{
    spSignalHub* hub = spSignalHub::GetInstance();
    // Both slots are member functions of a sigc::trackable, so sigc++ disconnects them when the
    // screen is destroyed.
    hub->m_show_about.connect(sigc::mem_fun(*this, &spAboutScreen::ShowAbout));
    hub->m_close_screen.connect(sigc::mem_fun(*this, &spAboutScreen::OnCloseScreen));
}

void spAboutScreen::ShowAbout(wxWindow* parent)
{
    wxDialog* dialog = m_screen.Load(parent, "ID_DIALOG_ABOUT");
    // Load returns null when the layout has no such dialog.
    if (!dialog)
        return;
    spGlobalSettings* globals = spGlobalSettings::GetInstance();
    // The title fills in the application name; the version fills in the version number, then the
    // build number.
    const wxString title = spFormat(spGetString("ID_ABOUT_DIALOG_TITLE"), globals->GetAppName());
    const wxString version = spFormat(spGetString("ID_STR_VERSION_NUMBER_FORMAT"),
                                      globals->GetVersionNo(), globals->GetBuildNo());
    dialog->SetTitle(title);
    wxWindow* version_line = spFindXrc<wxWindow>(dialog, "ID_STATIC_VERSION");
    if (!version_line)
    {
        // The loaded dialog is dropped first, so that the box with the same title and version text
        // stands alone.
        m_screen.Discard();
        spMessageBox(version, title, wxOK | wxICON_INFORMATION, parent);
        return;
    }
    spSetWidgetText(version_line, version);
    wxPanel* image = spFindXrc<wxPanel>(dialog, "ID_PANEL_IMAGE");
    // ShowModal is given the image panel even when the layout has none and it is null.
    if (image)
        image->Fit();
    m_screen.ShowModal(image);
}

void spAboutScreen::OnCloseScreen(const wxString& name)
{
    m_screen.CloseByName(name);
}
