// The clickable text: hover colour and cursor, shortening with a tooltip, click on press,
// resizing to its label, the piece of the panel's picture behind it.
#include "controls/background_panel.h"
#include "controls/clickable_text.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace
{
// Builds a shown frame with a picture-capable panel in black text that counts button events and
// records the sender's id.
class ClickableTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "texts", wxPoint(50, 50), wxSize(400, 300));
        m_panel = new spBackgroundPanel(m_frame);
        m_panel->SetForegroundColour(*wxBLACK);
        m_panel->Bind(wxEVT_BUTTON,
                      [this](wxCommandEvent& e)
                      {
                          ++m_clicks;
                          m_clicked_id = e.GetId();
                      });
        m_frame->Show();
    }
    // The frame is destroyed and waited on so no window outlives the test.
    void TearDown() override { spDestroyAndWait(m_frame); }

    // Every text is placed at (20, 20); style may carry wxST_NO_AUTORESIZE to keep the given size.
    spClickableText* MakeText(const wxString& label, const wxSize& size, long style = 0)
    {
        return new spClickableText(m_panel, wxID_ANY, label, wxPoint(20, 20), size, style);
    }

    // Paints the text into a memory context, as its paint handler does.
    static void Paint(spClickableText* text)
    {
        // IsCut is read after this, so whether the label was shortened is expected to be known
        // only once it has been drawn.
        wxBitmap buffer(text->GetSize());
        wxMemoryDC dc(buffer);
        text->Draw(dc);
    }

    // Synthesized mouse events reach the text's handler directly, without moving the real pointer.
    static void Send(spClickableText* text, wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
    spBackgroundPanel* m_panel = nullptr;
    int m_clicks = 0;
    int m_clicked_id = 0;
};
} // namespace

