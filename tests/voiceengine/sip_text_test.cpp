// The engine's text rules: the service's field lists, URI escaping, credential redaction,
// dates, warnings, records built from fields, and the capture's frames.
#include "voiceengine/billing_records.h"
#include "voiceengine/rtp_source_filter.h"
#include "voiceengine/sip_capture.h"
#include "voiceengine/sip_text.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace
{
// Keys are trimmed and lower-cased, quotes keep the separator inside a value, backslash-escaped
// quotes are unescaped, an empty value is kept and an entry without '=' is dropped.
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

    // With '\n' as separator a trailing '\r' is stripped, and characters such as '#' and ',' stay
    // in the value.
    const spFieldMap body = spParseFields("balance=1234\r\ncurrency=EUR\r\nmask=#,##0.00\n", '\n');
    EXPECT_EQ("1234", body.at("balance"));
    EXPECT_EQ("EUR", body.at("currency"));
    EXPECT_EQ("#,##0.00", body.at("mask"));
    // "-5" reads as a negative number, while "7x" is not a whole number, so the fallback 9 is
    // returned.
    EXPECT_EQ(-5, spFieldInt(spParseFields("a=-5;b=7x", ';'), "a", 0));
    EXPECT_EQ(9, spFieldInt(spParseFields("a=-5;b=7x", ';'), "b", 9));

    // A quote left open ends with its line, even after a backslash; the lines after it keep
    // their own fields.
    const spFieldMap open = spParseFields("status=\"act\\\nbalance=12\r\ncurrency=EUR\n", '\n');
    // The backslash stays as text, because the newline ends the open quote before it can escape
    // anything.
    EXPECT_EQ("act\\", open.at("status"));
    EXPECT_EQ("12", open.at("balance"));
    EXPECT_EQ("EUR", open.at("currency"));
}

// `refused` names each field whose number was rejected, comma-separated; an accepted record leaves
// it empty.
TEST(BillingRecords, RefuseNumbersOutsideWhatTheirFieldCanMean)
{
    struct Case
    {
        const char* fields;
        const char* refused;
    } rate_cases[] = {
        {"time_left=1200;init_interval=30;init_rate=0.05;e164code=44", ""},
        {"time_left=-5", "time_left"},
        {"balance=99999999999;time_left=1e3", "balance, time_left"},
        {"init_interval=0;incr_interval=100000", "init_interval, incr_interval"},
        {"init_rate=nan;incr_rate=-0.01", "init_rate, incr_rate"},
        {"incr_rate=inf;e164code=12345678", "incr_rate, e164code"},
        {"time_left=", ""}, // empty: absent
    };
    // The cases reject a negative or exponent-written time, an eleven-digit balance, a zero or
    // 100000 interval, NaN, infinite and negative rates and an eight-digit e164code.
    for (const Case& c : rate_cases)
        EXPECT_EQ(c.refused, spRateData::FromFields(spParseFields(c.fields, ';')).refused)
            << c.fields;

    EXPECT_EQ("balance",
              spBalanceData::FromFields(spParseFields("balance=12345678901234567890", '\n'), "u")
                  .refused);
    // A negative balance is valid for balance data, while a twenty-digit balance is refused.
    EXPECT_EQ("", spBalanceData::FromFields(spParseFields("balance=-250", '\n'), "u").refused);

    // The call detail keeps what the engine measured in place of a refused number.
    spCallDetailData detail;
    detail.duration = 31;
    detail.cost = 0;
    // Negative duration and cost are refused, so the measured 31 and 0 stay, while the valid
    // balance of 7 is applied.
    detail.Apply(spParseFields("duration=-4;cost=-1;balance=7", ';'));
    EXPECT_EQ("cost, duration", detail.refused);
    EXPECT_EQ(31, detail.duration);
    EXPECT_EQ(0, detail.cost);
    EXPECT_EQ(7, detail.balance);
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
    // No incr_interval was sent, and the record holds 60.
    EXPECT_EQ(60, rate.Record().incr_interval);

    spCallDetailData detail;
    detail.call_id = 7;
    detail.duration = 12;
    detail.account = "alice";
    detail.Apply(spParseFields("cost=15;duration=14;call_id=\"svc-9\"", ';'));
    // The engine's numeric call id stays 7; the service's own id goes to call_id_str, and its
    // duration 14 replaces the engine's 12.
    EXPECT_EQ(7, detail.Record().call_id);
    EXPECT_EQ(14, detail.Record().duration);
    EXPECT_EQ(15, detail.Record().cost);
    EXPECT_STREQ("svc-9", detail.Record().call_id_str);
    EXPECT_STREQ("alice", detail.Record().account);
}

