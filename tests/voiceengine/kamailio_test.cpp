// The engine against kamailio as registrar and proxy on 127.0.0.1: a 401 challenge for the
// registration, 407 challenges for the balance query and the call, a callee behind the proxy.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <gtest/gtest.h>

namespace
{
enum
{
    WAIT_MS = 8000
};

TEST(KamailioProxy, RegistersLogsInAndCallsThroughDigestChallenges)
{
    // The callee is started first because the proxy is given the callee's port and forwards the
    // call there; "kama-pass" is the password the proxy accepts.
    spSippPeer callee("callee", {});
    ASSERT_TRUE(callee.Start());
    spKamailioPeer proxy("kama-pass", callee.Port());
    ASSERT_TRUE(proxy.Start()) << proxy.Log();

    spEngineDriver engine;
    engine.SetInt(ENGINE_PARAM_FAILOVER_TIMEOUT_MS, 2000);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", proxy.Port()}});

    // A wrong password is challenged and then refused. The refusal arrives as a FAILED status that
    // carries the proxy's 403 in sip_code.
    const int refused = engine.QueryBalance("carol", "not-it");
    ASSERT_TRUE(engine.WaitForStatus(refused, QVE_CALL_STAT_FAILED, WAIT_MS)) << proxy.Log();
    EXPECT_EQ(403, engine.Find("status", refused)->sip_code);

    const int query = engine.QueryBalance("carol", "kama-pass");
    // A successful query reports its result as a separate "balance" event rather than a status, so
    // the wait polls Find with a predicate.
    ASSERT_TRUE(engine.WaitFor([&] { return engine.Find("balance", query) != nullptr; }, WAIT_MS));
    const spSeenEvent balance = *engine.Find("balance", query);
    EXPECT_EQ("5000", balance.fields.at("balance"));
    EXPECT_EQ("EUR", balance.fields.at("currency"));
    EXPECT_EQ("carol", balance.fields.at("account"));

    const int registration = engine.Register("carol", "kama-pass", 120);
    ASSERT_TRUE(engine.WaitForStatus(registration, QVE_REGISTERED, WAIT_MS));

    // The call goes through the proxy's 407 challenge with the same credentials as the query, then
    // reaches the callee behind it.
    const int call = engine.Call("5990001", "carol", "kama-pass");
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS)) << proxy.Log();
    // The call must have passed through RINGING on its way to CONNECTED.
    EXPECT_NE(nullptr, engine.Find("status", call, QVE_CALL_STAT_RINGING));
    const spSeenEvent* rate = engine.Find("rate", call);
    ASSERT_NE(nullptr, rate);
    EXPECT_EQ("Cura&#231;ao", rate->fields.at("country")); // decoding is the program's
    EXPECT_EQ(QVE_SUCCESS, engine.Hangup(call));
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    EXPECT_EQ(200, engine.Find("status", call, QVE_CALL_STAT_ENDED)->sip_code);
    const spSeenEvent* detail = engine.Find("detail", call);
    ASSERT_NE(nullptr, detail); // built by the engine: the callee sends none
    EXPECT_EQ("carol", detail->fields.at("account"));
    EXPECT_EQ("0", detail->fields.at("cost"));
    EXPECT_EQ("EUR", detail->fields.at("currency"));
    // An exit code of 0 from the callee means its scenario saw the whole call through to its end.
    EXPECT_EQ(0, callee.Wait(WAIT_MS)) << callee.Log();

    EXPECT_EQ(QVE_SUCCESS, engine.Unregister(registration));
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
    proxy.Stop();
}
} // namespace
