// A top-level window sized by its client area.
#include "platform/window_fit.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>

void spFitToContent(wxTopLevelWindow* window)
{
    if (!window)
        return;
    if (wxSizer* sizer = window->GetSizer())
    {
        // The minimum first, then the size, both of the client area.
        sizer->SetSizeHints(window);
        return;
    }
    window->SetClientSize(window->WindowToClientSize(window->GetBestSize()));
}
