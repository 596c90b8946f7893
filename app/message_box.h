// The one way the program shows a message box, so that tests can answer it.
#pragma once

#include <functional>
#include <wx/string.h>

class wxWindow;

// Shows a modal message box (wxMessageBox styles) and answers the button pressed
// (wxOK, wxYES, wxNO, wxCANCEL).
int spMessageBox(const wxString& message, const wxString& caption, long style,
                 wxWindow* parent = nullptr);

using spMessageBoxHandler = std::function<int(const wxString& message, const wxString& caption,
                                              long style, wxWindow* parent)>;

// Replaces the handler (tests); an empty handler restores the real box. Answers the old one.
spMessageBoxHandler spSetMessageBoxHandler(spMessageBoxHandler handler);

// The end of the session: every box on the screen is closed and answers as its Cancel, or its
// No where it has no Cancel (OK where it has neither); every later box answers so at once,
// unshown. True when a box was still open: its caller has not had the answer yet.
bool spCloseMessageBoxes();

// True once spCloseMessageBoxes ended the session: no box is shown from then on.
bool spSessionEnded();
