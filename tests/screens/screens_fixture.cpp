// The screens' fixture.
#include "tests/screens/screens_fixture.h"

#include "app/string_table.h"
#include "controls/layout_loader.h"
#include "controls/xml_handlers.h"
#include "tests/controls/layout_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_window.h"

#include <wx/app.h>
#include <wx/xrc/xmlres.h>

// Sets up and tears down the shared fixture for the call-history and about screens, on top of the
// records fixture. SetUp starts the app with fixed edition values, loads the strings, and loads
// the full layout. It then creates both screens, logs in as "1000" and shows a parent frame.
// Before loading a layout, the helpers unload the test layout and both layout files, so a test
// sees only the layout it asked for.
const char* const spLayoutFiles[2] = {"resource/softphone.xrc", "resource/softphone_minimal.xrc"};

namespace
{
const char* const TEST_LAYOUT = "test-layout";

void UnloadLayouts()
{
    wxXmlResource::Get()->Unload(TEST_LAYOUT);
    for (const char* file : spLayoutFiles)
        wxXmlResource::Get()->Unload(file);
}
} // namespace

void spScreensFixture::SetUp()
{
    spRecordsFixture::SetUp();
    Start({{"APP_NAME", "SIP SoftPhone"},
           {"APP_ICON_FILENAME", "resource/softphone.ico"},
           {"VERSION_NO", "2.1"},
           {"BUILD_NO", "345"}});
    ASSERT_TRUE(spStringTable::GetInstance()->Load("resource/strings.xml"));
    // The flag is static and outlives each test, so the handlers are registered on the first SetUp
    // only and are never unregistered.
    static bool handlers = false;
    if (!handlers)
    {
        spInitAllXmlHandlers();
        handlers = true;
    }
    UseLayoutFile(spLayoutFiles[0]);
    m_about = std::make_unique<spAboutScreen>();
    m_history = std::make_unique<spCallHistoryScreen>();
    spLogInAs("1000");
    // Placed and sized as the program's own windows are, by its position and client area.
    m_parent = new wxFrame(nullptr, wxID_ANY, "Main");
    m_parent->SetClientSize(300, 400);
    m_parent->Move(40, 40);
    m_parent->Show();
    ASSERT_TRUE(spPlacedOnScreen(m_parent));
}

void spScreensFixture::TearDown()
{
    // m_parent is a weak reference, so it reads null if the test has already destroyed the frame.
    if (m_parent)
        m_parent->Destroy();
    // Destroy only schedules deletion, so idle events are pumped until no top-level window
    // remains, with 3000 as the limit.
    spPumpIdleUntil([] { return wxTopLevelWindows.empty(); }, 3000);
    EXPECT_TRUE(wxTopLevelWindows.empty()) << "windows left behind";
    // Teardown runs in reverse of SetUp: the screens, then the string table, then the base fixture
    // last.
    m_history.reset();
    m_about.reset();
    spStringTable::DestroyInstance();
    spRecordsFixture::TearDown();
}

void spScreensFixture::AddRecord(const char* date, const char* location, const char* number,
                                 const char* amount, const char* duration)
{
    m_list->AddCDR(date, location, number, amount, duration);
}

void spScreensFixture::UseLayout(const wxString& objects)
{
    UnloadLayouts();
    ASSERT_TRUE(spLoadLayoutText(TEST_LAYOUT, objects));
}

void spScreensFixture::UseLayoutFile(const char* file)
{
    UnloadLayouts();
    ASSERT_TRUE(spLoadLayoutFile(file));
}
