// The about screen: the application's name in its title, the version line, closing by name,
// and dragging it by its picture.
#include "app/global_settings.h"
#include "app/signal_hub.h"
#include "controls/xrc_lookup.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
class AboutScreenTest : public spScreensFixture
{
protected:
    // The responder runs inside while the screen is in its modal loop. Exactly one modal screen
    // must have been shown by the time emit returns.
    void Show(const std::function<void(wxDialog*)>& inside)
    {
        spModalResponder responder(inside);
        spSignalHub::GetInstance()->m_show_about.emit(m_parent);
        EXPECT_EQ(responder.m_shown, 1);
    }
    // The edition's global settings with these instead.
    void UseGlobals(const std::map<std::string, std::string>& globals)
    {
        // Destroying the global settings throws away the previous case's values. Start then builds
        // them from this map, so any key it lacks takes its built-in value, as in the second case
        // below.
        spGlobalSettings::DestroyInstance();
        Start(globals);
    }
};
} // namespace

TEST_F(AboutScreenTest, NameInTheTitleVersionAndBuildInTheLine)
{
    const struct
    {
        std::map<std::string, std::string> globals;
        const char* title;
        const char* version;
    } cases[] = {
        {{{"APP_NAME", "Acme Phone"}, {"VERSION_NO", "2.1"}, {"BUILD_NO", "345"}},
         "About Acme Phone",
         "Version 2.1 (build 345)"},
        // Without a name of its own the edition has the built-in one.
        {{{"VERSION_NO", "3.0"}, {"BUILD_NO", "7"}},
         "About SIP SoftPhone",
         "Version 3.0 (build 7)"},
    };
    // Each case runs against each layout file, with the global settings and the layout rebuilt for
    // every pair.
    for (const auto& c : cases)
        for (const char* layout : spLayoutFiles)
        {
            SCOPED_TRACE(testing::Message() << c.title << " " << layout);
            UseGlobals(c.globals);
            UseLayoutFile(layout);
            Show(
                [&c](wxDialog* dialog)
                {
                    EXPECT_EQ(dialog->GetName(), "AboutScreen");
                    EXPECT_EQ(dialog->GetTitle(), c.title);
                    wxWindow* version = spFindXrc<wxWindow>(dialog, "ID_STATIC_VERSION");
                    ASSERT_NE(version, nullptr);
                    EXPECT_EQ(version->GetLabel(), c.version);
                    spSignalHub* hub = spSignalHub::GetInstance();
                    // Closing other screens by name must leave this one open and modal.
                    hub->m_close_screen.emit("CallHistoryScreen");
                    hub->m_close_screen.emit("PopupWindowScreen");
                    EXPECT_TRUE(dialog->IsModal());
                    // The name is given in mixed case: the close must still match "AboutScreen".
                    EXPECT_TRUE(spCloseScreenLater(dialog, "aBoUtScReEn"));
                });
        }
}

TEST_F(AboutScreenTest, DraggingThePictureMovesTheScreen)
{
    // A weak reference, so it reads null once the picture's window is destroyed rather than
    // pointing at freed memory.
    wxWeakRef<wxWindow> picture;
    Show(
        [this, &picture](wxDialog* dialog)
        {
            EXPECT_TRUE(spPumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
            EXPECT_TRUE(spShownWhole(dialog, m_parent));
            spPumpIdle();
            spSettle();
            // Taken only after the screen is on screen, whole inside its parent, and settled, so
            // the picture shows the finished screen.
            spKeepPicture(spScreenPicture(dialog), "about.png");
            picture = spFindXrc<wxWindow>(dialog, "ID_PANEL_IMAGE");
            ASSERT_NE(picture, nullptr);
            const wxPoint start = dialog->GetPosition();
            // The point pressed lies 200 pixels right of and 20 pixels below the picture's
            // top-left corner on screen.
            const wxPoint grip = picture->GetScreenRect().GetPosition() + wxPoint(200, 20);
            // Each step waits for its effect: the pointer there, the press taken by the
            // picture, the screen moved by the pointer's travel so far.
            wxUIActionSimulator sim;
            sim.MouseMove(grip);
            spPumpUntil([&] { return wxGetMousePosition() == grip; }, 3000);
            sim.MouseDown();
            spPumpUntil([&] { return picture->HasCapture(); }, 3000);
            // Five moves of (8, 6) each. After step 5 the pointer has travelled (40, 30), the end
            // position checked below.
            for (int step = 1; step <= 5; ++step)
            {
                const wxPoint travel(8 * step, 6 * step);
                sim.MouseMove(grip + travel);
                // Each wait compares the position against start plus the travel so far: the screen
                // must follow the pointer one for one, with no lag or scaling.
                spPumpUntil([&] { return dialog->GetPosition() == start + travel; }, 3000);
            }
            EXPECT_TRUE(
                spPumpUntil([&] { return dialog->GetPosition() == start + wxPoint(40, 30); }, 3000))
                << dialog->GetPosition().x << "," << dialog->GetPosition().y;
            // Closed while the button is still down: the drag ends with the screen.
            EXPECT_TRUE(picture->HasCapture());
            // The screen is closed while the button is still down and the picture still holds the
            // mouse capture.
            spSignalHub::GetInstance()->m_close_screen.emit("AboutScreen");
        });
    // Once Show returns, the closed screen no longer holds the capture, whether or not its picture
    // window still exists.
    EXPECT_FALSE(picture && picture->HasCapture());
    // The button is released and the test waits until it reads up, so no later test starts with it
    // pressed.
    wxUIActionSimulator().MouseUp();
    spPumpUntil([] { return !wxGetMouseState().LeftIsDown(); }, 3000);
    spPumpIdle();
    // The idle pass deletes the closed screen's windows, which leaves the weak reference null.
    EXPECT_EQ(picture, nullptr);
}

TEST_F(AboutScreenTest, WithoutTheVersionLineTheVersionComesInAPlainBox)
{
    // A dialog with no version line inside it. The screen then falls back to a message box with
    // the same text.
    UseLayout("<object class=\"wxDialog\" name=\"ID_DIALOG_ABOUT\"/>");
    spMessageBoxRecorder boxes;
    spSignalHub::GetInstance()->m_show_about.emit(m_parent);
    ASSERT_EQ(boxes.m_boxes.size(), 1u);
    // The version and build come from the fixture's default global settings; the caption uses the
    // built-in name.
    EXPECT_EQ(boxes.m_boxes[0].message, "Version 2.1 (build 345)");
    EXPECT_EQ(boxes.m_boxes[0].caption, "About SIP SoftPhone");
    EXPECT_EQ(boxes.m_boxes[0].style, wxOK | wxICON_INFORMATION);

    // Without an about screen in the layout, nothing at all.
    UseLayout("");
    // An empty layout has no about dialog, so no screen is shown and no box is added: the count
    // stays at 1.
    spSignalHub::GetInstance()->m_show_about.emit(m_parent);
    EXPECT_EQ(boxes.m_boxes.size(), 1u);
}
