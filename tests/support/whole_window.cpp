// Whether a top-level window shows whole where it belongs.
#include "tests/support/whole_window.h"

#include "tests/support/test_support.h"
#include "tests/support/x_screen.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <sstream>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace
{
unsigned long XidOf(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    return gdk && GDK_IS_X11_WINDOW(gdk) ? gdk_x11_window_get_xid(gdk) : 0;
}

// The frame of a top-level window on the screen; the work area of the screen for none.
bool BoxOf(wxWindow* window, spScreenBox* frame)
{
    if (!window)
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        *frame = {area.x, area.y, area.width, area.height};
        return true;
    }
    spScreenBox inner;
    return spWindowOnScreen(XidOf(wxGetTopLevelParent(window)), &inner, frame);
}

// Where a box of size length starting at start lands when centred over the span [over_start,
// over_start + over_length), kept inside [area_start, area_start + area_length).
int Centred(int length, int over_start, int over_length, int area_start, int area_length)
{
    int start = over_start + (over_length - length) / 2;
    start = std::min(start, area_start + area_length - length);
    return std::max(start, area_start);
}

// Every shown control under parent that leaves the client area of the window holding it.
void CollectOutside(wxWindow* parent, std::ostringstream& out)
{
    const wxSize room = parent->GetClientSize();
    for (wxWindow* child : parent->GetChildren())
    {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        const wxRect rect = child->GetRect();
        // A scrolled window's content is larger than what it shows by design.
        const bool scrolled = dynamic_cast<wxScrollHelperBase*>(parent) != nullptr;
        if (!scrolled &&
            (rect.x < 0 || rect.y < 0 || rect.GetRight() >= room.x || rect.GetBottom() >= room.y))
            out << " " << child->GetName().utf8_str() << " (" << rect.x << "," << rect.y << " "
                << rect.width << "x" << rect.height << " in " << room.x << "x" << room.y << ")";
        CollectOutside(child, out);
    }
}
} // namespace

namespace
{
// Shown, framed and at the toolkit's size: the manager's answers have all come in.
// placed: the toolkit's position of the window is also the frame's on the X server.
bool Settled(wxTopLevelWindow* window, spScreenBox* inner, spScreenBox* frame, int timeout_ms,
             bool placed = false)
{
    return spPumpIdleUntil(
        [&]
        {
            spSettle();
            return spWindowOnScreen(XidOf(window), inner, frame) &&
                   inner->width == window->GetClientSize().x &&
                   inner->height >= window->GetClientSize().y &&
                   (!placed || window->GetPosition() == wxPoint(frame->x, frame->y));
        },
        timeout_ms);
}
} // namespace

bool spShownOnScreen(wxTopLevelWindow* window, int timeout_ms)
{
    spScreenBox inner, frame;
    return window && Settled(window, &inner, &frame, timeout_ms);
}

bool spPlacedOnScreen(wxTopLevelWindow* window, int timeout_ms)
{
    spScreenBox inner, frame;
    return window && Settled(window, &inner, &frame, timeout_ms, true);
}

namespace
{
// What is wrong with the window's layout and its place over `over`; empty when nothing is.
std::string WholeFaults(wxTopLevelWindow* window, wxWindow* over, const spScreenBox& inner,
                        const spScreenBox& frame)
{
    std::ostringstream faults;
    if (wxSizer* sizer = window->GetSizer())
    {
        const wxSize need = sizer->GetMinSize();
        const wxSize has = window->GetClientSize();
        if (has.x < need.x || has.y < need.y)
            faults << " client area " << has.x << "x" << has.y << " below the layout's " << need.x
                   << "x" << need.y << ";";
    }
    std::ostringstream outside;
    CollectOutside(window, outside);
    if (!outside.str().empty())
        faults << " controls outside their window:" << outside.str() << ";";

    spScreenBox under;
    if (!BoxOf(over, &under))
        faults << " the window under it is not on the screen;";
    else
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        const int x = Centred(frame.width, under.x, under.width, area.x, area.width);
        const int y = Centred(frame.height, under.y, under.height, area.y, area.height);
        // The toolkit learns the size of the manager's frame only once the window is up: until
        // then it centres the window by its inner size, half a frame away from the middle.
        const int slack_x = (frame.width - inner.width) / 2 + 1;
        const int slack_y = (frame.height - inner.height) / 2 + 1;
        if (std::abs(frame.x - x) > slack_x || std::abs(frame.y - y) > slack_y)
            faults << " frame at " << frame.x << "," << frame.y << " (" << frame.width << "x"
                   << frame.height << "), centred would be " << x << "," << y << ";";
    }
    return faults.str();
}
} // namespace

testing::AssertionResult spShownWhole(wxTopLevelWindow* window, wxWindow* over, int timeout_ms)
{
    if (!window)
        return testing::AssertionFailure() << "no window";
    spScreenBox inner, frame;
    const std::string name = window->GetName().utf8_str().data();
    if (!Settled(window, &inner, &frame, timeout_ms))
        return testing::AssertionFailure() << name << " is not shown at its size";
    // On a busy machine the window manager may still be moving a window when it first shows at
    // its size: what is checked here must hold by the deadline, not at the first look.
    std::string faults;
    spPumpIdleUntil(
        [&]
        {
            spSettle();
            if (!spWindowOnScreen(XidOf(window), &inner, &frame))
                faults = " not on the screen;";
            else
                faults = WholeFaults(window, over, inner, frame);
            return faults.empty();
        },
        timeout_ms);
    if (!faults.empty())
        return testing::AssertionFailure() << name << ":" << faults;
    return testing::AssertionSuccess();
}