TEST_F(ClickableTextTest, HoverSwapsTheColourAndTheFirstColourBringsTheHandCursor)
{
    spClickableText* text = MakeText("Balance", wxSize(200, 20));
    // No cursor is set until a hover colour is given.
    EXPECT_FALSE(text->GetCursor().IsOk());
    // The first hover colour installs the hand cursor; a cursor set by the caller afterwards
    // survives later colour changes.
    text->SetHoverColour(*wxRED);
    EXPECT_TRUE(text->GetCursor().IsOk()) << "the hand cursor";
    wxCursor cross(wxCURSOR_CROSS);
    text->SetCursor(cross);
    text->SetHoverColour(*wxBLUE);
    EXPECT_TRUE(text->GetCursor().IsSameAs(cross)) << "later colours leave the cursor";

    // Entering shows the hover colour; leaving restores the panel's black.
    Send(text, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(text->GetForegroundColour(), *wxBLUE);
    Send(text, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(text->GetForegroundColour(), *wxBLACK);

    // Without a hover colour the pointer changes nothing.
    spClickableText* plain = MakeText("Rate", wxSize(200, 20));
    Send(plain, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(plain->GetForegroundColour(), *wxBLACK);
    EXPECT_FALSE(plain->GetCursor().IsOk());
}

TEST_F(ClickableTextTest, ShortenedLabelShowsWholeAsATooltipUnderThePointer)
{
    const wxString LABEL = "United Kingdom mobile";
    // 40 pixels is far too narrow for the label, and wxST_NO_AUTORESIZE keeps that width, so the
    // label must be shortened.
    spClickableText* narrow = MakeText(LABEL, wxSize(40, 20), wxST_NO_AUTORESIZE);
    Paint(narrow);
    EXPECT_TRUE(narrow->IsCut());
    Send(narrow, wxEVT_ENTER_WINDOW);
    // The whole label appears as a tooltip only while the pointer is over the text, and the
    // tooltip is removed on leave.
    EXPECT_EQ(narrow->GetToolTipText(), LABEL);
    Send(narrow, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(narrow->GetToolTip(), nullptr);

    spClickableText* wide = MakeText(LABEL, wxSize(390, 20), wxST_NO_AUTORESIZE);
    Paint(wide);
    EXPECT_FALSE(wide->IsCut());
    Send(wide, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(wide->GetToolTip(), nullptr);
}

TEST_F(ClickableTextTest, PressSendsTheClickAtOnce)
{
    spClickableText* text = MakeText("Call history", wxSize(200, 30));
    ASSERT_TRUE(spPumpUntil([text] { return text->IsShownOnScreen(); }));
    int releases = 0;
    // The release handler skips the event so the text's own handling still runs.
    text->Bind(wxEVT_LEFT_UP,
               [&releases](wxMouseEvent& event)
               {
                   ++releases;
                   event.Skip();
               });
    // The server handles the simulated input in order.
    wxUIActionSimulator sim;
    sim.MouseMove(text->GetScreenRect().GetPosition() + wxPoint(10, 10));
    sim.MouseDown();
    // The click is awaited before the release is simulated, proving it comes from the press alone.
    EXPECT_TRUE(spPumpUntil([this] { return m_clicks == 1; }, 3000)) << "before the release";
    EXPECT_EQ(m_clicked_id, text->GetId());
    // The release happens far outside the text.
    sim.MouseMove(text->GetScreenRect().GetPosition() + wxPoint(300, 200));
    sim.MouseUp();
    // The press's window hears the release wherever it happens; nothing more follows it.
    EXPECT_TRUE(spPumpUntil([&releases] { return releases == 1; }));
    // Pending events are flushed, so a click queued by the release would be counted by now.
    EXPECT_TRUE(spPumpQueued(text));
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ClickableTextTest, FollowsItsLabelAndFontInSizeUnlessToldNotTo)
{
    // Default size without wxST_NO_AUTORESIZE lets the text grow with its label and font.
    spClickableText* growing = MakeText("a", wxDefaultSize);
    const int short_width = growing->GetSize().x;
    growing->SetLabel("a much longer label");
    EXPECT_GT(growing->GetSize().x, short_width);
    EXPECT_EQ(growing->GetLabel(), "a much longer label");
    const int normal_height = growing->GetSize().y;
    wxFont big = growing->GetFont();
    // Tripling the point size must make the text taller.
    big.SetPointSize(big.GetPointSize() * 3);
    EXPECT_TRUE(growing->SetFont(big));
    EXPECT_GT(growing->GetSize().y, normal_height);

    spClickableText* fixed = MakeText("a", wxSize(30, 20), wxST_NO_AUTORESIZE);
    fixed->SetLabel("a much longer label");
    EXPECT_EQ(fixed->GetSize(), wxSize(30, 20));
}

TEST_F(ClickableTextTest, ShowsThePanelsPictureOnlyWhenItLiesWhollyInside)
{
    // The 200x100 picture is blue with green under the first text; the second text spans x 180 to
    // 240, crossing the picture's right edge at 200.
    wxImage picture = spSolidImage(200, 100, wxColour(0, 0, 200));
    picture.SetRGB(wxRect(20, 20, 60, 20), 0, 200, 0); // what lies under the text
    m_panel->SetBackgroundBitmap(wxBitmap(picture), wxALIGN_LEFT);
    spClickableText* inside = MakeText("x", wxSize(60, 20), wxST_NO_AUTORESIZE);
    spClickableText* across = new spClickableText(m_panel, wxID_ANY, "x", wxPoint(180, 20),
                                                  wxSize(60, 20), wxST_NO_AUTORESIZE);

    // Sends an erase event with a white-cleared DC; the pixel at (30, 10) shows whether the text
    // painted the picture, and the skipped flag whether it left erasing to the toolkit.
    auto erase = [](spClickableText* text, bool* skipped)
    {
        wxBitmap buffer(60, 20);
        wxMemoryDC dc(buffer);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxEraseEvent event(text->GetId(), &dc);
        text->GetEventHandler()->ProcessEvent(event);
        *skipped = event.GetSkipped();
        dc.SelectObject(wxNullBitmap);
        return spPixel(buffer, 30, 10);
    };
    // Starts true so the first check proves the handler cleared it.
    bool skipped = true;
    EXPECT_EQ(erase(inside, &skipped), wxColour(0, 200, 0));
    EXPECT_FALSE(skipped);
    EXPECT_EQ(erase(across, &skipped), *wxWHITE) << "left to the toolkit's erasing";
    EXPECT_TRUE(skipped);

    // With the picture removed, erasing is expected to be skipped.
    m_panel->SetBackgroundBitmap(wxNullBitmap);
    erase(inside, &skipped);
    EXPECT_TRUE(skipped);
}
