// The layout handlers of the panel, clickable text, image list, link window, grid, font,
// picture, menu and slider: classes, styles and what the controls hold after loading.
#include "controls/background_panel.h"
#include "controls/clickable_text.h"
#include "controls/ext_link_html_window.h"
#include "controls/image_list_box.h"
#include "controls/volume_slider.h"
#include "controls/wx_static_picture.h"
#include "controls/xml_handlers.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace
{
// Picture and panel colours differ, so a pixel read back tells which of the two was drawn there.
const wxColour BACKGROUND(0, 0, 200), PANEL_COLOUR(250, 250, 250);

class LayoutHandlersTest : public testing::Test
{
protected:
    // Runs once before the fixture exists, so nothing these calls log reaches m_log.
    static void SetUpTestSuite()
    {
        spInitAllXmlHandlers();
        // bg.png is 100 × 50, which the picture and panel tests scale, centre and compare against.
        spAddMemoryPicture("bg.png", spSolidImage(100, 50, BACKGROUND));
        spAddMemoryPicture("cell.png", spSolidImage(32, 32, *wxRED));
        spAddMemoryPicture("green.png", spSolidImage(8, 8, *wxGREEN));
        spAddMemoryPicture("red.png", spSolidImage(8, 8, *wxRED));
    }

    // The frame stays unshown here; the loaded windows are read, and one is drawn into a memory
    // bitmap.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(50, 50), wxSize(400, 400));
        // The list handler's selection while loading emits wxEVT_LISTBOX, which rises from the
        // list to this frame; the count and the last index are kept.
        m_frame->Bind(wxEVT_LISTBOX,
                      [this](wxCommandEvent& e)
                      {
                          ++m_selections;
                          m_selected = e.GetInt();
                      });
    }
    void TearDown() override { spDestroyAndWait(m_frame); }

    // Loads a panel holding body, named after the test; fails the test when it does not load.
    void LoadPanel(const wxString& body)
    {
        // Each test loads a document named after itself, and loading again under that name
        // replaces it.
        const wxString name = testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(spLoadLayoutText(name, "<object class=\"wxPanel\" name=\"" + name + "\">" +
                                               body + "</object>"));
        // The root panel is a child of the frame; its objects become the panel's children.
        m_panel = wxXmlResource::Get()->LoadPanel(m_frame, name);
        ASSERT_NE(m_panel, nullptr);
    }

    template <class T> T* Find(const char* name)
    {
        // Null both when no window has the id and when the window is of another class.
        return dynamic_cast<T*>(m_panel->FindWindow(XRCID(name)));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    int m_selections = 0;
    int m_selected = -1;
    // Constructed with the fixture, before SetUp, and gone after TearDown, so it holds what every
    // load in the test logs.
    spLogCapture m_log;
};

// A memory file that no test adds, for pictures that fail to load.
const char* const MISSING = "memory:nothing.png";
} // namespace

