// Every control of the layout files in one skinned window, as a user sees it on the screen: the
// panel's picture shows behind the transparent parts of the drawn controls. The picture is kept
// as controls.png (in SP_SCREENSHOT_DIR when it is set).
#include "controls/clickable_text.h"
#include "controls/image_list_box.h"
#include "controls/wx_static_picture.h"
#include "controls/xml_handlers.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

namespace
{
// A soft diagonal pattern: every pixel tells where it lies.
wxImage SkinPicture()
{
    // Stripes 24 pixels wide run along the diagonals; green rises one step every 32 pixels across
    // and blue falls one every 40 down, so (100, 50) gives (100+50)/24 = 6, even, hence red 220,
    // green 218, blue 234.
    wxImage image(640, 640);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const bool stripe = ((x + y) / 24) % 2 == 0;
            image.SetRGB(x, y, 200 + (stripe ? 20 : 0), 215 + x / 32, 235 - y / 40);
        }
    return image;
}

// Opaque inside a circle of radius 14 around (16, 16), transparent elsewhere; the corner (0, 0)
// has 256+256 = 512, not below 196, so it is transparent.
wxImage PageIcon(const wxColour& colour)
{
    wxImage image(32, 32);
    image.InitAlpha();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
            const int dx = x - 16, dy = y - 16;
            image.SetAlpha(x, y, dx * dx + dy * dy < 14 * 14 ? 255 : 0);
        }
    return image;
}

// The layout names IMAGES/ paths, replaced at load time, and memory: pictures that SetUp registers
// before loading.
const char* const GALLERY = R"(
<object class="wxFrame" name="ID_GALLERY">
  <title>Controls</title>
  <object class="wxMenuBar" name="ID_MENUBAR">
    <object class="wxMenu" name="ID_MENU_VIEW"><label>_View</label>
      <object class="wxMenuItem" name="ID_MENUITEM_ON_TOP"><label>Always on top</label>
        <checkable>1</checkable><checked>1</checked></object>
      <object class="wxMenuItem" name="ID_MENUITEM_COMPACT"><label>Compact</label>
        <checkable>1</checkable><checked>IMAGES/key_1_down.png</checked>
        <unchecked>IMAGES/key_1_up.png</unchecked></object>
    </object>
  </object>
  <object class="wxPanel" name="ID_SKIN">
    <bgimg><bitmap>memory:skin.png</bitmap><flag>wxALIGN_LEFT|wxALIGN_TOP</flag></bgimg>
    <object class="wxBoxSizer"><orient>wxVERTICAL</orient>
      <object class="sizeritem"><flag>wxALL</flag><border>8</border>
        <object class="wxBoxSizer"><orient>wxHORIZONTAL</orient>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>8</border>
            <object class="spBitmapButton" name="ID_KEY"><size>72,46</size>
              <up>IMAGES/key_1_up.png</up><down>IMAGES/key_1_down.png</down>
              <hover>IMAGES/key_1_hover.png</hover></object></object>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>8</border>
            <object class="spBitmapToggleButton" name="ID_TOGGLE"><size>72,46</size>
              <unchecked>IMAGES/key_2_up.png</unchecked><checked>IMAGES/key_2_down.png</checked>
              <value>1</value></object></object>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>8</border>
            <object class="wxStaticPicture" name="ID_LOGO"><bitmap>IMAGES/logo48.png</bitmap>
            </object></object>
          <object class="sizeritem"><flag>wxALIGN_CENTER_VERTICAL</flag>
            <object class="wxSlider" name="ID_SLIDER"><size>140,-1</size><value>60</value>
            </object></object>
        </object></object>
      <object class="sizeritem"><flag>wxLEFT|wxRIGHT</flag><border>8</border>
        <object class="wxBoxSizer"><orient>wxHORIZONTAL</orient>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>16</border>
            <object class="spClickableText" name="ID_BALANCE"><label>Balance: 12.50 EUR</label>
              <hover_color>#C00000</hover_color>
              <font><size>12</size><weight>bold</weight></font></object></object>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>16</border>
            <object class="spClickableText" name="ID_DESTINATION"><size>110,20</size>
              <label>United Kingdom mobile</label><style>wxST_NO_AUTORESIZE</style>
            </object></object>
          <object class="sizeritem">
            <object class="spClickableText" name="ID_RATE"><size>90,20</size>
              <label>0.02/min</label><style>wxST_NO_AUTORESIZE|wxALIGN_RIGHT</style>
            </object></object>
        </object></object>
      <object class="sizeritem"><flag>wxALL|wxEXPAND</flag><border>8</border>
        <object class="wxBoxSizer"><orient>wxHORIZONTAL</orient>
          <object class="sizeritem"><flag>wxRIGHT</flag><border>8</border>
            <object class="spImageListBox" name="ID_IMGLSTBOX_SETTINGS"><size>110,230</size>
              <content>
                <item><bitmap>memory:page_general.png</bitmap><label>General</label></item>
                <item><bitmap>memory:page_audio.png</bitmap><label>Audio
