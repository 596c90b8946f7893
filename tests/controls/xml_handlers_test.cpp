// The layout handlers of the bitmap buttons and the handler registration.
#include "controls/bitmap_button.h"
#include "controls/bitmap_toggle_button.h"
#include "controls/xml_handlers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace
{
// Writes a small solid picture into the scratch folder; answers its path.
wxString Picture(const wxString& name, const wxColour& colour)
{
    wxImage image(8, 6);
    image.SetRGB(wxRect(0, 0, 8, 6), colour.Red(), colour.Green(), colour.Blue());
    wxString path = spScratchDir() + name + ".png";
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

wxColour Colour(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

class XmlHandlersTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        spInitAllXmlHandlers();
        ms_up = Picture("up", *wxRED);
        ms_down = Picture("down", *wxGREEN);
        ms_hover = Picture("hover", *wxBLUE);
        ms_focus = Picture("focus", *wxYELLOW);
        ms_missing = spScratchDir() + "missing.png";
        wxString xrc =
            wxString::Format(R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc">
<object class="wxPanel" name="P">
  <object class="spBitmapButton" name="ID_PLAIN"><up>%s</up><down>%s</down></object>
  <object class="spBitmapButton" name="ID_STYLED"><up>%s</up><style>wxBU_AUTODRAW</style></object>
  <object class="spBitmapButton" name="ID_BOTH"><up>%s</up><hover>%s</hover><focus>%s</focus></object>
  <object class="spBitmapButton" name="ID_BAD_HOVER"><up>%s</up><hover>%s</hover><focus>%s</focus></object>
  <object class="spBitmapButton" name="ID_FOCUS"><up>%s</up><focus>%s</focus><disabled>%s</disabled></object>
  <object class="spBitmapToggleButton" name="ID_ON"><unchecked>%s</unchecked><checked>%s</checked><value>1</value></object>
  <object class="spBitmapToggleButton" name="ID_OFF"><unchecked>%s</unchecked><checked>%s</checked></object>
  <object class="wxButton" name="ID_NATIVE"><label>native</label></object>
</object>
</resource>)",
                             ms_up, ms_down, ms_up, ms_up, ms_hover, ms_focus, ms_up, ms_missing,
                             ms_focus, ms_up, ms_focus, ms_down, ms_up, ms_down, ms_up, ms_down);
        auto doc = new wxXmlDocument;
        wxStringInputStream stream(xrc);
        ASSERT_TRUE(doc->Load(stream));
        ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(doc, "test"));
    }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "xrc");
        m_panel = wxXmlResource::Get()->LoadPanel(m_frame, "P");
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override { m_frame->Destroy(); }

    template <class T> T* Find(const char* name)
    {
        return wxDynamicCast(m_panel->FindWindow(XRCID(name)), T);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    static wxString ms_up, ms_down, ms_hover, ms_focus, ms_missing;
};
wxString XmlHandlersTest::ms_up, XmlHandlersTest::ms_down, XmlHandlersTest::ms_hover,
    XmlHandlersTest::ms_focus, XmlHandlersTest::ms_missing;
} // namespace

TEST_F(XmlHandlersTest, BitmapButtonTakesItsPicturesAndStyle)
{
    spBitmapButton* plain = Find<spBitmapButton>("ID_PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Colour(plain->m_bmp_up), *wxRED);
    EXPECT_EQ(Colour(plain->m_bmp_down), *wxGREEN);
    EXPECT_FALSE(plain->m_bmp_highlight.IsOk());
    EXPECT_EQ(plain->GetWindowStyleFlag() & wxBU_AUTODRAW, wxBU_AUTODRAW) << "absent style";
    spBitmapButton* styled = Find<spBitmapButton>("ID_STYLED");
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetWindowStyleFlag() & wxBU_AUTODRAW, 0)
        << "a name the handler does not know";
}

TEST_F(XmlHandlersTest, HoverWinsOverFocusOnlyWhenItsPictureLoads)
{
    spBitmapButton* both = Find<spBitmapButton>("ID_BOTH");
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->m_hover_mode);
    EXPECT_EQ(Colour(both->m_bmp_highlight), *wxBLUE);

    spBitmapButton* bad = Find<spBitmapButton>("ID_BAD_HOVER");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(bad->m_hover_mode);
    EXPECT_FALSE(bad->m_bmp_highlight.IsOk()) << "focus is not read after a hover element";

    spBitmapButton* focus = Find<spBitmapButton>("ID_FOCUS");
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->m_hover_mode);
    EXPECT_EQ(Colour(focus->m_bmp_highlight), *wxYELLOW);
    EXPECT_EQ(Colour(focus->m_bmp_disabled), *wxGREEN);
    EXPECT_TRUE(focus->AcceptsFocus());
}

TEST_F(XmlHandlersTest, ToggleButtonStartsInItsValuesState)
{
    auto on = Find<spBitmapToggleButton>("ID_ON");
    auto off = Find<spBitmapToggleButton>("ID_OFF");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(on->GetValue());
    EXPECT_EQ(Colour(on->m_bmp_up), *wxGREEN);
    EXPECT_FALSE(off->GetValue());
    EXPECT_EQ(Colour(off->m_bmp_up), *wxRED);
}

TEST_F(XmlHandlersTest, ToolkitControlsStillLoad)
{
    EXPECT_NE(Find<wxButton>("ID_NATIVE"), nullptr);
}
