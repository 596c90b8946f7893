// Where a top-level window's frame is on the screen, as the X server has it.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// The outer top-left corner of window: that of the frame the window manager drew around it, or
// the window's own where nothing frames it. Read from the X server, so it holds whatever the
// toolkit made of the manager's reports. False while the server does not show the window
// (hidden, minimized, or shown by the program and not yet framed and mapped by the manager):
// no corner read then is the one the window will have.
bool spFramedCorner(wxTopLevelWindow* window, wxPoint* corner);
