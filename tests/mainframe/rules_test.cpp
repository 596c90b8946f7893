// The login and placement rules that need no window.
#include "mainframe/login_rules.h"
#include "mainframe/placement_rules.h"

#include <gtest/gtest.h>

namespace
{
using P = spLoginSavePlan;
} // namespace

TEST(LoginSavePlan, FollowsTheChoiceTheSettingsAndTheSharedComputerRule)
{
    struct Case
    {
        bool save, shared, save_name, save_password;
        bool write_flags, flags_value, clear_shared;
        P::Value name, password;
    } cases[] = {
        // Saving on a private computer keeps both and marks the computer private.
        {true, false, false, false, true, true, true, P::STORE, P::STORE},
        {true, false, true, true, true, true, true, P::STORE, P::STORE},
        // Saving on a shared computer keeps nothing, whatever the flags say.
        {true, true, false, false, false, false, false, P::CLEAR, P::CLEAR},
        {true, true, true, true, false, false, false, P::CLEAR, P::CLEAR},
        // Not saving after a saved login forgets it.
        {false, false, true, true, true, false, false, P::CLEAR, P::CLEAR},
        {false, true, true, true, true, false, false, P::CLEAR, P::CLEAR},
        // Only the name kept: the name is updated, the password left alone.
        {false, false, true, false, false, false, false, P::STORE, P::KEEP},
        // Keeping switched off earlier: what was kept goes.
        {false, false, false, false, false, false, false, P::CLEAR, P::CLEAR},
        {false, false, false, true, false, false, false, P::CLEAR, P::CLEAR},
    };
    for (const Case& c : cases)
    {
        P plan = spPlanLoginSave(c.save, c.shared, c.save_name, c.save_password);
        SCOPED_TRACE(testing::Message() << "save=" << c.save << " shared=" << c.shared << " name="
                                        << c.save_name << " password=" << c.save_password);
        EXPECT_EQ(plan.write_flags, c.write_flags);
        if (plan.write_flags)
        {
            EXPECT_EQ(plan.flags_value, c.flags_value);
        }
        EXPECT_EQ(plan.clear_shared, c.clear_shared);
        EXPECT_EQ(plan.username, c.name);
        EXPECT_EQ(plan.password, c.password);
    }
}

TEST(LoginFailure, CodeChoosesTheReason)
{
    EXPECT_STREQ(spLoginFailureReasonKey(403), "ID_STR_LOGIN_FAILED_INVALID_ACCOUNT");
    EXPECT_STREQ(spLoginFailureReasonKey(408), "ID_STR_LOGIN_FAILED_NETWORK_ERROR");
    EXPECT_STREQ(spLoginFailureReasonKey(503), "ID_STR_LOGIN_FAILED_NETWORK_ERROR");
    for (int code : {500, 404, 401, -992, 0})
        EXPECT_STREQ(spLoginFailureReasonKey(code), "ID_STR_LOGIN_FAILED_GENERAL_FAILURE") << code;
}

TEST(Placement, SavedRectanglesStayOnAConnectedDisplay)
{
    const std::vector<wxRect> one = {wxRect(0, 0, 1280, 1024)};
    const std::vector<wxRect> two = {wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    struct Case
    {
        std::vector<wxRect> displays;
        wxRect saved, expected;
    } cases[] = {
        {one, wxRect(100, 100, 300, 500), wxRect(100, 100, 300, 500)},   // on screen
        {one, wxRect(3000, 2000, 300, 500), wxRect(980, 524, 300, 500)}, // display gone
        {one, wxRect(-200, -50, 300, 500), wxRect(0, 0, 300, 500)},      // off the top left
        {one, wxRect(1200, 100, 300, 500), wxRect(980, 100, 300, 500)},  // half off the edge
        {two, wxRect(1500, 100, 300, 500), wxRect(1500, 100, 300, 500)}, // on the second
        {two, wxRect(1200, 100, 300, 500), wxRect(1280, 100, 300, 500)}, // mostly on the second
        {one, wxRect(50, 50, 2000, 1200), wxRect(0, 0, 2000, 1200)},     // larger than the display
        {{}, wxRect(5000, 5000, 10, 10), wxRect(5000, 5000, 10, 10)},    // nothing known
    };
    for (const Case& c : cases)
    {
        wxRect got = spClampToDisplays(c.saved, c.displays);
        EXPECT_EQ(got, c.expected)
            << "saved " << c.saved.x << "," << c.saved.y << " got " << got.x << "," << got.y;
    }
}
