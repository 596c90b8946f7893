// The height of an opened drop-down list, where the toolkit lets a program set it.
#pragma once

class wxOwnerDrawnComboBox;

// Makes the opened list of combo show as many rows as spDropDownRows gives for visible_items
// and the items it holds now; call again after its items change. GTK's native choice and
// combo box size their opened lists themselves: only the owner-drawn combo box takes a height.
void spUpdateVisibleHeight(wxOwnerDrawnComboBox* combo, int visible_items);
