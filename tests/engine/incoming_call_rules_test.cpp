// Who an offered call is shown as, and which states of our own call refuse an offer at once.
#include "engine/engine_contract.h"
#include "engine/incoming_call_rules.h"

#include <gtest/gtest.h>

TEST(IncomingCall, CallerShownByNameAndNumber)
{
    struct Case
    {
        const char *id, *name;
        const char *shown_id, *shown_name;
    } cases[] = {
        {"123", "ANONYMOUS", "", "anon"},
        {"", "anonymous", "", "anon"},
        {"5551234", "unknown", "5551234", ""}, // the number is shown instead
        {"555-1234", "Unknown", "", "nobody"}, // not digits: no number, the unknown text
        {"55a1", "Alice", "", "Alice"},        // not digits: the name stays
        {"5551234", "Alice", "5551234", "Alice"},
        {"", "", "", "nobody"},
        {"", "Bob", "", "Bob"},
        {"5551234", "", "5551234", ""},
    };
    for (const Case& c : cases)
    {
        const spShownCaller caller = spShowCaller(c.id, c.name, "anon", "nobody");
        EXPECT_EQ(caller.id, c.shown_id) << c.id << " / " << c.name;
        EXPECT_EQ(caller.name, c.shown_name) << c.id << " / " << c.name;
    }
}

TEST(IncomingCall, OwnCallStillBeingSetUp)
{
    for (int state = -1; state <= 20; ++state)
    {
        const bool up = state == QVE_CALL_STAT_ANSWERED || state == QVE_CALL_STAT_CONNECTED ||
                        state == QVE_CALL_STAT_FAILED || state == QVE_CALL_STAT_BUSY ||
                        state == QVE_CALL_STAT_ENDED || state == QVE_CALL_STAT_TRANSFER_REJECTED ||
                        state == QVE_CALL_STAT_TRANSFER_COMPLETE ||
                        state == QVE_CALL_STAT_TRANSFER_CANCELED;
        EXPECT_EQ(spIsLocalSetupState(state), !up) << state;
    }
}
