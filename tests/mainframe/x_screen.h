// What the X server itself shows, asked apart from the toolkit (Xlib's names clash with ours).
#pragma once

#include <string>

// Whether a top-level window titled exactly title is mapped and viewable.
bool spViewableOnScreen(const std::string& title);
// The height of the tallest mapped and viewable pop-up window (menus, drop-down lists,
// tooltips: windows the window manager leaves alone); 0 when there is none.
int spTallestPopupOnScreen();
