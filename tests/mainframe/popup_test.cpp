// The popup message: shown modally under its title, closed by its name, and a plain box when
// the layout lacks a piece of it.
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "controls/layout_loader.h"
#include "controls/xml_handlers.h"
#include "controls/xrc_lookup.h"
#include "mainframe/popup_window.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

namespace
{
// Full layout, reloaded by SetUp for every test.
const char* const LAYOUT = "resource/softphone.xrc";
const char* const MINIMAL_LAYOUT = "resource/softphone_minimal.xrc";

class PopupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The static survives across tests, so the XML handlers are registered once per process.
        static bool handlers = false;
        if (!handlers)
        {
            spInitAllXmlHandlers();
            handlers = true;
        }
        // Unloads all three resources, including "broken" from the plain-box test, so each test
        // starts with only LAYOUT loaded.
        wxXmlResource::Get()->Unload("broken");
        wxXmlResource::Get()->Unload(MINIMAL_LAYOUT);
        wxXmlResource::Get()->Unload(LAYOUT);
        ASSERT_TRUE(spLoadLayoutFile(LAYOUT));
        const char xml[] = "<resource><object class=\"wxString\" name=\"APP_ICON_FILENAME\">"
                           "resource/softphone.ico</object></resource>";
        const wxString settings = spScratchDir() + "Settings.xrc";
        // sizeof xml - 1 leaves out the terminating NUL; the file has to exist before the settings
        // can load it.
        wxFFile(settings, "wb").Write(xml, sizeof xml - 1);
        ASSERT_TRUE(spGlobalSettings::GetInstance()->Load(settings));
        m_popup = std::make_unique<spPopupWindow>();
        // Placed and sized as the program's own windows are, by its position and client area.
        m_parent = new wxFrame(nullptr, wxID_ANY, "Main");
        m_parent->SetClientSize(300, 400);
        m_parent->Move(40, 40);
        m_parent->Show();
        // Waits until the frame is really placed, so later checks of the dialog against its parent
        // have a settled rectangle.
        ASSERT_TRUE(spPlacedOnScreen(m_parent));
    }

    void TearDown() override
    {
        m_parent->Destroy();
        // Pumps until the parent and any dialog are gone, so no window leaks into the next test.
        // Only then are the popup and the singletons destroyed.
        EXPECT_TRUE(spPumpIdleUntil([] { return wxTopLevelWindows.empty(); }, 3000))
            << "windows left behind";
        m_popup.reset();
        spSignalHub::DestroyInstance();
        spGlobalSettings::DestroyInstance();
    }

    void Show(const wxString& title, const wxString& message)
    {
        // The popup is shown only through this signal, the same way the program asks for it.
        spSignalHub::GetInstance()->m_show_popup.emit(m_parent, title, message);
    }

    std::unique_ptr<spPopupWindow> m_popup;
    wxFrame* m_parent = nullptr;
};
} // namespace

TEST_F(PopupTest, ShowsTheMessageUnderItsTitleUntilClosedByItsName)
{
    for (const char* layout : {"resource/softphone.xrc", "resource/softphone_minimal.xrc"})
    {
        SCOPED_TRACE(layout);
        wxXmlResource::Get()->Unload(LAYOUT);
        wxXmlResource::Get()->Unload(MINIMAL_LAYOUT);
        ASSERT_TRUE(spLoadLayoutFile(layout));
        spSignalHub* hub = spSignalHub::GetInstance();
        // No popup is up: nothing to close.
        hub->m_close_screen.emit("PopupWindowScreen");
        wxWeakRef<wxDialog> shown;
        // The checks run inside the responder because the modal dialog is up only while they run.
        spModalResponder responder(
            [&](wxDialog* dialog)
            {
                shown = dialog;
                EXPECT_EQ(dialog->GetName(), "PopupWindowScreen");
                EXPECT_EQ(dialog->GetTitle(), "Contact Us");
                EXPECT_EQ(dialog->GetParent(), m_parent);
                wxWindow* text = spFindXrc<wxWindow>(dialog, "ID_STATIC_MESSAGE");
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->GetLabel(), "+1 555 0100 & 0101");
                // Fitted: the whole message has room.
                EXPECT_GE(text->GetSize().x, text->GetBestSize().x);
                EXPECT_TRUE(spPumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
                EXPECT_TRUE(spShownWhole(dialog, m_parent));
                spPumpIdle();
                spSettle();
                spKeepPicture(spScreenPicture(dialog), "popup.png");
                // Other screen names, including the prefix "Popup", must leave the dialog open;
                // IsModal then confirms it.
                for (const char* other : {"AboutScreen", "CallHistoryScreen", "Popup"})
                    hub->m_close_screen.emit(other);
                EXPECT_TRUE(dialog->IsModal());
                // The lower-case name shows that closing by name ignores case.
                EXPECT_TRUE(spCloseScreenLater(dialog, "popupwindowscreen"));
            });
        Show("Contact Us", "+1 555 0100 & 0101");
        // Exactly one modal dialog was shown for one request.
        EXPECT_EQ(responder.m_shown, 1);
        // The weak reference becomes null once the dialog is destroyed.
        EXPECT_TRUE(spPumpIdleUntil([&] { return !shown; }, 3000));
    }
}

TEST_F(PopupTest, WithoutItsLayoutTheMessageComesInAPlainBox)
{
    const char* const dialog = "<object class=\"wxDialog\" name=\"ID_DIALOG_POPUP_WINDOW\"/>";
    const struct
    {
        const char* what;
        wxString objects;
    } cases[] = {
        {"no popup", ""},
        {"no panel", dialog},
        {"no message text",
         wxString(dialog) + "<object class=\"wxPanel\" name=\"ID_PANEL_POPUP_WINDOW\">"
                            "<object class=\"wxStaticText\" name=\"ID_STATIC_OTHER\"/></object>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxXmlResource::Get()->Unload(LAYOUT);
        // Each row replaces the layout with one that lacks a different piece of the popup.
        ASSERT_TRUE(spLoadLayoutText("broken", c.objects));
        spMessageBoxRecorder boxes;
        Show("Contact Us", "+1 555 0100");
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        EXPECT_EQ(boxes.m_boxes[0].message, "+1 555 0100");
        EXPECT_EQ(boxes.m_boxes[0].caption, "Contact Us");
        EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_INFORMATION);
        EXPECT_EQ(boxes.m_boxes[0].parent, m_parent);
        // Nothing of the popup stays behind.
        EXPECT_TRUE(spPumpIdleUntil([] { return wxTopLevelWindows.size() == 1; }, 3000));
    }
}
