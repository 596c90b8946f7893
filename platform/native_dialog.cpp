// Native dialogs through GTK's own response.
#include "platform/native_dialog.h"

#include <gtk/gtk.h>
#include <wx/window.h>

void spCancelNativeDialog(wxWindow* dialog)
{
    if (!dialog || !GTK_IS_DIALOG(dialog->GetHandle()))
        return;
    gtk_dialog_response(GTK_DIALOG(dialog->GetHandle()), GTK_RESPONSE_CANCEL);
}