TEST_F(LayoutHandlersTest, PanelsDrawTheirPictureWhereTheFlagPutsIt)
{
    LoadPanel(wxString::Format(R"(
<object class="wxPanel" name="ID_CENTRED"><size>300,200</size>
  <bgimg><bitmap>memory:bg.png</bitmap></bgimg></object>
<object class="wxPanel" name="ID_CORNER">
  <bgimg><bitmap>memory:bg.png</bitmap><flag>wxALIGN_RIGHT|wxALIGN_BOTTOM</flag></bgimg></object>
<object class="wxPanel" name="ID_SCALED">
  <bgimg><bitmap>memory:bg.png</bitmap><size>20,10</size><flag>wxALIGN_LEFT</flag></bgimg></object>
<object class="wxPanel" name="ID_BAD_SIZE">
  <bgimg><bitmap>memory:bg.png</bitmap><size>-20,100000</size></bgimg></object>
<object class="wxPanel" name="ID_MISSING"><bgimg><bitmap>%s</bitmap></bgimg></object>
<object class="wxPanel" name="ID_UNKNOWN_FLAG">
  <bgimg><bitmap>memory:bg.png</bitmap><flag>wxALIGN_NOWHERE</flag></bgimg></object>
<object class="wxPanel" name="ID_PLAIN"/>)",
                               MISSING));
    // The root itself comes from a wxPanel object, so the check covers panels at the top level
    // too.
    EXPECT_NE(dynamic_cast<spBackgroundPanel*>(m_panel), nullptr) << "every panel is ours";
    // Without a size the picture keeps its 100 × 50, the unusable size -20,100000 is refused and
    // leaves it so, an unknown flag gives alignment 0, and no flag means centred.
    struct Case
    {
        const char* name;
        wxSize picture;
        long align;
    } cases[] = {
        {"ID_CENTRED", wxSize(100, 50), wxALIGN_CENTER},
        {"ID_CORNER", wxSize(100, 50), wxALIGN_RIGHT | wxALIGN_BOTTOM},
        {"ID_SCALED", wxSize(20, 10), wxALIGN_LEFT},
        {"ID_BAD_SIZE", wxSize(100, 50), wxALIGN_CENTER},
        {"ID_MISSING", wxDefaultSize, wxALIGN_CENTER},
        {"ID_UNKNOWN_FLAG", wxSize(100, 50), 0},
        {"ID_PLAIN", wxDefaultSize, wxALIGN_CENTER},
    };
    for (const Case& c : cases)
    {
        auto panel = Find<spBackgroundPanel>(c.name);
        ASSERT_NE(panel, nullptr) << c.name;
        const wxBitmap& picture = panel->GetBackgroundBitmap();
        // A picture that failed to load compares as wxDefaultSize, which both a missing file and
        // no bgimg give.
        EXPECT_EQ(picture.IsOk() ? picture.GetSize() : wxDefaultSize, c.picture) << c.name;
        EXPECT_EQ(panel->GetBackgroundAlign(), c.align) << c.name;
    }
    // The refused size and the missing file each leave a log message naming them.
    EXPECT_TRUE(m_log.Holds("not a usable picture size"));
    EXPECT_TRUE(m_log.Holds("nothing.png"));

    // Drawn over the panel's own colour, centred in 300 × 200: at (100, 75).
    auto centred = Find<spBackgroundPanel>("ID_CENTRED");
    centred->SetBackgroundColour(PANEL_COLOUR);
    wxBitmap buffer(300, 200);
    {
        // The DC's scope ends before the pixels are read, deselecting the bitmap from it.
        wxMemoryDC dc(buffer);
        centred->DrawBackground(dc);
    }
    // (300 − 100) / 2 = 100 and (200 − 50) / 2 = 75, so the picture covers x 100 to 199 and y 75
    // to 124; two corners inside and two pixels just outside are checked.
    EXPECT_EQ(spPixel(buffer, 100, 75), BACKGROUND);
    EXPECT_EQ(spPixel(buffer, 199, 124), BACKGROUND);
    EXPECT_EQ(spPixel(buffer, 99, 75), PANEL_COLOUR);
    EXPECT_EQ(spPixel(buffer, 100, 125), PANEL_COLOUR);

    // Without a picture the toolkit erases as usual.
    wxMemoryDC dc(buffer);
    // A panel without a picture skips the erase event, leaving it to the toolkit's default.
    wxEraseEvent erase(wxID_ANY, &dc);
    Find<spBackgroundPanel>("ID_PLAIN")->GetEventHandler()->ProcessEvent(erase);
    EXPECT_TRUE(erase.GetSkipped());
}

