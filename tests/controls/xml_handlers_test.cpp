// The layout handlers of the bitmap buttons and the handler registration.
#include "controls/audio_meter.h"
#include "controls/audio_scale.h"
#include "controls/bitmap_button.h"
#include "controls/bitmap_toggle_button.h"
#include "controls/bitmap_volume_slider.h"
#include "controls/picture_cache.h"
#include "controls/xml_handlers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

namespace
{
// Writes a small solid picture into the scratch folder; answers its path.
wxString Picture(const wxString& name, const wxColour& colour)
{
    // Fills an 8 by 6 image with one colour and saves it as PNG under the scratch folder. Tests
    // use the size (8, 6) and the colour to tell which picture a control took.
    wxImage image(8, 6);
    image.SetRGB(wxRect(0, 0, 8, 6), colour.Red(), colour.Green(), colour.Blue());
    wxString path = spScratchDir() + name + ".png";
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

// Reads only the top-left pixel. That is enough because every picture Picture writes is a single
// colour.
wxColour Colour(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// The fixture loads two XRC documents once for the suite, then builds a fresh frame and panel "P"
// for each test.
class XmlHandlersTest : public testing::Test
{
protected:
    // Runs once before all tests. The handlers must be registered before LoadDocument so the
    // custom classes in the XRC can be built.
    static void SetUpTestSuite()
    {
        // As in the program: the loader's complaints (unknown names, missing pictures) go nowhere.
        wxLog::EnableLogging(false);
        spInitAllXmlHandlers();
        // These paths are reused across the XRC, so a control's colour tells which element it
        // read: up red, down green, hover blue, focus yellow.
        ms_up = Picture("up", *wxRED);
        ms_down = Picture("down", *wxGREEN);
        ms_hover = Picture("hover", *wxBLUE);
        ms_focus = Picture("focus", *wxYELLOW);
        // This file is never written, so any element that points at it names a picture that fails
        // to load.
        ms_missing = spScratchDir() + "missing.png";
        // The 22 arguments fill the %s slots in document order, and the order decides each
        // control's colours. For example, ID_BAD_HOVER gets up, missing and focus. ID_FOCUS gets
        // up, focus and down, so its disabled face is green. The disabled background of ID_SLIDER
        // is the focus picture, which is yellow.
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
  <object class="spBitmapSlider" name="ID_SLIDER">
    <bgbmp>%s</bgbmp><trackbar_bmp>%s</trackbar_bmp><bgbmp_disabled>%s</bgbmp_disabled>
    <range>200</range><value>50</value><style>wxSL_VERTICAL|wxSL_INVERSE|wxSL_UNKNOWN</style>
    <track_pos>20</track_pos><click_zone>8</click_zone>
    <trackbar_offset_low>4</trackbar_offset_low><trackbar_offset_high>6</trackbar_offset_high>
    <size>20,110</size>
  </object>
  <object class="spBitmapSlider" name="ID_PLAIN_SLIDER"><bgbmp>%s</bgbmp></object>
  <object class="spBitmapSlider" name="ID_VOLUME" subclass="spBitmapVolumeSlider">
    <bgbmp>%s</bgbmp><trackbar_bmp>%s</trackbar_bmp><range>7</range>
  </object>
  <object class="spBitmapSlider" name="ID_NO_SUBCLASS" subclass="spNoSuchSlider"><range>7</range></object>
  <object class="spAudioScale" name="ID_SCALE">
    <range>10</range><value>12</value><bar_gap>3</bar_gap><steps>5</steps>
    <bar_color>#0000ff</bar_color><shadow_color>#102030</shadow_color>
  </object>
  <object class="spAudioScale" name="ID_PLAIN_SCALE"><value>4</value></object>
  <object class="spAudioMeter" name="ID_METER">
    <range>50</range><value>20</value><bar_gap>2</bar_gap><line_gap>1</line_gap><line>2</line>
    <style>wxVERTICAL|wxALIGN_BOTTOM</style>
  </object>
  <object class="spAudioMeter" name="ID_PLAIN_METER"/>
</object>
</resource>)",
                             ms_up, ms_down, ms_up, ms_up, ms_hover, ms_focus, ms_up, ms_missing,
                             ms_focus, ms_up, ms_focus, ms_down, ms_up, ms_down, ms_up, ms_down,
                             ms_up, ms_down, ms_focus, ms_up, ms_up, ms_down);
        // LoadDocument takes ownership of the document, so it is not deleted here.
        auto doc = new wxXmlDocument;
        wxStringInputStream stream(xrc);
        ASSERT_TRUE(doc->Load(stream));
        // The name "test" identifies this document within the resource system, separately from
        // "faces" below.
        ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(doc, "test"));

        // Two buttons with the same faces, in pictures no other button shows.
        const wxString up = Picture("face_up", *wxCYAN), down = Picture("face_down", *wxBLUE),
                       hover = Picture("face_hover", *wxYELLOW),
                       disabled = Picture("face_disabled", *wxLIGHT_GREY);
        // Panel FACES is only loaded by the decode-count test, so its pictures are first decoded
        // there. Both buttons share the same up and down files, cyan and blue.
        wxString faces = wxString::Format(R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc">
<object class="wxPanel" name="FACES">
  <object class="spBitmapButton" name="ID_FACES_A">
    <up>%s</up><down>%s</down><hover>%s</hover><disabled>%s</disabled>
  </object>
  <object class="spBitmapButton" name="ID_FACES_B"><up>%s</up><down>%s</down></object>
</object>
</resource>)",
                                          up, down, hover, disabled, up, down);
        // This second document is registered under its own name so that LoadPanel can find "FACES"
        // next to "P".
        auto faces_doc = new wxXmlDocument;
        wxStringInputStream faces_stream(faces);
        ASSERT_TRUE(faces_doc->Load(faces_stream));
        ASSERT_TRUE(wxXmlResource::Get()->LoadDocument(faces_doc, "faces"));
    }

    // A new panel per test keeps state from carrying over, such as a disabled slider.
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "xrc");
        m_panel = wxXmlResource::Get()->LoadPanel(m_frame, "P");
        ASSERT_NE(m_panel, nullptr);
    }
    // Destroying the frame also removes its child panels, including any FACES panel a test loaded
    // into m_frame.
    void TearDown() override { m_frame->Destroy(); }

    // XRCID turns the XRC name into its window id. The dynamic_cast returns null when the window
    // is missing or has another class, so one ASSERT_NE check covers both cases.
    template <class T> T* Find(const char* name)
    {
        return dynamic_cast<T*>(m_panel->FindWindow(XRCID(name)));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    // These hold the picture paths shared by every test. They are set once in SetUpTestSuite.
    static wxString ms_up, ms_down, ms_hover, ms_focus, ms_missing;
};
wxString XmlHandlersTest::ms_up, XmlHandlersTest::ms_down, XmlHandlersTest::ms_hover,
    XmlHandlersTest::ms_focus, XmlHandlersTest::ms_missing;
} // namespace