TEST(SipText, EscapesTheUserPartAndKnowsTokens)
{
    EXPECT_EQ("+442071234567", spEscapeUserPart("+442071234567"));
    // Digits and '+' stay as they are, while space, '@', ':', '<', '>' and '%' become percent
    // escapes.
    EXPECT_EQ("1%20234%40x%3Ay%3Cz%3E%25", spEscapeUserPart("1 234@x:y<z>%"));
    // '*' is kept and '#' escaped, also when it stands alone.
    EXPECT_EQ("*99%23", spEscapeUserPart("*99#"));
    EXPECT_EQ("%23", spEscapeUserPart("#"));
    EXPECT_TRUE(spIsSipToken("100rel"));
    EXPECT_FALSE(spIsSipToken(""));
    // Text with CR LF is not a token, so it cannot be placed in a header as one.
    EXPECT_FALSE(spIsSipToken("timer\r\nX-Evil: 1"));
    // Entries are split on commas, trimmed and joined in order across the list; empty pieces are
    // dropped.
    EXPECT_EQ((std::vector<std::string>{"100rel", "x-a", "timer"}),
              spOptionTags({" 100rel ,x-a", ",, timer,"}));
    EXPECT_TRUE(spOptionTags({"", " "}).empty());
}

TEST(SipText, RedactsEveryCredentialHeader)
{
    const std::string message = "REGISTER sip:a SIP/2.0\r\n"
                                "authorization: Digest username=\"u\", response=\"abc\"\r\n"
                                "Proxy-Authorization : Digest response=\"def\",\r\n"
                                " nonce=\"folded\"\r\n"
                                "X-Authorization-Hint: kept\r\n"
                                "\r\n";
    // Header names match without regard to case and with a space before the colon; the folded
    // continuation line belongs to its header and goes with it.
    const std::string redacted = spRedactCredentials(message);
    EXPECT_EQ(std::string::npos, redacted.find("response"));
    EXPECT_EQ(std::string::npos, redacted.find("folded"));
    EXPECT_NE(std::string::npos, redacted.find("authorization: [redacted]\r\n"));
    EXPECT_NE(std::string::npos, redacted.find("Proxy-Authorization : [redacted]\r\n"));
    // A header whose name only contains "Authorization" is left untouched.
    EXPECT_NE(std::string::npos, redacted.find("X-Authorization-Hint: kept\r\n"));
}

TEST(SipText, DatesAndWarnings)
{
    EXPECT_EQ("Thu, 01 Jan 1970 00:00:00 GMT", spHttpDate(0));
    EXPECT_EQ("Mon, 01 Jan 2024 10:00:00 GMT", spHttpDate(1704103200));
    // The warning's code, agent and quoted text are split apart, and escaped quotes in the text
    // are unescaped.
    const spSipWarning warning = spParseWarning("399 proxy.example \"Out of \\\"credit\\\"\"");
    EXPECT_EQ(399, warning.code);
    EXPECT_EQ("proxy.example", warning.agent);
    EXPECT_EQ("Out of \"credit\"", warning.text);
    // Empty text gives code 0.
    EXPECT_EQ(0, spParseWarning("").code);
}