TEST_F(LayoutHandlersTest, ClickableTextTakesItsLabelStyleAndHoverColour)
{
    LoadPanel(R"(
<object class="spClickableText" name="ID_LINK"><label>Balance</label>
  <hover_color>#FF0000</hover_color><style>wxALIGN_CENTRE|wxST_NO_AUTORESIZE</style></object>
<object class="spClickableText" name="ID_PLAIN"><label>plain</label>
  <style>wxALIGN_RIGHT|wxBORDER_SIMPLE</style></object>)");
    auto link = Find<spClickableText>("ID_LINK");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLabel(), "Balance");
    EXPECT_EQ(link->GetHoverColour(), *wxRED);
    // Loading gives the clickable text a cursor of its own.
    EXPECT_TRUE(link->GetCursor().IsOk());
    // The given style flags are kept, yet with no border flag named the border is none.
    const long style = link->GetWindowStyleFlag();
    EXPECT_EQ(style & (wxALIGN_CENTRE | wxST_NO_AUTORESIZE), wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    EXPECT_EQ(style & wxBORDER_MASK, wxBORDER_NONE);

    auto plain = Find<spClickableText>("ID_PLAIN");
    ASSERT_NE(plain, nullptr);
    // Without hover_color the hover colour stays invalid.
    EXPECT_FALSE(plain->GetHoverColour().IsOk());
    // A border named in the style is kept.
    EXPECT_EQ(plain->GetWindowStyleFlag() & (wxALIGN_RIGHT | wxBORDER_MASK),
              wxALIGN_RIGHT | wxBORDER_SIMPLE);
}

TEST_F(LayoutHandlersTest, ImageListTakesItsWholeItemsAndSelectsWhileLoading)
{
    LoadPanel(wxString::Format(R"(
<object class="spImageListBox" name="ID_LIST">
  <content>
    <item><bitmap>memory:cell.png</bitmap><label>General</label></item>
    <item><bitmap>memory:cell.png</bitmap></item>
    <item><bitmap>memory:cell.png</bitmap><label>Audio_1</label></item>
    <item><bitmap>%s</bitmap><label>Lost</label></item>
  </content>
  <text_gap>5</text_gap><cell_gap>9</cell_gap><selection>1</selection>
</object>
<object class="spImageListBox" name="ID_BARE">
  <item><bitmap>memory:cell.png</bitmap><label>Direct</label></item>
  <text_gap>4d</text_gap><cell_gap>7d</cell_gap></object>
<item><bitmap>memory:cell.png</bitmap><label>Stray</label></item>)",
                               MISSING));
    // Of four items only the two with both a picture that loads and a label are kept: the second
    // lacks a label, the fourth names a missing picture.
    auto list = Find<spImageListBox>("ID_LIST");
    ASSERT_NE(list, nullptr);
    // Asserted so that the index reads below stay within the list.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetString(0), "General");
    EXPECT_EQ(list->GetString(1), "Audio_1") << "taken as written";
    EXPECT_EQ(list->GetTextGap(), 5);
    EXPECT_EQ(list->GetCellGap(), 9);
    // selection 1 is applied during loading and sends one wxEVT_LISTBOX with index 1 to the frame.
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(m_selections, 1);
    EXPECT_EQ(m_selected, 1);

    auto bare = Find<spImageListBox>("ID_BARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetCount(), 1) << "without content the list's own items count";
    // No selection element leaves nothing selected.
    EXPECT_EQ(bare->GetSelection(), -1);
    EXPECT_EQ(bare->GetTextGap(), m_panel->ConvertDialogToPixels(wxSize(4, 0)).x)
        << "in the dialog units of its parent";
    EXPECT_EQ(bare->GetCellGap(), m_panel->ConvertDialogToPixels(wxSize(7, 0)).x);
    EXPECT_EQ(m_panel->GetChildren().size(), 2u) << "an item outside a list makes nothing";
}

TEST_F(LayoutHandlersTest, HiddenWindowsAreMadeHidden)
{
    LoadPanel(R"(
<object class="wxPanel" name="ID_HIDDEN_PANEL"><hidden>1</hidden></object>
<object class="wxPanel" name="ID_SHOWN_PANEL"><hidden>0</hidden></object>
<object class="spImageListBox" name="ID_HIDDEN_LIST"><hidden>1</hidden></object>
<object class="spClickableText" name="ID_HIDDEN_TEXT"><label>x</label><hidden>1</hidden></object>
<object class="wxSlider" name="ID_HIDDEN_SLIDER"><hidden>1</hidden></object>)");
    // Each of these classes, the toolkit's slider among them, honours hidden set to 1.
    for (const char* id :
         {"ID_HIDDEN_PANEL", "ID_HIDDEN_LIST", "ID_HIDDEN_TEXT", "ID_HIDDEN_SLIDER"})
    {
        wxWindow* window = Find<wxWindow>(id);
        ASSERT_NE(window, nullptr) << id;
        EXPECT_FALSE(window->IsShown()) << id;
    }
    EXPECT_TRUE(Find<wxWindow>("ID_SHOWN_PANEL")->IsShown());
}

