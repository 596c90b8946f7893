// What the X server itself shows, asked apart from the toolkit (Xlib's names clash with ours).
#pragma once

#include <string>

// Whether the test runs on a screen that a window manager manages (the runner's --wm).
bool spWindowManagerWanted();
// Waits until the window manager has taken the screen: new windows are then its to place and
// frame. True at once when none is wanted; false when none took the screen in timeout_ms.
bool spWaitForWindowManager(int timeout_ms);

// A rectangle on the screen, in the root window's pixels.
struct spScreenBox
{
    int x = 0, y = 0, width = 0, height = 0;
};
// Where the X server shows the top-level window window (its X id): the window itself (the
// toolkit's client area and menu bar) and its frame, which adds the window manager's border and
// title bar as the manager reports them (none without a manager). False when the window is not
// viewable, or a manager runs and has not framed it yet.
bool spWindowOnScreen(unsigned long window, spScreenBox* inner, spScreenBox* frame);

// Whether the window manager reports that it frames the top-level window window no more: it
// has left it, and its _NET_FRAME_EXTENTS are all 0.
bool spUnframedOnScreen(unsigned long window);
// Asks for the top-level window window's frame to be moved to (x, y), as another program of the
// desktop (a pager, a tool) asks; the window manager moves it.
void spMoveOnScreen(unsigned long window, int x, int y);

// Whether a top-level window titled exactly title is mapped and viewable.
bool spViewableOnScreen(const std::string& title);
// The height of the tallest mapped and viewable pop-up window (menus, drop-down lists,
// tooltips: windows the window manager leaves alone); 0 when there is none.
int spTallestPopupOnScreen();
// The title of the highest titled window in the stack of mapped and viewable top-level windows
// (pop-ups left out); empty when there is none.
std::string spTopmostTitleOnScreen();

struct _XDisplay;
// Waits until the X server has handled every request sent so far on display (the toolkit's
// connection: wxGetX11Display()); the events they cause are then queued for the toolkit.
void spSyncWithXServer(_XDisplay* display);