sockaddr_storage Address(const char* ip, int port)
{
    sockaddr_storage address{};
    if (std::strchr(ip, ':'))
    {
        sockaddr_in6* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, ip, &v6->sin6_addr);
    }
    else
    {
        sockaddr_in* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, ip, &v4->sin_addr);
    }
    return address;
}

const sockaddr* Sa(const sockaddr_storage& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

TEST(RtpSources, PrivateAddressesAreKnown)
{
    for (const char* ip : {"10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1", "100.64.0.1",
                           "169.254.9.9", "0.0.0.0", "fd00::1", "fe80::1", "::ffff:192.168.0.7"})
        EXPECT_TRUE(spIsPrivateAddress(Sa(Address(ip, 1)))) << ip;
    for (const char* ip :
         {"127.0.0.1", "172.32.0.1", "8.8.8.8", "100.128.0.1", "2001:db8::1", "::ffff:8.8.8.8"})
        EXPECT_FALSE(spIsPrivateAddress(Sa(Address(ip, 1)))) << ip;
}

// A public media address admits only that address and port; a private one signalled from a public
// address latches the first source; private on both sides admits only the stated address.
TEST(RtpSources, MediaComesOnlyFromTheAnswersSourceOrTheFirstBehindANat)
{
    struct Case
    {
        const char* what;
        const char* media;      // the answer's media address
        const char* signalling; // where the answer came from
        std::vector<std::pair<const char*, int>> sources;
        std::vector<bool> accepted;
    } cases[] = {
        {"public peer: its own address and port only",
         "203.0.113.5",
         "198.51.100.1",
         {{"203.0.113.5", 4000},
          {"203.0.113.5", 4001},
          {"203.0.113.9", 4000},
          {"203.0.113.5", 4000}},
         {true, false, false, true}},
        {"peer behind a NAT: the first source is latched, the rest dropped",
         "192.168.1.20",
         "198.51.100.1",
         {{"198.51.100.77", 61000}, {"203.0.113.9", 4000}, {"198.51.100.77", 61000}},
         {true, false, true}},
        {"private peer on our own network: no latching",
         "192.168.1.20",
         "192.168.1.1",
         {{"192.168.1.99", 4000}, {"192.168.1.20", 4000}},
         {false, true}},
    };
    for (const Case& c : cases)
    {
        spRtpSourceFilter filter;
        // The expected media port is 4000, so in the first case 4001 from the same host is
        // dropped.
        filter.Expect(Sa(Address(c.media, 4000)), Sa(Address(c.signalling, 5060)));
        uint64_t dropped = 0;
        for (size_t i = 0; i < c.sources.size(); ++i)
        {
            const bool accepted =
                filter.Accept(Sa(Address(c.sources[i].first, c.sources[i].second)));
            EXPECT_EQ(c.accepted[i], accepted) << c.what << ", packet " << i;
            dropped += !accepted;
        }
        // Every packet Accept turns down must also be counted by the filter.
        EXPECT_EQ(dropped, filter.Dropped()) << c.what;
    }
    spRtpSourceFilter none; // before the answer nothing is taken
    EXPECT_FALSE(none.Accept(Sa(Address("203.0.113.5", 4000))));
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
    // 20 bytes of IPv4 header, 8 of UDP header and the 7 payload bytes.
    ASSERT_EQ(20u + 8u + 7u, frame.size());
    // The one's complement sum over a header with its checksum is all ones.
    uint32_t sum = 0;
    // Adds the header as big-endian 16-bit words, checksum field included.
    for (size_t i = 0; i < 20; i += 2)
        sum += (static_cast<uint8_t>(frame[i]) << 8) | static_cast<uint8_t>(frame[i + 1]);
    // Folds carries back into the low 16 bits, as the one's complement sum requires.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    EXPECT_EQ(0xffffu, sum);
    EXPECT_EQ("OPTIONS", frame.substr(28));
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    // A source and destination of different families give no frame.
    EXPECT_EQ("", spBuildUdpFrame(reinterpret_cast<sockaddr*>(&src),
                                  reinterpret_cast<sockaddr*>(&v6), "x"));
}
} // namespace
