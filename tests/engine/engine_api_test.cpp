// The binding: ordinals, a missing library, a missing entry.
#include "engine/engine_api.h"

#include "tests/engine/fake_engine.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace
{
// Uses SP_RUNTIME_DIR when it is set, otherwise the current directory. The fake engine libraries
// are loaded from there.
std::string RuntimeDir()
{
    const char* dir = getenv("SP_RUNTIME_DIR");
    return dir ? dir : ".";
}

// Pairs an entry call with the start of the line the fake engine records for it.
struct EntryCase
{
    const char* record; // the beginning of the fake's record line
    std::function<int(spEngineApi&)> call;
};

TEST(EngineApi, EachEntryReachesItsOrdinal)
{
    fake_engine::Reset();
    spEngineApi api("libfake_engine.so", RuntimeDir());
    ASSERT_TRUE(api.IsLoaded());
    // The cell and buffer are captured by reference, so they must outlive the cases array.
    int cell = -1;
    char buffer[8];
    const EntryCase cases[] = {
        {"Init", [](spEngineApi& a) { return a.Init(nullptr); }},
        {"Terminate", [](spEngineApi& a) { return a.Terminate(); }},
        // Ordinals 81, 92 and 88 sit next to 80, 91 and 87, which are never called.
        {"Call \"123\"", [&](spEngineApi& a)
         { return a.Call(&cell, "123", nullptr, nullptr, "u", "p", "", nullptr); }},
        {"QueryAccountBalance", [&](spEngineApi& a)
         { return a.QueryAccountBalance(&cell, nullptr, nullptr, "u", "p", 0, -1); }},
        {"Register", [&](spEngineApi& a)
         { return a.Register(&cell, nullptr, nullptr, "u", "p", 90, "", nullptr, 0, 0, 0); }},
        {"TouchTone 1 5", [](spEngineApi& a) { return a.TouchTone(1, '5'); }},
        {"PlayTouchTone #", [](spEngineApi& a) { return a.PlayTouchTone('#'); }},
        {"Hangup 4", [](spEngineApi& a) { return a.Hangup(4); }},
        {"Reject 4 486", [](spEngineApi& a) { return a.Reject(4, 486); }},
        {"SetOutputVolumeScale 4", [](spEngineApi& a) { return a.SetOutputVolumeScale(4, 0.5f); }},
        {"SetSoundDevices 1 2", [](spEngineApi& a) { return a.SetSoundDevices(1, 2); }},
        {"AddListener", [](spEngineApi& a) { return a.AddListener(nullptr); }},
        {"RemoveListener", [](spEngineApi& a) { return a.RemoveListener(nullptr); }},
        {"GetCallState 4", [](spEngineApi& a) { return a.GetCallState(4); }},
        {"SetParameter 0 int:3",
         [](spEngineApi& a)
         {
             // The size 4 is the int's size in bytes. The fake records this as "int:3".
             int value = 3;
             return a.SetParameter(ENGINE_PARAM_BANDWIDTH, &value, 4);
         }},
        {"GetParameter 25 8", [&](spEngineApi& a) { return a.GetParameter(25, buffer, 8); }},
        {"Unregister 4", [](spEngineApi& a) { return a.Unregister(4); }},
        {"ProcessEvents", [](spEngineApi& a) { return a.ProcessEvents(); }},
    };
    // The reset before each call leaves exactly one recorded line. rfind(record, 0) == 0 checks
    // that this line starts with the expected text.
    for (const EntryCase& c : cases)
    {
        fake_engine::Reset();
        int result = c.call(api);
        EXPECT_NE(result, ENGINE_ENTRY_MISSING) << c.record;
        std::vector<std::string> calls = fake_engine::Calls();
        ASSERT_EQ(calls.size(), 1u) << c.record;
        EXPECT_EQ(calls[0].rfind(c.record, 0), 0u) << calls[0];
    }
}

TEST(EngineApi, SlotTableBindsEightyOneDistinctOrdinals)
{
    // These 12 ordinals between 1 and 93 have no slot. 93 - 12 = 81, so 81 distinct ordinals
    // within the range means every other ordinal is bound.
    const std::set<int> unbound = {1, 4, 5, 14, 29, 30, 56, 57, 61, 62, 63, 79};
    std::set<int> seen;
    for (int slot = 0; slot < spEngineApi::SLOT_COUNT; ++slot)
    {
        int ordinal = spEngineApi::SlotOrdinal(slot);
        EXPECT_TRUE(ordinal >= 1 && ordinal <= 93) << slot;
        EXPECT_EQ(unbound.count(ordinal), 0u) << ordinal;
        seen.insert(ordinal);
    }
    EXPECT_EQ(seen.size(), 81u);
}

TEST(EngineApi, MissingLibraryAnswersEntryMissingEverywhere)
{
    // An empty name and a missing file both leave the library unloaded. Every entry then answers
    // ENGINE_ENTRY_MISSING, and the out cell is never written.
    for (const char* name : {"", "libno_such_engine.so"})
    {
        spEngineApi api(name, RuntimeDir());
        EXPECT_FALSE(api.IsLoaded());
        int cell = -1;
        EXPECT_EQ(api.Init(nullptr), ENGINE_ENTRY_MISSING);
        EXPECT_EQ(api.QueryAccountBalance(&cell, nullptr, nullptr, "u", "p", 0, -1),
                  ENGINE_ENTRY_MISSING);
        EXPECT_EQ(api.ProcessEvents(), ENGINE_ENTRY_MISSING);
        EXPECT_EQ(api.Terminate(), ENGINE_ENTRY_MISSING);
        EXPECT_EQ(cell, -1);
    }
}

TEST(EngineApi, MissingOrdinalAnswersOnlyForItsEntry)
{
    // This fake lacks only the ProcessEvents ordinal. The other entries still bind, and
    // GetCallState reports the unknown state.
    spEngineApi api("libfake_engine_missing.so", RuntimeDir());
    ASSERT_TRUE(api.IsLoaded());
    EXPECT_EQ(api.ProcessEvents(), ENGINE_ENTRY_MISSING);
    EXPECT_EQ(api.Init(nullptr), 0);
    EXPECT_EQ(api.GetCallState(3), QVE_CALL_STAT_UNKNOWN);
    EXPECT_EQ(api.Terminate(), 0);
}
} // namespace