TEST_F(LayoutHandlersTest, HtmlWindowOfTheLinkClassIsMadeFromItsSubclass)
{
    LoadPanel(R"(
<object class="wxHtmlWindow" name="ID_HTML" subclass="spExtLinkHtmlWindow">
  <htmlcode>&lt;p&gt;text&lt;/p&gt;</htmlcode></object>)");
    // subclass names the class to create; the handler builds a spExtLinkHtmlWindow for this
    // wxHtmlWindow object.
    EXPECT_NE(Find<spExtLinkHtmlWindow>("ID_HTML"), nullptr);
}

TEST_F(LayoutHandlersTest, GridTakesItsOptionsAndItsRowAndColumnEntries)
{
    LoadPanel(R"(
<object class="wxGrid" name="ID_GRID">
  <rows>3</rows><cols>2</cols><clabelsize>22</clabelsize><rlabelsize>0</rlabelsize>
  <editable>0</editable><selectionmode>columns</selectionmode><cellhighlight>0</cellhighlight>
  <linecolour>#00FF00</linecolour><defaultcellbgcolour>#102030</defaultcellbgcolour>
  <labelfont><size>9</size><weight>bold</weight></labelfont>
  <row>
    <row><index>0</index><labelsize>20</labelsize><label>Mon</label></row>
    <row><index>1</index><labelsize>8</labelsize><label>Tue</label></row>
    <row><index>3</index><labelsize>30</labelsize><label>Out</label></row>
    <row><index>-1</index><labelsize>30</labelsize><label>Negative</label></row>
    <row><index>2</index><labelsize>-4</labelsize><label>Wed</label></row>
  </row>
  <col><col><index>1</index><labelsize>70</labelsize><label>Amount</label></col></col>
</object>
<object class="wxGrid" name="ID_ONLY_COLUMNS">
  <rows>2</rows><cols>2</cols><selectionmode>Columns</selectionmode><cellhighlight>1</cellhighlight>
  <col><col><index>1</index><labelsize>40</labelsize><label>B</label></col></col>
</object>
<object class="wxGrid" name="ID_HUGE"><rows>100000000</rows><cols>-3</cols></object>)");
    auto grid = Find<wxGrid>("ID_GRID");
    ASSERT_NE(grid, nullptr);
    // The grid is named "panel", not after its object, so it is found by id alone.
    EXPECT_EQ(grid->GetName(), "panel");
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetNumberCols(), 2);
    EXPECT_EQ(grid->GetColLabelSize(), 22);
    // A label size of 0 is kept, not replaced by a default.
    EXPECT_EQ(grid->GetRowLabelSize(), 0);
    EXPECT_FALSE(grid->IsEditable());
    EXPECT_EQ(grid->GetSelectionMode(), wxGrid::wxGridSelectColumns);
    // cellhighlight 0 sets both highlight pen widths to zero.
    EXPECT_EQ(grid->GetCellHighlightPenWidth(), 0);
    EXPECT_EQ(grid->GetCellHighlightROPenWidth(), 0);
    // #00FF00 reads as green and #102030 as (16, 32, 48).
    EXPECT_EQ(grid->GetGridLineColour(), *wxGREEN);
    EXPECT_EQ(grid->GetDefaultCellBackgroundColour(), wxColour(0x10, 0x20, 0x30));
    // labelfont takes a nested font: size 9 and the lower-case weight bold.
    EXPECT_EQ(grid->GetLabelFont().GetPointSize(), 9);
    EXPECT_EQ(grid->GetLabelFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The grid has rows 0 to 2, so the entries with index 3 and -1 lie outside it.
    const int default_height = grid->GetDefaultRowSize();
    EXPECT_EQ(grid->GetRowSize(0), 20);
    EXPECT_EQ(grid->GetRowLabelValue(0), "Mon");
    EXPECT_EQ(grid->GetRowSize(1), 8) << "small rows are allowed";
    EXPECT_EQ(grid->GetRowSize(2), default_height) << "a negative size leaves the row";
    EXPECT_EQ(grid->GetRowLabelValue(2), "Wed");
    EXPECT_EQ(grid->GetColSize(1), 70);
    EXPECT_EQ(grid->GetColLabelValue(1), "Amount");
    // Column 0 has no entry and keeps the grid's default label A.
    EXPECT_EQ(grid->GetColLabelValue(0), "A");

    // Without a row container, row 0 and column 0 keep what they had.
    auto columns = Find<wxGrid>("ID_ONLY_COLUMNS");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->GetRowLabelValue(0), "1");
    EXPECT_EQ(columns->GetRowSize(0), columns->GetDefaultRowSize());
    EXPECT_EQ(columns->GetColLabelValue(0), "A");
    EXPECT_EQ(columns->GetColSize(0), columns->GetDefaultColSize());
    EXPECT_EQ(columns->GetColLabelValue(1), "B");
    EXPECT_EQ(columns->GetSelectionMode(), wxGrid::wxGridSelectCells) << "words are exact";
    // cellhighlight 1 keeps a visible highlight pen.
    EXPECT_NE(columns->GetCellHighlightPenWidth(), 0);

    auto huge = Find<wxGrid>("ID_HUGE");
    ASSERT_NE(huge, nullptr);
    // A hundred million rows and -3 columns are both refused, leaving an empty grid and a log
    // message.
    EXPECT_EQ(huge->GetNumberRows(), 0);
    EXPECT_EQ(huge->GetNumberCols(), 0);
    EXPECT_TRUE(m_log.Holds("not a usable count"));
}

