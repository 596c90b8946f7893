// Opened-list height of the owner-drawn combo box.
#include "controls/drop_down_height.h"

#include "controls/drop_down_rules.h"

#include <wx/odcombo.h>

void spUpdateVisibleHeight(wxOwnerDrawnComboBox* combo, int visible_items)
{
    int rows = spDropDownRows(visible_items, static_cast<int>(combo->GetCount()));
    // The list's rows are one line of the combo box's font high.
    combo->SetPopupMaxHeight(rows * combo->GetCharHeight());
}
