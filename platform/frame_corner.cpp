// The frame's corner from the X server.
#include "platform/frame_corner.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

bool spFramedCorner(wxTopLevelWindow* window, wxPoint* corner)
{
    GtkWidget* widget = window ? window->m_widget : nullptr;
    GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!native || !GDK_IS_X11_WINDOW(native))
        return false;
    // Viewable only once the manager has mapped it, which it does after framing it; the
    // toolkit counts a window as mapped from its own request on.
    GdkDisplay* display = gdk_window_get_display(native);
    XWindowAttributes attributes;
    gdk_x11_display_error_trap_push(display);
    Status read =
        XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(native), &attributes);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!read || attributes.map_state != IsViewable)
        return false;
    // The manager's own account of its frame (_NET_FRAME_EXTENTS), else the window's outermost
    // ancestor below the root.
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    *corner = wxPoint(frame.x, frame.y);
    return true;
}
