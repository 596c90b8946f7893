// The main window: the dial window of a logged-in subscriber (placeholder frame).
#pragma once

#include <sigc++/trackable.h>
#include <wx/frame.h>

class spMainFrame : public wxFrame, public sigc::trackable
{
public:
    // Builds the window from the layout resource "ID_MAIN_FRAME".
    spMainFrame();
    // False when the layout resource could not be built.
    bool IsBuilt() const { return m_built; }
    // Audio devices, saved account and the login dialog.
    void StartUp();

private:
    bool m_built = false;
};
