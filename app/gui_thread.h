// The one way to the GUI thread: from another thread, or later on the GUI thread itself.
#pragma once

#include <functional>

class wxEvent;
class wxEvtHandler;

// Runs `work` on the GUI thread from its event loop, after the event being handled, in the
// order given. Callable from any thread. Answers false, and drops the work, when there is no
// application to run it (before the toolkit started or after it ended).
bool spRunOnGuiThread(std::function<void()> work);

// The same, waiting in `owner`'s own queue: dropped unrun when `owner` is destroyed first, so
// work may use the owner (a window that can close meanwhile). The caller keeps `owner` alive
// while this call runs.
bool spRunOnGuiThread(wxEvtHandler& owner, std::function<void()> work);

// Handles a copy of `event`, made here, with `target`'s ProcessEvent on the GUI thread; dropped
// as above when `target` is destroyed first.
bool spRunOnGuiThread(wxEvtHandler& target, const wxEvent& event);
