// Drop-down width of a combo box through GTK's own property.
#include "platform/combo_popup_width.h"

#include <gtk/gtk.h>
#include <wx/combobox.h>

void spFitComboPopupWidth(wxComboBox* field)
{
    if (!field || !GTK_IS_COMBO_BOX(field->GetHandle()))
        return;
    gtk_combo_box_set_popup_fixed_width(GTK_COMBO_BOX(field->GetHandle()), FALSE);
}
