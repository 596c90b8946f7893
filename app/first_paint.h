// Waiting for a window's first drawing without answering anything else.
#pragma once

class wxWindow;

// Lets the toolkit map and draw window, a shown top-level window, and runs only its window and
// drawing events meanwhile: user input, timers, sockets, signals and the program's posted events
// wait for the event loop. Returns once the window was drawn and its drawing sent to the screen,
// or after timeout_ms.
void spWaitForFirstPaint(wxWindow* window, int timeout_ms);
