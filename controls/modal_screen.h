// A screen built from the layout each time it is shown, run modally and closed by its name.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/weakref.h>

class wxPanel;
class wxWindow;

// Holds the screen's dialog from loading to the end of its modal run; GUI thread only.
class spModalScreen
{
public:
    // name: the screen's window name, by which close requests find it.
    explicit spModalScreen(const wxString& name) : m_name(name) {}
    spModalScreen(const spModalScreen&) = delete;
    spModalScreen& operator=(const spModalScreen&) = delete;
    ~spModalScreen() { Discard(); }

    // Loads the dialog resource with the parent, names it and holds it; null when the layout
    // has no such dialog (then nothing is held).
    wxDialog* Load(wxWindow* parent, const char* resource);
    // Loads the panel resource into the held dialog, as the dialog's whole content; null when
    // the layout has no such panel.
    wxPanel* LoadPanel(const char* resource);
    // Shows the held dialog modally (centred on its parent), dragged by grip while it runs when
    // there is one, and destroys it afterwards. Returns when the dialog has closed.
    void ShowModal(wxWindow* grip);
    // A close request: ends the held dialog when name is the screen's, case ignored.
    void CloseByName(const wxString& name);
    // Destroys the held dialog (deleted when the program is next idle).
    void Discard();

    wxDialog* GetDialog() const { return m_dialog; }
    const wxString& GetName() const { return m_name; }

private:
    const wxString m_name;
    wxWeakRef<wxDialog> m_dialog;
    bool m_running = false; // inside the dialog's modal run
};