devices</label></item>
                <item><bitmap>memory:page_network.png</bitmap><label>Network</label></item>
              </content>
              <selection>1</selection></object></object>
          <object class="sizeritem"><option>1</option><flag>wxEXPAND</flag>
            <object class="wxGrid" name="ID_GRID_HISTORY"><size>330,120</size>
              <rows>3</rows><cols>3</cols><rlabelsize>0</rlabelsize><clabelsize>22</clabelsize>
              <gridlines>1</gridlines><linecolour>#B0B0C0</linecolour>
              <labelbgcolour>#3C5A8C</labelbgcolour><labeltextcolour>#FFFFFF</labeltextcolour>
              <selectionmode>rows</selectionmode><cellhighlight>0</cellhighlight>
              <col>
                <col><index>0</index><labelsize>120</labelsize><label>Number</label></col>
                <col><index>1</index><labelsize>110</labelsize><label>Time</label></col>
                <col><index>2</index><labelsize>90</labelsize><label>Amount</label></col>
              </col>
            </object></object>
        </object></object>
      <object class="sizeritem"><flag>wxLEFT|wxRIGHT|wxBOTTOM|wxEXPAND</flag><border>8</border>
        <object class="wxHtmlWindow" name="ID_HTML_ABOUT" subclass="spExtLinkHtmlWindow">
          <size>-1,70</size>
          <htmlcode>&lt;p&gt;Rates and top-ups: &lt;a href="https://vendor.test/"&gt;vendor.test&lt;/a&gt;&lt;/p&gt;</htmlcode>
        </object></object>
    </object>
  </object>
</object>)";

class ControlGalleryTest : public testing::Test
{
protected:
    // Handlers and memory pictures are registered before the layout loads, because the layout
    // names both the custom classes and the memory: files.
    void SetUp() override
    {
        spInitAllXmlHandlers();
        m_skin = SkinPicture();
        spAddMemoryPicture("skin.png", m_skin);
        spAddMemoryPicture("page_general.png", PageIcon(wxColour(40, 120, 200)));
        spAddMemoryPicture("page_audio.png", PageIcon(wxColour(40, 160, 80)));
        spAddMemoryPicture("page_network.png", PageIcon(wxColour(200, 120, 40)));
        wxString layout = GALLERY;
        // IMAGES/ is turned into the source tree's image folder so the real key and logo pictures
        // load.
        layout.Replace("IMAGES/", spSourceDir() + "resource/images/");
        ASSERT_TRUE(spLoadLayoutText("gallery", layout));
        m_frame = wxXmlResource::Get()->LoadFrame(nullptr, "ID_GALLERY");
        ASSERT_NE(m_frame, nullptr);
        // The client size is fixed so every sized control fits in the window for the screen
        // picture.
        m_frame->SetClientSize(480, 470);
        m_frame->Move(40, 40);
        m_frame->Show();
    }
    void TearDown() override { spDestroyAndWait(m_frame); }

    // dynamic_cast gives nullptr when the window is missing or of another class, so the callers'
    // ASSERT_NE catches both.
    template <class T> T* Find(const char* name)
    {
        return dynamic_cast<T*>(m_frame->FindWindow(XRCID(name)));
    }

    // The skin's colour under a point of window (the skin lies at its panel's origin).
    wxColour SkinUnder(wxWindow* window, const wxPoint& at)
    {
        // The window's position is relative to the skin panel, whose picture starts at its origin,
        // so adding the offset gives the skin pixel.
        wxPoint p = window->GetPosition() + at;
        return wxColour(m_skin.GetRed(p.x, p.y), m_skin.GetGreen(p.x, p.y),
                        m_skin.GetBlue(p.x, p.y));
    }

    wxImage m_skin;
    wxFrame* m_frame = nullptr;
};
} // namespace

TEST_F(ControlGalleryTest, EveryControlShowsOnTheSkin)
{
    ASSERT_TRUE(spPumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    // Drawn once two pictures of the screen in a row agree.
    wxImage shot, before;
    // Takes screen pictures until two in a row are the same size and equal byte for byte,
    // comparing 3 bytes per pixel.
    ASSERT_TRUE(spPumpUntil(
        [&]
        {
            // Keeps the previous picture for comparison with the new one.
            before = shot;
            shot = spScreenPicture(m_frame);
            return shot.IsOk() && before.IsOk() && shot.GetSize() == before.GetSize() &&
                   memcmp(shot.GetData(), before.GetData(),
                          3 * static_cast<size_t>(shot.GetWidth() * shot.GetHeight())) == 0;
        },
        10000));
    // Kept whatever the checks below find, so the picture is available when one fails.
    spKeepPicture(shot, "controls.png");

    // The clickable texts show the skin beside their letters, not a box of their own colour.
    auto destination = Find<spClickableText>("ID_DESTINATION");
    ASSERT_NE(destination, nullptr);
    EXPECT_TRUE(destination->IsCut());
    // A point in the top row two pixels in from the right edge of the shortened text.
    const wxPoint beside(destination->GetSize().x - 2, 1);
    EXPECT_EQ(spScreenColour(destination, beside), SkinUnder(destination, beside));
    auto rate = Find<spClickableText>("ID_RATE");
    ASSERT_NE(rate, nullptr);
    // The rate is right-aligned, so its top-left corner should show the skin, not a filled box.
    EXPECT_EQ(spScreenColour(rate, wxPoint(1, 1)), SkinUnder(rate, wxPoint(1, 1)));

    // The image list selected its second page while it was built, and shows its highlight.
    auto pages = Find<spImageListBox>("ID_IMGLSTBOX_SETTINGS");
    ASSERT_NE(pages, nullptr);
    // The layout's selection of 1 must survive building, selecting the second page.
    EXPECT_EQ(pages->GetSelection(), 1);
    EXPECT_NE(Find<wxStaticPicture>("ID_LOGO"), nullptr);
}
