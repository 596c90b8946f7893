// A window whose children's size requests stop at it.
#include "platform/contained_resize.h"

#include <gtk/gtk.h>
#include <wx/window.h>

void spContainChildResizes(wxWindow* parent)
{
    // The toolkit's widget that holds the window's children (its client area).
    GtkWidget* client = parent ? parent->m_wxwindow : nullptr;
    if (!client || !GTK_IS_CONTAINER(client))
        return;
    // A container that settles its children's requests itself, in the layout step of the next
    // frame, and passes a request on to its own parent only when its children no longer fit in
    // the room it has. The toolkit calls the setting deprecated, since its frame clock made it
    // needless for most containers, and keeps it working in this major version.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_resize_mode(GTK_CONTAINER(client), GTK_RESIZE_QUEUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}
