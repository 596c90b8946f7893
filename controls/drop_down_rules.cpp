// Rows of an opened drop-down list.
#include "controls/drop_down_rules.h"

namespace
{
const int EMPTY_LIST_ROWS = 10;
const int MOST_ROWS = 25;
} // namespace

int spDropDownRows(int visible_items, int item_count)
{
    if (visible_items > 0)
        return visible_items;
    if (item_count <= 0)
        return EMPTY_LIST_ROWS;
    return item_count > MOST_ROWS ? MOST_ROWS : item_count;
}
