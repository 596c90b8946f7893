// Entry of the tests that need a display: a plain application object on the test's own X server.
#include "tests/support/test_support.h"
#include "tests/support/x_screen.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

namespace
{
class spTestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!spWaitForWindowManager(20000))
    {
        fprintf(stderr, "the window manager did not take the screen\n");
        return 1;
    }
    wxApp::SetInstance(new spTestApp);
    int wx_argc = 1;
    char* wx_argv[] = {argv[0], nullptr};
    if (!wxEntryStart(wx_argc, wx_argv) || !wxTheApp->CallOnInit())
        return 1;
    spInstallTestHooks();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
