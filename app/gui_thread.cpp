// The crossing to the GUI thread, on the toolkit's locked queue of pending events.
#include "app/gui_thread.h"

#include <wx/app.h>
#include <wx/event.h>

#include <memory>

bool spRunOnGuiThread(std::function<void()> work)
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || !work)
        return false;
    return spRunOnGuiThread(*app, std::move(work));
}

bool spRunOnGuiThread(wxEvtHandler& owner, std::function<void()> work)
{
    if (!work)
        return false;
    // The functor is made here and handed over whole: nothing in it is shared with the caller.
    owner.CallAfter(std::move(work));
    return true;
}

bool spRunOnGuiThread(wxEvtHandler& target, const wxEvent& event)
{
    // A deep copy: its texts share nothing with the caller's event.
    std::shared_ptr<wxEvent> copy(event.Clone());
    wxEvtHandler* handler = &target;
    return spRunOnGuiThread(target, [handler, copy] { handler->ProcessEvent(*copy); });
}
