// Entry of the tests that need no display.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    spInstallTestHooks();
    return RUN_ALL_TESTS();
}
