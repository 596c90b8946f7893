// A voice engine handler on the fake engine, fresh settings for each test, and a record of
// every hub signal the handler emits.
#pragma once

#include "engine/voip_handler.h"
#include "tests/engine/fake_engine.h"
#include "tests/engine/voip_test_seam.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

class spVoipFixture : public testing::Test
{
protected:
    using Seam = spVoipHandlerTestSeam;

    void SetUp() override;
    void TearDown() override;

    // Loads the global settings from these keys (ENGINE_DLL_NAME, USER_AGENT, VERSION_NO and
    // BUILD_NO have test values unless given) and builds the handler.
    void Start(const std::map<std::string, std::string>& globals = {});
    // Delivers a notification the way the engine does: queued, a wake-up from an engine thread,
    // then ProcessEvents on this thread.
    void Notify(std::function<void(spEngineListener*)> notification);
    // The fake's calls from the first one that begins with prefix on.
    std::vector<std::string> CallsFrom(const std::string& prefix);
    wxString LogDir();
    // Replaces the user's settings file with these bytes, as an edit made while the program
    // was not running, and opens it again.
    void ReplaceSettingsFile(const std::string& bytes);

    spVoipHandler* m_handler = nullptr;
    std::vector<std::string> m_signals; // one line per hub emission
    wxString m_settings_app;            // the application name of this test's settings file
};
