// The first drawing of a window, waited for with the toolkit's own drawing events only.
#include "app/first_paint.h"

#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

void spWaitForFirstPaint(wxWindow* window, int timeout_ms)
{
    if (!window || !window->IsShown())
        return;
    bool painted = false;
    auto on_paint = [&painted](wxPaintEvent& event)
    {
        painted = true;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, on_paint);
    // Only an active event loop holds events back while it yields: before the program's own
    // loop runs, one of the toolkit's stands in, and what it held back waits for the real one.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own;
    std::unique_ptr<wxEventLoopActivator> activation;
    if (!loop)
    {
        own.reset(wxTheApp->GetTraits()->CreateEventLoop());
        activation = std::make_unique<wxEventLoopActivator>(own.get());
        loop = own.get();
    }
    const wxLongLong end = wxGetUTCTimeMillis() + timeout_ms;
    while (!painted && wxGetUTCTimeMillis() < end)
    {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        // Draws what is due at once, once the server has mapped the window.
        if (!painted)
            window->Update();
        if (!painted)
            wxMilliSleep(1);
    }
    window->Unbind(wxEVT_PAINT, on_paint);
    // The drawing goes to the server now, not after the work that follows.
    window->Update();
}
