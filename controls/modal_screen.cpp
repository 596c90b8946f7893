// A screen built from the layout each time it is shown, run modally and closed by its name.
#include "controls/modal_screen.h"

#include "controls/window_dragger.h"
#include "platform/window_fit.h"

#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

wxDialog* spModalScreen::Load(wxWindow* parent, const char* resource)
{
    Discard();
    // A layout without the piece is answered here; the toolkit's own complaint would be a box.
    wxLogNull quiet;
    wxDialog* dialog = wxXmlResource::Get()->LoadDialog(parent, resource);
    if (!dialog)
        return nullptr;
    dialog->SetName(m_name);
    m_dialog = dialog;
    return dialog;
}

wxPanel* spModalScreen::LoadPanel(const char* resource)
{
    if (!m_dialog)
        return nullptr;
    wxLogNull quiet;
    wxPanel* panel = wxXmlResource::Get()->LoadPanel(m_dialog, resource);
    if (!panel)
        return nullptr;
    if (!m_dialog->GetSizer())
        m_dialog->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_dialog->GetSizer()->Add(panel, 1, wxEXPAND);
    return panel;
}

void spModalScreen::ShowModal(wxWindow* grip)
{
    wxDialog* dialog = m_dialog;
    if (!dialog)
        return;
    spWindowDragger dragger(dialog);
    wxWeakRef<wxWindow> pushed_on(grip);
    if (grip)
        grip->PushEventHandler(&dragger);
    spFitToContent(dialog);
    dialog->CentreOnParent();
    m_running = true;
    dialog->ShowModal();
    m_running = false;
    if (pushed_on)
    {
        // A close request can end the run in the middle of a drag.
        if (pushed_on->HasCapture())
            pushed_on->ReleaseMouse();
        pushed_on->RemoveEventHandler(&dragger);
    }
    Discard();
}

void spModalScreen::CloseByName(const wxString& name)
{
    if (!m_dialog || !name.IsSameAs(m_name, false))
        return;
    // Ending the modal run hides the dialog at once; the run destroys it when it returns, so
    // the dialog is never deleted under its own modal loop.
    if (m_dialog->IsModal())
        m_dialog->EndModal(wxID_CANCEL);
    else if (!m_running)
        Discard();
}

void spModalScreen::Discard()
{
    wxDialog* dialog = m_dialog;
    m_dialog = nullptr;
    if (dialog)
        dialog->Destroy();
}