TEST_F(LayoutHandlersTest, FontTakesTheFirstInstalledFaceAndExactWords)
{
    // The test needs two installed faces to tell which one the list picks.
    const wxArrayString installed = wxFontEnumerator::GetFacenames();
    ASSERT_GE(installed.size(), 2u);
    const wxString second = installed[1];
    // The face list is an unknown face, the second installed face in capitals, then the first
    // installed face; the second is chosen as the first that exists, matched regardless of case.
    ASSERT_TRUE(spLoadLayoutText("fonts", wxString::Format(R"(
<object class="wxFont" name="ID_FONT">
  <face>No Such Face,%s,%s</face><weight>Bold</weight><style>italic</style>
  <family>modern</family><underlined>1</underlined><encoding>no-such-charset</encoding></object>
<object class="wxFont" name="ID_PLAIN_FONT"><size>-4</size></object>)",
                                                           second.Upper(), installed[0])));
    // LoadObject hands back a new object, freed by the unique_ptr.
    std::unique_ptr<wxObject> object(
        wxXmlResource::Get()->LoadObject(nullptr, "ID_FONT", "wxFont"));
    auto font = dynamic_cast<wxFont*>(object.get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), second) << "spelled as installed";
    // With no size element the font has 12 points.
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetWeight(), wxFONTWEIGHT_NORMAL) << "\"Bold\" is no weight";
    EXPECT_EQ(font->GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(font->GetUnderlined());
    EXPECT_TRUE(m_log.Holds("no-such-charset")) << "reported, never asked";

    std::unique_ptr<wxObject> plain(
        wxXmlResource::Get()->LoadObject(nullptr, "ID_PLAIN_FONT", "wxFont"));
    ASSERT_NE(dynamic_cast<wxFont*>(plain.get()), nullptr);
    // A negative size is refused and 12 points are used, with a log message.
    EXPECT_EQ(dynamic_cast<wxFont*>(plain.get())->GetPointSize(), 12);
    EXPECT_TRUE(m_log.Holds("font size \"-4\""));
}

