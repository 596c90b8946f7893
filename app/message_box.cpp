// Message box seam.
#include "app/message_box.h"

#include <wx/msgdlg.h>

namespace
{
spMessageBoxHandler& Handler()
{
    static spMessageBoxHandler handler;
    return handler;
}
} // namespace

int spMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (Handler())
        return Handler()(message, caption, style, parent);
    return wxMessageBox(message, caption, style, parent);
}

spMessageBoxHandler spSetMessageBoxHandler(spMessageBoxHandler handler)
{
    spMessageBoxHandler old = Handler();
    Handler() = std::move(handler);
    return old;
}
