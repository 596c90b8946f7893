// What the tests of the drawn controls share: solid pictures and a shown frame with a panel.
#pragma once

#include <gtest/gtest.h>
#include <wx/bitmap.h>

class wxFrame;
class wxPanel;

// A picture of one colour.
wxBitmap spSolidBitmap(const wxColour& colour, int w, int h);

// A frame at (100, 100), 300 x 200, shown, with a panel filling it; destroyed after the test.
class spControlsFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};
