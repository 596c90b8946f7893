// How many rows the opened list of a drop-down control shows.
#pragma once

// A positive visible_items as it is; otherwise as many rows as there are items, 10 for an
// empty list and at most 25.
int spDropDownRows(int visible_items, int item_count);