// With no style element the button keeps wxBU_AUTODRAW. ID_STYLED names that flag in its style and
// still ends up without it.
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

// A hover picture that loads turns on hover mode and becomes the highlight. When it fails, as in
// ID_BAD_HOVER, the focus picture is not used as a fallback. Without hover, focus supplies the
// highlight and the button accepts focus.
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

// Decodes are counted as a difference from the count before the panel loads, because earlier tests
// may already have decoded other pictures. Loading decodes only the shared up face, once for both
// buttons. Pressing A decodes the down face. Pressing B reuses it, so the total stays 2.
TEST_F(XmlHandlersTest, FacesAreDecodedWhenFirstShownAndOnceForEveryButton)
{
    const int before = spPictureCache::GetDecodeCount();
    auto decoded = [before] { return spPictureCache::GetDecodeCount() - before; };
    wxPanel* panel = wxXmlResource::Get()->LoadPanel(m_frame, "FACES");
    ASSERT_NE(panel, nullptr);
    auto a = dynamic_cast<spBitmapButton*>(panel->FindWindow(XRCID("ID_FACES_A")));
    auto b = dynamic_cast<spBitmapButton*>(panel->FindWindow(XRCID("ID_FACES_B")));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(decoded(), 1) << "the face both buttons show at first";
    EXPECT_TRUE(a->m_hover_mode) << "a hover picture that reads counts before it is decoded";
    EXPECT_TRUE(a->m_bmp_disabled.IsOk());

    a->PressButton();
    EXPECT_EQ(Colour(a->GetCurrentBitmap()), *wxBLUE);
    EXPECT_EQ(decoded(), 2) << "the pressed face, when it shows";
    b->PressButton();
    EXPECT_EQ(Colour(b->GetCurrentBitmap()), *wxBLUE);
    EXPECT_EQ(Colour(b->m_bmp_up), *wxCYAN);
    EXPECT_EQ(decoded(), 2) << "the second button shows the pictures the first decoded, and the "
                               "hover and disabled faces never showed";
}

// The value picks the starting face. ID_ON has value 1 and shows its checked picture, green.
// ID_OFF has no value and shows its unchecked picture, red.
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

// The custom handlers are registered next to the toolkit's own, so a plain wxButton in the same
// panel still loads.
TEST_F(XmlHandlersTest, ToolkitControlsStillLoad)
{
    EXPECT_NE(Find<wxButton>("ID_NATIVE"), nullptr);
}