TEST_F(LayoutHandlersTest, PictureIsScaledToItsSizeAndHasNoBorder)
{
    LoadPanel(wxString::Format(R"(
<object class="wxStaticPicture" name="ID_PICTURE"><bitmap>memory:bg.png</bitmap>
  <size>40,20</size></object>
<object class="wxStaticPicture" name="ID_FRAMED"><bitmap>memory:bg.png</bitmap>
  <style>wxBORDER_SIMPLE</style></object>
<object class="wxStaticPicture" name="ID_LOST"><bitmap>%s</bitmap></object>)",
                               MISSING));
    auto picture = Find<wxStaticPicture>("ID_PICTURE");
    ASSERT_NE(picture, nullptr);
    // The 100 × 50 bitmap is scaled to the 40 × 20 size given.
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(40, 20));
    // With no style the picture gets no border.
    EXPECT_EQ(picture->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_NONE);
    auto framed = Find<wxStaticPicture>("ID_FRAMED");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->GetBitmap().GetSize(), wxSize(100, 50));
    // An explicit border style is kept, and without a size the bitmap keeps 100 × 50.
    EXPECT_EQ(framed->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_SIMPLE);
    auto lost = Find<wxStaticPicture>("ID_LOST");
    ASSERT_NE(lost, nullptr);
    // A missing picture still makes the control, holding an invalid bitmap.
    EXPECT_FALSE(lost->GetBitmap().IsOk());
}

TEST_F(LayoutHandlersTest, CheckItemsReadTheirStatePicturesAndStartState)
{
    ASSERT_TRUE(spLoadLayoutText("menus", wxString::Format(R"(
<object class="wxMenu" name="ID_MENU">
  <object class="wxMenuItem" name="ID_PICTURED"><label>Mute</label><checkable>1</checkable>
    <checked>memory:green.png</checked><unchecked>memory:red.png</unchecked>
    <bitmap>memory:red.png</bitmap></object>
  <object class="wxMenuItem" name="ID_ON"><label>On</label><checkable>1</checkable>
    <checked>1</checked><accel>Ctrl+M</accel></object>
  <object class="wxMenuItem" name="ID_LOST"><label>Lost</label><checkable>1</checkable>
    <checked>%s</checked></object>
  <object class="wxMenuItem" name="ID_NORMAL"><label>Normal</label>
    <bitmap>memory:red.png</bitmap><enabled>0</enabled></object>
  <object class="separator"/>
</object>)",
                                                           MISSING)));
    // The loaded menu is owned here and freed at the end of the test.
    std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu("ID_MENU"));
    ASSERT_NE(menu, nullptr);
    // Four items and the separator.
    EXPECT_EQ(menu->GetMenuItemCount(), 5u);
    wxMenuItem* pictured = menu->FindItem(XRCID("ID_PICTURED"));
    ASSERT_NE(pictured, nullptr);
    EXPECT_TRUE(pictured->IsCheckable());
    EXPECT_FALSE(pictured->IsChecked()) << "a picture's name is no starting state";
    EXPECT_FALSE(pictured->GetBitmap().IsOk()) << "the theme draws the marks";
    wxMenuItem* on = menu->FindItem(XRCID("ID_ON"));
    ASSERT_NE(on, nullptr);
    // checked 1 on a checkable item starts it checked.
    EXPECT_TRUE(on->IsChecked());
    EXPECT_EQ(on->GetItemLabelText(), "On");
    EXPECT_TRUE(std::unique_ptr<wxAcceleratorEntry>(on->GetAccel()) != nullptr); // ours to free
    EXPECT_TRUE(m_log.Holds("nothing.png")) << "a missing state picture is reported";
    wxMenuItem* normal = menu->FindItem(XRCID("ID_NORMAL"));
    ASSERT_NE(normal, nullptr);
    // A non-checkable item keeps its bitmap, and enabled 0 disables it.
    EXPECT_TRUE(normal->GetBitmap().IsOk());
    EXPECT_FALSE(normal->IsEnabled());
}

