// Message box seam.
#include "app/message_box.h"

#include "app/trace_logger.h"
#include "platform/native_dialog.h"

#include <algorithm>
#include <vector>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace
{
// Empty by default, and then the real box is shown.
spMessageBoxHandler& Handler()
{
    static spMessageBoxHandler handler;
    return handler;
}

// The boxes on the screen, the innermost last.
std::vector<wxMessageDialog*>& OpenBoxes()
{
    static std::vector<wxMessageDialog*> boxes;
    return boxes;
}

// Set by spCloseMessageBoxes and never cleared.
bool g_session_ended = false;

// Cancel wins, then No, then OK: a Yes/No box answers wxNO, and an OK box answers wxOK.
int AnswerAtSessionEnd(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    return (style & wxNO) ? wxNO : wxOK;
}

// Any other id, including wxID_CANCEL from closing the box, answers wxCANCEL.
int AnswerOf(int id)
{
    switch (id)
    {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}

// As the toolkit's wxMessageBox, with the box known while it is open.
int ShowBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // Without an icon style, a box with Yes gets a question icon and any other box an information
    // icon.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    // A window on its way out would be gone before the box: the box then stands alone.
    if (parent && wxTheApp && wxTheApp->IsScheduledForDestruction(wxGetTopLevelParent(parent)))
        parent = nullptr;
    wxMessageDialog box(parent, message, caption, style);
    // Listed by address so that spCloseMessageBoxes can end it while ShowModal is still running;
    // the same address is erased once ShowModal returns.
    OpenBoxes().push_back(&box);
    const int id = box.ShowModal();
    OpenBoxes().erase(std::find(OpenBoxes().begin(), OpenBoxes().end(), &box));
    // A box that the end of the session closed answers by the session rule, not by the id it ended
    // with.
    return g_session_ended ? AnswerAtSessionEnd(style) : AnswerOf(id);
}
} // namespace

int spMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // A test handler answers even after the session has ended.
    if (Handler())
        return Handler()(message, caption, style, parent);
    if (g_session_ended)
    {
        spTheTraceLogger.Print(TRACE_APP, 0, "Session ended, box not shown: \"%s\"",
                               static_cast<const char*>(message.utf8_str()));
        return AnswerAtSessionEnd(style);
    }
    return ShowBox(message, caption, style, parent);
}

spMessageBoxHandler spSetMessageBoxHandler(spMessageBoxHandler handler)
{
    spMessageBoxHandler old = Handler();
    Handler() = std::move(handler);
    return old;
}

bool spCloseMessageBoxes()
{
    g_session_ended = true;
    // Each listed box is ended: modal ones through EndModal, native ones through
    // spCancelNativeDialog.
    for (wxMessageDialog* box : OpenBoxes())
    {
        if (box->IsModal())
            box->EndModal(wxID_CANCEL); // a box the toolkit draws itself
        else
            spCancelNativeDialog(box);
    }
    // The boxes leave the list only when their ShowModal returns, so any box still listed has a
    // caller waiting for its answer.
    return !OpenBoxes().empty();
}

bool spSessionEnded()
{
    return g_session_ended;
}