// The unknown style name wxSL_UNKNOWN does not stop the known flags from being set.
TEST_F(XmlHandlersTest, BitmapSliderTakesItsPicturesStyleAndTrack)
{
    auto slider = Find<spBitmapSlider>("ID_SLIDER");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetRange(), 200);
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(slider->GetWindowStyleFlag() & (wxSL_VERTICAL | wxSL_INVERSE),
              wxSL_VERTICAL | wxSL_INVERSE);
    EXPECT_EQ(slider->m_track_pos, 20);
    EXPECT_EQ(slider->m_click_zone, 8);
    EXPECT_EQ(slider->m_offset_low, 4);
    EXPECT_EQ(slider->m_offset_high, 6);
    EXPECT_EQ(slider->GetSize(), wxSize(20, 110));
    // Disabled, it shows the disabled background picture.
    slider->Enable(false);
    // The buffer matches the slider's 20 by 110 size, so Draw covers pixel (0, 0).
    wxBitmap buffer(20, 110, 24);
    wxMemoryDC dc(buffer);
    slider->Draw(dc);
    // Deselecting releases the bitmap from the DC so that it can be converted and read.
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(Colour(buffer), *wxYELLOW);

    // A slider with only a background gets the defaults: range 100, track_pos -1 and click zone 5.
    // Its bitmap size comes from the 8 by 6 background.
    auto plain = Find<spBitmapSlider>("ID_PLAIN_SLIDER");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRange(), 100);
    EXPECT_EQ(plain->m_track_pos, -1);
    EXPECT_EQ(plain->m_click_zone, 5);
    EXPECT_EQ(plain->GetBitmapSize(), wxSize(8, 6));
}

// The subclass attribute builds a volume slider, which keeps its own range of 100 instead of the
// XRC range of 7. An unknown subclass falls back to a plain spBitmapSlider that does take range 7.
TEST_F(XmlHandlersTest, VolumeSubclassBindsTheSpeakerOfDeviceZeroByDefault)
{
    auto volume = Find<spBitmapVolumeSlider>("ID_VOLUME");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetLine().GetKind(), MIXER_SPEAKER_VOLUME);
    EXPECT_EQ(volume->GetLine().GetDevice(), 0);
    EXPECT_EQ(volume->GetRange(), 100) << "its range is its own";
    // This test runs without a sound server: unbound, full and disabled.
    EXPECT_FALSE(volume->IsEnabled());
    EXPECT_EQ(volume->GetVolume(), 100);

    auto fallback = Find<spBitmapSlider>("ID_NO_SUBCLASS");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(dynamic_cast<spBitmapVolumeSlider*>(fallback), nullptr);
    EXPECT_EQ(fallback->GetRange(), 7);
}

TEST_F(XmlHandlersTest, ScaleAndMeterTakeTheirProperties)
{
    auto scale = Find<spAudioScale>("ID_SCALE");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetRange(), 10);
    EXPECT_EQ(scale->GetValue(), 0) << "a value beyond the range is refused";
    EXPECT_EQ(scale->GetBarGap(), 3);
    EXPECT_EQ(scale->GetSteps(), 5);
    EXPECT_EQ(scale->GetBarColour(), wxColour(0, 0, 255));
    EXPECT_EQ(scale->GetShadowColour(), wxColour(0x10, 0x20, 0x30));
    auto plain_scale = Find<spAudioScale>("ID_PLAIN_SCALE");
    ASSERT_NE(plain_scale, nullptr);
    EXPECT_EQ(plain_scale->GetRange(), 10);
    EXPECT_EQ(plain_scale->GetValue(), 4);
    EXPECT_EQ(plain_scale->GetSteps(), 10);
    EXPECT_EQ(plain_scale->GetBarColour(), *wxGREEN);

    auto meter = Find<spAudioMeter>("ID_METER");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetRange(), 50);
    EXPECT_EQ(meter->GetValue(), 20);
    EXPECT_EQ(meter->GetBarGap(), 2);
    EXPECT_EQ(meter->GetLineGap(), 1);
    EXPECT_EQ(meter->GetLine(), 2);
    EXPECT_EQ(meter->GetWindowStyleFlag() & (wxVERTICAL | wxALIGN_BOTTOM),
              wxVERTICAL | wxALIGN_BOTTOM);
    auto plain_meter = Find<spAudioMeter>("ID_PLAIN_METER");
    ASSERT_NE(plain_meter, nullptr);
    EXPECT_EQ(plain_meter->GetRange(), 10);
    EXPECT_EQ(plain_meter->GetBarGap(), 1);
    EXPECT_EQ(plain_meter->GetLine(), 1);
}
