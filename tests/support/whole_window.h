// Whether a top-level window shows whole where it belongs, as the X server shows it: on a
// user's desktop the window manager frames and places it.
#pragma once

#include <gtest/gtest.h>

class wxTopLevelWindow;
class wxWindow;

// Waits up to timeout_ms until window is on the screen (framed and placed by the window manager
// when one runs) at the size the toolkit gave it; false when it is not by then.
bool spShownOnScreen(wxTopLevelWindow* window, int timeout_ms = 5000);
// The same, and the toolkit has learnt where the window manager put the frame: its position
// of the window is the frame's on the X server. Windows centred over this one need that.
bool spPlacedOnScreen(wxTopLevelWindow* window, int timeout_ms = 5000);
// Waits up to timeout_ms until window is on the screen (framed, when a window manager runs)
// at the size the toolkit gave it, then checks that its client area is no smaller than its
// sizer's minimum, that every shown control lies inside the window that holds it, and that its
// frame is centred over the frame of `over` (over the screen's work area when over is null), as
// far as the work area allows and within half the window manager's frame (the toolkit centres
// by a guess of the frame until the window is up).
testing::AssertionResult spShownWhole(wxTopLevelWindow* window, wxWindow* over,
                                      int timeout_ms = 5000);
