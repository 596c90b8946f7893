// A top-level window sized to what it holds, also where a window manager frames it.
#pragma once

class wxTopLevelWindow;

// Gives window the client area its sizer needs (its best size when it has no sizer) and makes
// that area its minimum. The area inside the frame is what is set: the toolkit knows the window
// manager's frame only once the window has been shown, and a window sized by its outer size
// before that is shown late, at the guessed outer size, with its content cut by the frame and
// its place given up.
void spFitToContent(wxTopLevelWindow* window);
