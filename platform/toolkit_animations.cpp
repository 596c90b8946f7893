// The toolkit's own animations of its native widgets, switched off for the program.
#include "platform/toolkit_animations.h"

#include <gtk/gtk.h>

void spSkipToolkitAnimations()
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
}
