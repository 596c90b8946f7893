// A combo box whose drop-down list is filled only when it is about to open.
#pragma once

#include <functional>

class wxComboBox;

// Calls fill once, just before the drop-down list of field first opens, however it is opened
// (its button, the keyboard, an assistive tool), so that fill can put the items in first.
// Where the toolkit gives no such moment, fill is called at once.
void spFillComboListOnDemand(wxComboBox* field, std::function<void()> fill);