TEST_F(LayoutHandlersTest, SliderIsTheToolkitsOrTheVolumeSliderWithItsOptions)
{
    LoadPanel(R"(
<object class="wxSlider" name="ID_SLIDER"><min>10</min><max>50</max><value>20</value>
  <pagesize>5</pagesize><style>wxSL_VERTICAL</style></object>
<object class="wxSlider" name="ID_WRONG" subclass="wxButton"><max>7</max></object>
<object class="wxSlider" name="ID_VOLUME" subclass="spVolumeSlider"><max>7</max>
  <device_id>1</device_id><pagesize>10</pagesize></object>)");
    auto slider = Find<wxSlider>("ID_SLIDER");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 10);
    EXPECT_EQ(slider->GetMax(), 50);
    EXPECT_EQ(slider->GetValue(), 20);
    EXPECT_EQ(slider->GetPageSize(), 5);
    EXPECT_TRUE(slider->HasFlag(wxSL_VERTICAL));
    // subclass wxButton names a class that is no slider, so a plain wxSlider is built and max 7
    // still applies.
    auto wrong = Find<wxSlider>("ID_WRONG");
    ASSERT_NE(wrong, nullptr) << "a plain slider in place of the wrong class";
    EXPECT_EQ(wrong->GetMax(), 7);
    EXPECT_TRUE(m_log.Holds("is no wxSlider"));

    // The volume slider binds the speaker's line (the default type) on its device; its range
    // is its own. Without a sound server here it stands disabled.
    auto volume = Find<spVolumeSlider>("ID_VOLUME");
    ASSERT_NE(volume, nullptr);
    // With no type element the line is the speaker volume; device_id 1 picks the device.
    EXPECT_EQ(volume->GetLine().GetKind(), MIXER_SPEAKER_VOLUME);
    EXPECT_EQ(volume->GetLine().GetDevice(), 1);
    // max 7 gives way to the volume slider's own maximum of 100, while pagesize 10 is applied.
    EXPECT_EQ(volume->GetMax(), 100);
    EXPECT_EQ(volume->GetPageSize(), 10);
    EXPECT_FALSE(volume->IsEnabled());
}

TEST_F(LayoutHandlersTest, LoadingMendsWhatTheToolkitWouldStopOn)
{
    // Each of these would ask the user in a dialog, assert or make GTK refuse a size.
    LoadPanel(R"(
<object class="wxStaticText" name="ID_CHARSET"><label>a</label>
  <font><encoding>no-such-charset</encoding><size>9</size></font></object>
<object class="wxStaticText" name="ID_INHERITED"><label>b</label>
  <font><inherit>1</inherit><encoding></encoding><relativesize>-2</relativesize></font></object>
<object class="wxStaticText" name="ID_TINY"><label>c</label><font><size>-5</size></font></object>
<object class="wxStaticText" name="ID_NEGATIVE"><label>d</label><size>-5,-7</size></object>
<object class="wxHtmlWindow" name="ID_WRONG" subclass="spClickableText"/>
<object class="wxStaticText" name="ID_KEPT"><label>e</label><size>-1,30</size>
  <font><size>11</size><encoding>iso-8859-2</encoding></font></object>)");
    // One log line for each mended value: the unknown and the empty encoding, the negative
    // relative size, the negative font size, the negative window size and the wrong subclass.
    for (const char* text :
         {"unknown font encoding \"no-such-charset\"", "unknown font encoding \"\"",
          "relative font size \"-2\"", "font size \"-5\"", "window size \"-5,-7\"",
          "\"spClickableText\" is no wxHtmlWindow"})
        EXPECT_TRUE(m_log.Holds(text)) << text;
    // The unknown encoding is dropped but the size 9 beside it is kept.
    EXPECT_EQ(m_panel->FindWindow(XRCID("ID_CHARSET"))->GetFont().GetPointSize(), 9);
    // A subclass that is no wxHtmlWindow still yields a wxHtmlWindow.
    EXPECT_NE(dynamic_cast<wxHtmlWindow*>(m_panel->FindWindow(XRCID("ID_WRONG"))), nullptr);
    wxWindow* kept = m_panel->FindWindow(XRCID("ID_KEPT"));
    // A width of -1 means default, so the height 30 is kept.
    EXPECT_EQ(kept->GetSize().y, 30);
    EXPECT_EQ(kept->GetFont().GetPointSize(), 11);
    // iso-8859-2 is a known encoding, so nothing is logged for it.
    EXPECT_FALSE(m_log.Holds("iso-8859-2"));
}
