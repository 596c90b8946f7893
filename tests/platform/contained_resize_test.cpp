// Children's size requests kept inside their window: a label's new text and a child's new size
// still show, and the top-level window is not asked to measure its content for them.
#include "platform/contained_resize.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
void CountCheck(GtkContainer*, gpointer checks)
{
    ++*static_cast<int*>(checks);
}

bool SamePicture(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), a.GetWidth() * a.GetHeight() * 3) == 0;
}

// A frame with a panel holding one right-aligned label of a fixed width, as the call display's
// values are; the frame counts the times it is asked to measure and place its content.
class ContainedResizeTest : public ::testing::Test
{
protected:
    void Build(bool contained)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "contained");
        m_panel = new wxPanel(m_frame);
        m_label = new wxStaticText(m_panel, wxID_ANY, "00:00", wxDefaultPosition, wxSize(120, -1),
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        auto* inner = new wxBoxSizer(wxVERTICAL);
        inner->Add(m_label, 0, wxALL, 10);
        m_panel->SetSizer(inner);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(m_panel, 1, wxEXPAND);
        m_frame->SetSizerAndFit(outer);
        if (contained)
            spContainChildResizes(m_panel);
        m_frame->Show();
        spSettle();
        // The first text is on the screen once the label's place is no longer plain.
        ASSERT_TRUE(spPumpUntil([this] { return !Plain(Picture()); }));
        g_signal_connect(m_frame->GetHandle(), "check-resize", G_CALLBACK(CountCheck), &m_checks);
    }

    void TearDown() override
    {
        if (m_frame)
            spDestroyAndWait(m_frame);
    }

    wxImage Picture() const { return spScreenPicture(m_label); }

    static bool Plain(const wxImage& image)
    {
        if (!image.IsOk())
            return true;
        const unsigned char* data = image.GetData();
        for (int i = 3; i < image.GetWidth() * image.GetHeight() * 3; ++i)
            if (data[i] != data[i % 3])
                return false;
        return true;
    }

    // Sets text and waits until the screen shows something else in the label's place.
    bool ShowsText(const wxString& text)
    {
        const wxImage before = Picture();
        m_label->SetLabel(text);
        return spPumpUntil([&] { return !SamePicture(Picture(), before); });
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxStaticText* m_label = nullptr;
    int m_checks = 0;
};

TEST_F(ContainedResizeTest, NewTextsShowWithoutTheTopLevelWindowMeasuringItsContent)
{
    Build(true);
    for (const char* text : {"00:01", "00:02", "10:59"})
        ASSERT_TRUE(ShowsText(text)) << text;
    EXPECT_EQ(m_checks, 0);

    // A child given a new size by the program gets it inside the window all the same.
    m_label->SetSize(wxSize(160, m_label->GetSize().y));
    EXPECT_TRUE(spPumpUntil(
        [this]
        {
            GtkAllocation allocation;
            gtk_widget_get_allocation(m_label->GetHandle(), &allocation);
            return allocation.width == 160;
        }));
    EXPECT_EQ(m_checks, 0);
}

TEST_F(ContainedResizeTest, WithoutItEveryNewTextHasTheTopLevelWindowMeasureItsContent)
{
    Build(false);
    ASSERT_TRUE(ShowsText("00:01"));
    EXPECT_GT(m_checks, 0);
}
} // namespace
