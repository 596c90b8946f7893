// Pictures of what the X server shows, kept for a person to look at.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

// What the X server shows in rect (read by ImageMagick's import, which sees what the server
// composed rather than what the toolkit last drew itself); an invalid image when that fails.
wxImage spScreenPicture(const wxRect& rect);
// The same for the rectangle of window.
wxImage spScreenPicture(wxWindow* window);
// Saves the picture as name in the test's scratch folder and, when SP_SCREENSHOT_DIR is set,
// in that folder too.
void spKeepPicture(const wxImage& image, const char* name);

// The colour the screen shows at a point of window (client coordinates); invalid when the
// picture cannot be taken.
wxColour spScreenColour(wxWindow* window, const wxPoint& at);

// Waits up to timeout_ms until the screen shows control's text dark, as an enabled control's
// and not greyed (the toolkit draws a change of state at its next frame); false when it does
// not by then.
bool spScreenShowsDarkText(wxWindow* control, int timeout_ms = 5000);
