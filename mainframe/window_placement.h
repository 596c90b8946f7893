// Saved positions of the program's top-level windows, kept on a connected display.
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Moves window to (x, y) with its present size, kept on a connected display. False when
// there is no display to place it on.
bool spPlaceWindow(wxTopLevelWindow* window, int x, int y);
// The window's rectangle on the screen, at the outer corner of its frame: the one the X server
// shows, or while it shows none, the one the window was last placed at or seen at. False when
// the window has no usable rectangle.
bool spGetWindowRect(wxTopLevelWindow* window, wxRect* rect);
// Hides a top-level window so that its next showing puts it where it was.
void spHideWindow(wxTopLevelWindow* window);

// Shows a top-level window its owner knows to be hidden. A window hidden again before the X
// server had mapped it is counted as shown by the toolkit once the late map arrives; such a
// window is hidden first, so that showing it really shows it.
void spShowHiddenWindow(wxTopLevelWindow* window);

// The saved-position pair of settings ids of a window, and the lines its trace shows.
struct spSavedPosition
{
    int x_id, y_id, w_id, h_id;
    const char* restored_line; // "... (%d,%d)-%dx%d"
    const char* failed_line;
    const char* saved_line; // "... (%d,%d)-%dx%d"
};

// Applies the saved left and top with the window's present size; both -1 (never saved)
// centres the window on the screen instead, without a trace line.
void spRestoreSavedPosition(wxTopLevelWindow* window, const spSavedPosition& saved);
// Stores the window's rectangle; nothing when it cannot be read.
void spStoreSavedPosition(wxTopLevelWindow* window, const spSavedPosition& saved);
