// What the X server itself shows, asked apart from the toolkit (Xlib's names clash with ours).
#pragma once

#include <string>

// Whether a top-level window titled exactly title is mapped and viewable.
bool spViewableOnScreen(const std::string& title);
