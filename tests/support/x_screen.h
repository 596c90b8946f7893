// What the X server itself shows, asked apart from the toolkit (Xlib's names clash with ours).
#pragma once

#include <string>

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
