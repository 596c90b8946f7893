// The engine's text rules: the service's field lists, URI escaping, credential redaction,
// dates, warnings, records built from fields, and the capture's frames.
#include "voiceengine/billing_records.h"
#include "voiceengine/sip_capture.h"
#include "voiceengine/sip_text.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace
{
TEST(FieldList, ReadsQuotedAndPlainValuesWithEitherSeparator)
{
    const spFieldMap header = spParseFields(
        " Balance = 995 ;plan=\"Night; Weekend\";country=\"Cura&#231;ao\";empty=;noequals;"
        "quote=\"say \\\"hi\\\"\"",
        ';');
    EXPECT_EQ("995", header.at("balance"));
    EXPECT_EQ("Night; Weekend", header.at("plan"));
    EXPECT_EQ("Cura&#231;ao", header.at("country"));
    EXPECT_EQ("", header.at("empty"));
    EXPECT_EQ("say \"hi\"", header.at("quote"));
    EXPECT_EQ(0u, header.count("noequals"));

    const spFieldMap body = spParseFields("balance=1234\r\ncurrency=EUR\r\nmask=#,##0.00\n", '\n');
    EXPECT_EQ("1234", body.at("balance"));
    EXPECT_EQ("EUR", body.at("currency"));
    EXPECT_EQ("#,##0.00", body.at("mask"));
    EXPECT_EQ(-5, spFieldInt(spParseFields("a=-5;b=7x", ';'), "a", 0));
    EXPECT_EQ(9, spFieldInt(spParseFields("a=-5;b=7x", ';'), "b", 9));
}

TEST(BillingRecords, FillFromFieldsAndFallBackToWhatTheEngineKnows)
{
    const spBalanceData balance = spBalanceData::FromFields(
        spParseFields("balance=-250\ncurrency=USD\ndisplay_mask=$#,##0.00\nstatus=ok", '\n'),
        "alice");
    const spBalanceInfo info = balance.Record();
    EXPECT_EQ(-250, info.balance);
    EXPECT_STREQ("$#,##0.00", info.display_mask);
    EXPECT_STREQ("alice", info.account); // none in the answer: the user

    const spRateData rate = spRateData::FromFields(
        spParseFields("init_rate=0.125;init_interval=30;time_left=61;e164code=1", ';'));
    EXPECT_DOUBLE_EQ(0.125, rate.Record().init_rate);
    EXPECT_EQ(30, rate.Record().init_interval);
    EXPECT_EQ(60, rate.Record().incr_interval);

    spCallDetailData detail;
    detail.call_id = 7;
    detail.duration = 12;
    detail.account = "alice";
    detail.Apply(spParseFields("cost=15;duration=14;call_id=\"svc-9\"", ';'));
    EXPECT_EQ(7, detail.Record().call_id);
    EXPECT_EQ(14, detail.Record().duration);
    EXPECT_EQ(15, detail.Record().cost);
    EXPECT_STREQ("svc-9", detail.Record().call_id_str);
    EXPECT_STREQ("alice", detail.Record().account);
}

TEST(SipText, EscapesTheUserPartAndKnowsTokens)
{
    EXPECT_EQ("+442071234567", spEscapeUserPart("+442071234567"));
    EXPECT_EQ("1%20234%40x%3Ay%3Cz%3E%25", spEscapeUserPart("1 234@x:y<z>%"));
    EXPECT_EQ("*99%23", spEscapeUserPart("*99#"));
    EXPECT_EQ("%23", spEscapeUserPart("#"));
    EXPECT_TRUE(spIsSipToken("100rel"));
    EXPECT_FALSE(spIsSipToken(""));
    EXPECT_FALSE(spIsSipToken("timer\r\nX-Evil: 1"));
}

TEST(SipText, RedactsEveryCredentialHeader)
{
    const std::string message = "REGISTER sip:a SIP/2.0\r\n"
                                "authorization: Digest username=\"u\", response=\"abc\"\r\n"
                                "Proxy-Authorization : Digest response=\"def\",\r\n"
                                " nonce=\"folded\"\r\n"
                                "X-Authorization-Hint: kept\r\n"
                                "\r\n";
    const std::string redacted = spRedactCredentials(message);
    EXPECT_EQ(std::string::npos, redacted.find("response"));
    EXPECT_EQ(std::string::npos, redacted.find("folded"));
    EXPECT_NE(std::string::npos, redacted.find("authorization: [redacted]\r\n"));
    EXPECT_NE(std::string::npos, redacted.find("Proxy-Authorization : [redacted]\r\n"));
    EXPECT_NE(std::string::npos, redacted.find("X-Authorization-Hint: kept\r\n"));
}

TEST(SipText, DatesAndWarnings)
{
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT", spHttpDate(0));
    EXPECT_EQ("Mon, 01 Jan 2024 10:00:00 GMT", spHttpDate(1704103200));
    const spSipWarning warning = spParseWarning("399 proxy.example \"Out of \\\"credit\\\"\"");
    EXPECT_EQ(399, warning.code);
    EXPECT_EQ("proxy.example", warning.agent);
    EXPECT_EQ("Out of \"credit\"", warning.text);
    EXPECT_EQ(0, spParseWarning("").code);
}

TEST(SipCapture, FramesCarryValidIpv4Checksums)
{
    sockaddr_in src{}, dst{};
    src.sin_family = dst.sin_family = AF_INET;
    src.sin_port = htons(5060);
    dst.sin_port = htons(5070);
    inet_pton(AF_INET, "127.0.0.1", &src.sin_addr);
    inet_pton(AF_INET, "127.0.0.2", &dst.sin_addr);
    const std::string frame = spBuildUdpFrame(reinterpret_cast<sockaddr*>(&src),
                                              reinterpret_cast<sockaddr*>(&dst), "OPTIONS");
    ASSERT_EQ(20u + 8u + 7u, frame.size());
    // The one's complement sum over a header with its checksum is all ones.
    uint32_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum += (static_cast<uint8_t>(frame[i]) << 8) | static_cast<uint8_t>(frame[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    EXPECT_EQ(0xffffu, sum);
    EXPECT_EQ("OPTIONS", frame.substr(28));
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    EXPECT_EQ("", spBuildUdpFrame(reinterpret_cast<sockaddr*>(&src),
                                  reinterpret_cast<sockaddr*>(&v6), "x"));
}
} // namespace
