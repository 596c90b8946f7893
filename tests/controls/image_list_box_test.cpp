// The image list: selection events, arrow keys, clicks on cells, painting.
#include "controls/image_list_box.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

namespace
{
const wxColour PICTURE(200, 30, 30);

// The panel counts wxEVT_LISTBOX events and keeps the last index they carried. The list sits at
// (10, 10), 120 x 300, inside a shown frame.
class ImageListBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(50, 50), wxSize(300, 400));
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(wxEVT_LISTBOX,
                      [this](wxCommandEvent& e)
                      {
                          ++m_events;
                          m_last = e.GetInt();
                      });
        m_list = new spImageListBox(m_panel, wxID_ANY, wxPoint(10, 10), wxSize(120, 300));
        m_frame->Show();
    }
    void TearDown() override { spDestroyAndWait(m_frame); }

    // Each caption has two lines, so every cell is taller than its 32-pixel picture.
    void AddCells(int count)
    {
        for (int i = 0; i < count; ++i)
            m_list->Append(wxBitmap(spSolidImage(32, 32, PICTURE)),
                           wxString::Format("Page %d\nsecond line", i));
    }

    // Paints into a white memory context; answers what was drawn.
    wxBitmap Paint()
    {
        // Drawing into a memory context calls Draw directly, without waiting for a paint event.
        wxBitmap buffer(m_list->GetClientSize());
        wxMemoryDC dc(buffer);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        m_list->Draw(dc);
        dc.SelectObject(wxNullBitmap);
        return buffer;
    }

    // Sends a key; answers whether the list passed it on.
    bool Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(m_list);
        m_list->GetEventHandler()->ProcessEvent(event);
        // GetSkipped is true when the list's handler called Skip, which these tests count as
        // passing the key on.
        return event.GetSkipped();
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    spImageListBox* m_list = nullptr;
    int m_events = 0;
    int m_last = -1;
};
} // namespace

TEST_F(ImageListBoxTest, EverySelectionChangeSendsOneEvent)
{
    m_list->SetSelection(0);
    // Selecting with no cells is ignored and leaves -1.
    EXPECT_EQ(m_list->GetSelection(), -1) << "no cells yet";
    AddCells(3);
    m_list->SetSelection(1);
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_last, 1);
    // Reselecting 1 and the out-of-range indices 3, -1 and -5 send nothing and leave the selection
    // at 1.
    for (int ignored : {1, 3, -1, -5})
        m_list->SetSelection(ignored);
    EXPECT_EQ(m_events, 1);
    EXPECT_EQ(m_list->GetSelection(), 1);

    // A list that was never created takes no cells.
    spImageListBox unborn;
    // Append on a list that was never created is ignored, so the count stays 0.
    unborn.Append(wxBitmap(spSolidImage(8, 8, PICTURE)), "x");
    EXPECT_EQ(unborn.GetCount(), 0);
}

TEST_F(ImageListBoxTest, ArrowKeysMoveTheSelectionAndOtherKeysPassOn)
{
    AddCells(3);
    m_list->SetSelection(0);
    // Right acts like down and left like up. At either end the arrow is swallowed without moving,
    // so four moves follow the first SetSelection, giving 1 + 4 events.
    struct Case
    {
        int key, selection;
        bool passed_on;
    } cases[] = {
        {WXK_UP, 0, false}, // at the first cell: nothing, not even passed on
        {WXK_DOWN, 1, false}, {WXK_RIGHT, 2, false}, {WXK_DOWN, 2, false},  {WXK_LEFT, 1, false},
        {WXK_UP, 0, false},   {WXK_TAB, 0, true},    {WXK_RETURN, 0, true}, {'A', 0, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Key(c.key), c.passed_on) << "key " << c.key;
        EXPECT_EQ(m_list->GetSelection(), c.selection) << "key " << c.key;
    }
    EXPECT_EQ(m_events, 1 + 4);
}

TEST_F(ImageListBoxTest, ClickSelectsTheCellUnderThePointer)
{
    AddCells(3);
    m_list->Refresh();
    // The test refreshes and then waits until three starts are recorded before reading them.
    ASSERT_TRUE(spPumpUntil([this] { return m_list->GetCellStarts().size() == 3; }));
    const std::vector<int> starts = m_list->GetCellStarts();
    EXPECT_EQ(starts[0], 0);
    EXPECT_LT(starts[1], starts[2]);

    wxUIActionSimulator sim;
    const wxPoint origin = m_list->GetScreenPosition();
    for (int cell : {2, 0, 1})
    {
        sim.MouseMove(origin + wxPoint(60, starts[cell] + 10)); // handled before the click
        sim.MouseClick();
        EXPECT_TRUE(spPumpUntil([&] { return m_list->GetSelection() == cell; }, 3000))
            << "cell " << cell;
    }
}

TEST_F(ImageListBoxTest, PaintsCellsWithTheSelectionHighlightedAndNothingWithoutCells)
{
    wxBitmap empty = Paint();
    // With no cells nothing is drawn over the white and no starts are recorded.
    EXPECT_EQ(spPixel(empty, 60, 10), *wxWHITE);
    EXPECT_TRUE(m_list->GetCellStarts().empty());

    AddCells(2);
    m_list->SetSelection(1);
    wxBitmap painted = Paint();
    const std::vector<int>& starts = m_list->GetCellStarts();
    ASSERT_EQ(starts.size(), 2u);
    // The picture centred in the list, 2 pixels below the cell's top.
    const int left = (m_list->GetClientSize().x - 32) / 2;
    EXPECT_EQ(spPixel(painted, left, starts[0] + 2), PICTURE);
    // The white pixels left of and above the picture's corner pin its exact place.
    EXPECT_EQ(spPixel(painted, left - 1, starts[0] + 2), *wxWHITE);
    EXPECT_EQ(spPixel(painted, left, starts[0] + 1), *wxWHITE);
    // Beside the selected cell's picture: the highlight; beside the other: nothing.
    EXPECT_EQ(spPixel(painted, 10, starts[1] + 10),
              wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    EXPECT_EQ(spPixel(painted, 10, starts[0] + 10), *wxWHITE);
}
