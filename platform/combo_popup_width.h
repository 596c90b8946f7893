// The width of a combo box's drop-down list: as wide as its widest item, not as the box.
#pragma once

class wxComboBox;

// The drop-down list of field takes the width its items need (at least the box's own width),
// now and after later changes of its items.
void spFitComboPopupWidth(wxComboBox* field);
