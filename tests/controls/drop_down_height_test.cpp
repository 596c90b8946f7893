// The opened list of an owner-drawn combo box shows the set number of rows.
#include "controls/drop_down_height.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/odcombo.h>

namespace
{
// The height of the opened list of combo with that many items, visible_items asked for.
int OpenedHeight(wxFrame* frame, int items, int visible_items)
{
    auto combo = new wxOwnerDrawnComboBox(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(200, -1));
    for (int i = 0; i < items; ++i)
        combo->Append(wxString::Format("+44 20 7946 %04d", i));
    spUpdateVisibleHeight(combo, visible_items);
    combo->Popup();
    spPumpUntil([combo] { return combo->IsPopupShown(); }, 3000);
    const int height = combo->GetPopupWindow()->GetSize().y;
    combo->Dismiss();
    combo->Destroy();
    return height;
}
} // namespace

TEST(DropDownHeight, OwnerDrawnListShowsTheSetRowsOrItsItemsUpToTwentyFive)
{
    auto frame = new wxFrame(nullptr, wxID_ANY, "rows", wxPoint(0, 0), wxSize(300, 200));
    frame->Show();
    ASSERT_TRUE(spPumpUntil([frame] { return frame->IsShownOnScreen(); }));
    const int five = OpenedHeight(frame, 40, 5);
    const int ten = OpenedHeight(frame, 40, 10);
    const int row = (ten - five) / 5;
    EXPECT_GT(row, 0);
    EXPECT_EQ(OpenedHeight(frame, 3, 0), five - 2 * row) << "as many rows as items";
    EXPECT_EQ(OpenedHeight(frame, 40, 0), five + 20 * row) << "at most 25 rows";
    EXPECT_EQ(OpenedHeight(frame, 40, 30), five + 25 * row) << "a set count has no limit";
    spDestroyAndWait(frame);
}
