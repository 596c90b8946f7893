// The engine against a hostile peer on 127.0.0.1 that speaks raw datagrams: malformed and
// tortuous messages, OPTIONS and required extensions, and a flood of INVITEs with the cap on
// the calls offered, flat memory and bounded log files; then a far end whose media stops while
// someone else keeps sending to the call's port.
#include "tests/voiceengine/engine_driver.h"
#include "tests/voiceengine/raw_sip_peer.h"
#include "tests/voiceengine/rtp_peer.h"
#include "tests/voiceengine/sip_peer.h"
#include "voiceengine/engine_parameters.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace
{
enum
{
    // The bound in milliseconds for each receive and each status wait in these tests.
    WAIT_MS = 8000,
    OFFER_CAP = 4 // the calls the engine holds offered at once
};

// The engine registered at the raw peer, which thereby learns the engine's SIP port.
class HostilePeer : public ::testing::Test
{
protected:
    // Logging is configured before Init. The proxy list is set after Init and before Register,
    // because the registration's first proxy question reads it. The received REGISTER also tells
    // the peer the engine's SIP port.
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Loaded());
        ASSERT_GT(m_peer.Port(), 0);
        m_engine.SetText(ENGINE_PARAM_LOG_FILE, spScratch() + "engine.log");
        const char on = 1;
        m_engine.SetBytes(ENGINE_PARAM_LOG_ENABLE, &on, 1);
        ASSERT_EQ(QVE_SUCCESS, m_engine.Init());
        m_engine.SetProxies({{"127.0.0.1", m_peer.Port()}});
        m_register_id = m_engine.Register("bob", "pw", 300);
        const std::string request = m_peer.Receive(WAIT_MS, &m_engine_port);
        // The first datagram from the engine must begin with "REGISTER ".
        ASSERT_EQ(0u, request.find("REGISTER ")) << request;
        // The 200 echoes the request's Contact with expires=300, granting the 300 seconds that
        // Register asked for.
        ASSERT_TRUE(
            m_peer.Reply(m_engine_port, request, 200, "OK",
                         "Contact: " + spHeaderOf(request, "Contact") + ";expires=300\r\n"));
        ASSERT_TRUE(m_engine.WaitForStatus(m_register_id, QVE_REGISTERED, WAIT_MS));
    }

    void TearDown() override
    {
        // The un-REGISTER is answered, so that the engine stops at once.
        m_engine.Unregister(m_register_id);
        // Datagrams other than a REGISTER are skipped. Only the first REGISTER is answered, and an
        // empty receive after WAIT_MS ends the loop unanswered.
        for (std::string request = m_peer.Receive(WAIT_MS); !request.empty();
             request = m_peer.Receive(WAIT_MS))
            if (request.find("REGISTER ") == 0)
            {
                m_peer.Reply(m_engine_port, request, 200, "OK");
                break;
            }
        EXPECT_EQ(QVE_SUCCESS, m_engine.Terminate());
    }

    // `text` with its tokens filled and bare line ends made CRLF (unless `raw`).
    std::string Fill(std::string text, int n, bool raw = false) const
    {
        // The texts use @ENGINE@, @PEER@ and @N@. N gives each message its own branch, tag and
        // Call-ID.
        text = spFillTokens(text, {{"ENGINE", "127.0.0.1:" + std::to_string(m_engine_port)},
                                   {"PEER", "127.0.0.1:" + std::to_string(m_peer.Port())},
                                   {"N", std::to_string(n)}});
        // Raw texts keep bare LF line ends for the case that tests them.
        if (raw)
            return text;
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return crlf;
    }

    // Sends an OPTIONS and collects whatever arrives until its answer does: every answer to
    // what was sent before comes first, since the engine handles datagrams in order.
    std::vector<std::string> AnswersUntilProbe(int n)
    {
        // The "probe-" Call-ID sets the probe's answer apart from answers to the message under
        // test, whose Call-IDs begin "torture-".
        const std::string call_id = "probe-" + std::to_string(n);
        m_peer.Send(m_engine_port, Fill("OPTIONS sip:bob@@ENGINE@ SIP/2.0\n"
                                        "Via: SIP/2.0/UDP @PEER@;branch=z9hG4bK-probe-@N@\n"
                                        "From: <sip:probe@127.0.0.1>;tag=p@N@\n"
                                        "To: <sip:bob@@ENGINE@>\n"
                                        "Call-ID: " +
                                            call_id +
                                            "\n"
                                            "CSeq: 1 OPTIONS\n"
                                            "Max-Forwards: 70\n"
                                            "Content-Length: 0\n\n",
                                        n));
        std::vector<std::string> answers;
        for (;;)
        {
            // An empty receive means WAIT_MS passed with nothing. The answers gathered so far are
            // returned and the test is marked failed.
            const std::string answer = m_peer.Receive(WAIT_MS);
            if (answer.empty())
            {
                ADD_FAILURE() << "the engine stopped answering OPTIONS";
                return answers;
            }
            // Only the probe's own answer ends the loop, and it must be 200. Everything collected
            // before it answers the message under test.
            if (spHeaderOf(answer, "Call-ID") == call_id)
            {
                EXPECT_EQ(200, spStatusCode(answer));
                return answers;
            }
            answers.push_back(answer);
        }
    }

    // The incoming calls the engine has offered so far.
    int Offers()
    {
        int count = 0;
        // Counts only notifications already delivered through ProcessEvents or WaitFor.
        for (const spSeenEvent& event : m_engine.Events())
            count += event.kind == "incoming";
        return count;
    }

    spEngineDriver m_engine;
    spRawSipPeer m_peer;
    int m_engine_port = 0;
    int m_register_id = 0;
};

// ---------------------------------------------------------------------------------------------
// Torture messages: each is answered as a user agent must, or refused, or passed over; the
// engine keeps answering and offers none of them as a call.
// ---------------------------------------------------------------------------------------------

enum Outcome
{
    OK,            // 200 with the capabilities
    BAD_EXTENSION, // 420 naming the unknown extensions
    REFUSED,       // an error answer (400 and up) or none
    SILENT,        // never answered
    SURVIVES       // any answer but a call; only the engine's survival matters
};

struct TortureCase
{
    const char* name;
    // The pointer refers into the static vector in TortureCases, so it stays valid for as long as
    // the test runs.
    const char* text; // "\n" line ends become CRLF unless raw
    Outcome outcome;
    bool raw = false;
};

// Carries neither CSeq nor Content-Length, so each message adds its own, and some cases leave one
// out.
const char kHeaders[] = "Via: SIP/2.0/UDP @PEER@;branch=z9hG4bK-@N@\n"
                        "From: <sip:mallory@127.0.0.1>;tag=m@N@\n"
                        "To: <sip:bob@@ENGINE@>\n"
                        "Call-ID: torture-@N@\n"
                        "Max-Forwards: 70\n";

// Content-Length defaults to the body's real size. The length argument replaces it with any text,
// such as "-5" or an overflowing number.
std::string Options(const std::string& extra, const std::string& body = "",
                    const char* length = nullptr)
{
    return "OPTIONS sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) + "CSeq: 1 OPTIONS\n" +
           extra + "Content-Length: " + (length ? length : std::to_string(body.size())) + "\n\n" +
           body;
}

// A to_tag makes the INVITE look like part of an existing dialog. type replaces the Content-Type,
// while Content-Length always counts the SDP.
std::string Invite(const std::string& extra, const std::string& to_tag = "",
                   const std::string& type = "application/sdp")
{
    const std::string sdp = "v=0\r\no=m 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n"
                            "t=0 0\r\nm=audio 9 RTP/AVP 0\r\n";
    return "INVITE sip:bob@@ENGINE@ SIP/2.0\n"
           "Via: SIP/2.0/UDP @PEER@;branch=z9hG4bK-@N@\n"
           "From: <sip:mallory@127.0.0.1>;tag=m@N@\n"
           "To: <sip:bob@@ENGINE@>" +
           to_tag +
           "\n"
           "Call-ID: torture-@N@\n"
           "Max-Forwards: 70\n"
           "CSeq: 1 INVITE\n"
           "Contact: <sip:mallory@@PEER@>\n" +
           extra + "Content-Type: " + type + "\nContent-Length: " + std::to_string(sdp.size()) +
           "\n\n" + sdp;
}

std::vector<TortureCase> TortureCases()
{
    // Static, so the c_str pointers handed out by text() stay valid after TortureCases returns.
    static const std::vector<std::string> texts = {
        Options(""),
        // Valid but tortuous: compact forms, odd case and spacing, a folded header, an escaped
        // user part, unknown headers and parameters.
        "OPTIONS sip:%62ob@@ENGINE@;unknownparam SIP/2.0\n"
        "v:  SIP/2.0/UDP   @PEER@ ; branch = z9hG4bK-@N@ ; rport\n"
        "f: \"Mal \\\"the\\\" lory\" <sip:mallory@127.0.0.1>;tag=m@N@\n"
        "t: sip:bob@@ENGINE@\n"
        "i: torture-@N@\n"
        "cSeQ:   1    OPTIONS\n"
        "X-Unknown: a,\n  folded , value\n"
        "MAX-FORWARDS: 70\n"
        "l: 0\n\n",
        Options("Require: x-no-such-thing, 100rel\n"),
        Invite("Require: x-no-such-thing\n"),
        "FROBNICATE sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 1 FROBNICATE\nContent-Length: 0\n\n",
        Options("", "", "-5"),
        Options("", "v=0", "4000"),
        Options("", "", "99999999999999999999999"),
        "OPTIONS sip:bob@@ENGINE@ SIP/2.0\nVia: SIP/2.0/UDP @PEER@;branch=z9hG4bK-@N@\n"
        "From: <sip:m@127.0.0.1>;tag=m\nTo: <sip:bob@@ENGINE@>\nCSeq: 1 OPTIONS\n"
        "Content-Length: 0\n\n", // no Call-ID
        "OPTIONS sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) + "Content-Length: 0\n\n",
        "OPTIONS sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 99999999999999999999 OPTIONS\nContent-Length: 0\n\n",
        "OPTIONS sip:bob@@ENGINE@ SIP/7.0\n" + std::string(kHeaders) +
            "CSeq: 1 OPTIONS\nContent-Length: 0\n\n",
        std::string("\x80\xff\x00garbage\x01\x02\r\n\r\n", 17),
        "\n\n",
        "SIP/2.0 200 OK\n" + std::string(kHeaders) + "CSeq: 7 INVITE\nContent-Length: 0\n\n",
        "SIP/2.0 99999 Nonsense\n" + std::string(kHeaders) + "CSeq: 7 INVITE\n\n",
        "ACK sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 1 ACK\nContent-Length: 0\n\n",
        "CANCEL sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 1 CANCEL\nContent-Length: 0\n\n",
        "BYE sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 2 BYE\nContent-Length: 0\n\n",
        Invite("", ";tag=nosuchdialog"),
        Options("This line has no colon\n"),
        "OPTIONS sip:bob@@ENGINE@ SIP/2.0\nVia: SIP/2.0/UDP\nFrom: <sip:m@127.0.0.1>;tag=m\n"
        "To: <sip:bob@@ENGINE@>\nCall-ID: torture-@N@\nCSeq: 1 OPTIONS\n"
        "Content-Length: 0\n\n",
        Options("Subject: \"never closed\n"),
        Options(std::string("X-Nul: a\0b\n", 11)),
        Options("X-Long: " + std::string(40000, 'x') + "\n"),
        []
        {
            // 300 Via lines, each with its own port and branch.
            std::string vias;
            for (int i = 0; i < 300; ++i)
                vias += "Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(1000 + i) +
                        ";branch=z9hG4bK-" + std::to_string(i) + "\n";
            return "OPTIONS sip:bob@@ENGINE@ SIP/2.0\n" + vias +
                   "From: <sip:m@127.0.0.1>;tag=m\nTo: <sip:bob@@ENGINE@>\n"
                   "Call-ID: torture-@N@\nCSeq: 1 OPTIONS\nContent-Length: 0\n\n";
        }(),
        "OPTIONS sip:%00@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 1 OPTIONS\nExpires: -1\nMax-Forwards: 300\nContent-Length: 0\n\n",
        "OPTIONS sip:bob@[::1 SIP/2.0\nVia: SIP/2.0/UDP [::1;branch=z9hG4bK-@N@\n"
        "From: <sip:m@127.0.0.1>;tag=m\nTo: <sip:bob@[::1>\nCall-ID: torture-@N@\n"
        "CSeq: 1 OPTIONS\nContent-Length: 0\n\n",
        Options("Content-Length: 12\n"),
        Options("", "unexpected body", "2"),
        Invite("", "", "text/plain"),
        "INVITE sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) +
            "CSeq: 1 INVITE\nContent-Type: application/sdp\nContent-Length: 40\n\n"
            "v=9\r\nm=audio abc RTP/AVP 0\r\nc=IN IP9 x\r\n",
        "OPTIONS sip:bob@@ENGINE@ SIP/2.0\nCall-ID: torture-@N@\n\n",
        "OPTIONS\n\n",
        "INVITE sip:bob@@ENGINE@ SIP/2.0\n" + std::string(kHeaders) + "CSeq: 1 OPTIONS\n\n",
    };
    // Cases pick their text by position, so inserting a text shifts every later index. at() throws
    // on an index past the list.
    const auto text = [&](size_t i) { return texts.at(i).c_str(); };
    return {
        {"plain_options", text(0), OK},
        {"tortuous_but_valid_options", text(1), OK},
        {"options_requiring_unknown_extensions", text(2), BAD_EXTENSION},
        {"invite_requiring_an_unknown_extension", text(3), BAD_EXTENSION},
        {"unknown_method", text(4), REFUSED},
        {"negative_content_length", text(5), REFUSED},
        {"content_length_past_the_datagram", text(6), REFUSED},
        {"content_length_overflow", text(7), REFUSED},
        {"no_call_id", text(8), REFUSED},
        {"no_cseq", text(9), REFUSED},
        {"cseq_overflow", text(10), REFUSED},
        {"unknown_sip_version", text(11), REFUSED},
        {"binary_garbage", text(12), SILENT},
        {"empty_lines", text(13), SILENT},
        {"stray_response", text(14), SILENT},
        {"stray_response_with_a_nonsense_code", text(15), SILENT},
        {"ack_to_nothing", text(16), SILENT},
        {"cancel_to_nothing", text(17), REFUSED},
        {"bye_outside_any_dialog", text(18), REFUSED},
        {"reinvite_of_an_unknown_dialog", text(19), REFUSED},
        {"header_line_without_colon", text(20), SURVIVES},
        {"via_without_host", text(21), REFUSED},
        {"unterminated_quote", text(22), SURVIVES},
        {"nul_inside_a_header", text(23), SURVIVES},
        {"forty_kilobyte_header", text(24), SURVIVES},
        {"three_hundred_vias", text(25), SURVIVES},
        {"escaped_nul_and_scalars_out_of_range", text(26), SURVIVES},
        {"unclosed_ipv6_reference", text(27), REFUSED},
        {"two_content_lengths", text(28), SURVIVES},
        {"content_length_shorter_than_the_body", text(29), SURVIVES},
        {"invite_with_a_body_that_is_no_sdp", text(30), SURVIVES},
        {"invite_with_broken_sdp_and_wrong_length", text(31), SURVIVES},
        {"bare_lf_line_ends_missing_headers", text(32), REFUSED, true},
        {"request_line_alone", text(33), REFUSED},
        {"cseq_method_of_another_request", text(34), SURVIVES},
    };
}

TEST_F(HostilePeer, TortureMessagesAreAnsweredOrRefusedAndNoneBecomesACall)
{
    // n counts from 1 and is shared by a message and its probe, so both carry the same number in
    // their tags and Call-IDs.
    int n = 0;
    for (const TortureCase& c : TortureCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_peer.Send(m_engine_port, Fill(c.text, ++n, c.raw)));
        const std::vector<std::string> answers = AnswersUntilProbe(n);
        // A provisional answer mentioning INVITE, such as a 180 with CSeq INVITE, would mean the
        // message was being offered as a call.
        for (const std::string& answer : answers)
            EXPECT_FALSE(spStatusCode(answer) >= 100 && spStatusCode(answer) < 200 &&
                         answer.find("INVITE") != std::string::npos)
                << "offered as a call: " << spStartLine(answer);
        switch (c.outcome)
        {
        case OK:
            // Exactly one answer is allowed. It must list OPTIONS and INVITE in Allow, accept
            // application/sdp only, and carry a Supported header.
            ASSERT_EQ(1u, answers.size());
            EXPECT_EQ(200, spStatusCode(answers[0]));
            EXPECT_NE(std::string::npos, spHeaderOf(answers[0], "Allow").find("OPTIONS"));
            EXPECT_NE(std::string::npos, spHeaderOf(answers[0], "Allow").find("INVITE"));
            EXPECT_EQ("application/sdp", spHeaderOf(answers[0], "Accept"));
            EXPECT_NE(std::string::npos, answers[0].find("\r\nSupported:"));
            break;
        case BAD_EXTENSION:
            ASSERT_EQ(1u, answers.size());
            EXPECT_EQ(420, spStatusCode(answers[0]));
            EXPECT_NE(std::string::npos,
                      spHeaderOf(answers[0], "Unsupported").find("x-no-such-thing"));
            break;
        case REFUSED:
            // No answer at all also passes. Any answer that does come must be 400 or above.
            for (const std::string& answer : answers)
                EXPECT_GE(spStatusCode(answer), 400) << spStartLine(answer);
            break;
        case SILENT:
            // The streamed start line is built only when the expectation fails, which is when
            // answers is not empty.
            EXPECT_TRUE(answers.empty()) << spStartLine(answers.front());
            break;
        case SURVIVES:
            break;
        }
    }
    m_engine.ProcessEvents(); // what the engine queued before its last answer
    EXPECT_EQ(0, Offers()) << "no torture message may ring";
    // The registration must have come through every message untouched.
    EXPECT_EQ(QVE_REGISTERED, m_engine.CallState(m_register_id));
}

// ---------------------------------------------------------------------------------------------
// A flood of INVITEs: a few are offered, the rest are turned away at once, memory stays flat
// and the log and capture files stop at their limit.
// ---------------------------------------------------------------------------------------------

class InviteFlood : public HostilePeer
{
protected:
    // Sends `count` new INVITEs in bursts and waits for every answer; counts the final answers
    // by code and the ringing ones.
    void Flood(int count, std::map<int, int>& finals, int& ringing)
    {
        // Each burst is sent whole before any answer is read. A count that is not a multiple of
        // 100 is rounded up to whole bursts.
        const int burst = 100;
        for (int sent = 0; sent < count; sent += burst)
        {
            for (int i = 0; i < burst; ++i)
                m_peer.Send(m_engine_port, Fill(Invite(""), ++m_sent));
            for (int answered = 0; answered < burst;)
            {
                const std::string answer = m_peer.Receive(WAIT_MS);
                ASSERT_FALSE(answer.empty()) << answered << " of a burst answered";
                const int code = spStatusCode(answer);
                if (code == 180)
                    ++ringing;
                if (code >= 200)
                    ++finals[code];
                // An offered INVITE ends with 180 and a refused one with a final answer. Both
                // close one of the burst's 100, while 100 Trying is skipped.
                answered += code >= 180;
            }
        }
        m_engine.ProcessEvents();
    }

    // Starts at 100000, so flood numbers never repeat those used by other messages in the fixture.
    int m_sent = 100000;
};

TEST_F(InviteFlood, OffersAFewTurnsTheRestAwayAndStaysFlat)
{
    // 256 << 10 is 262144 bytes. The test expects it to bound both the log and the capture file.
    const int limit = 256 << 10;
    m_engine.SetInt(ENGINE_PARAM_LOG_LIMIT_BYTES, limit);
    const std::string capture = spScratch() + "flood.cap";
    ASSERT_EQ(QVE_SUCCESS, m_engine.SetText(ENGINE_PARAM_CAPTURE_FILE, capture));

    std::map<int, int> finals;
    int ringing = 0;
    // The first 500 INVITEs fill all OFFER_CAP offers. Ringing must then stay at exactly 4 through
    // 3000 more, so no later INVITE is offered.
    Flood(500, finals, ringing); // fills the offers and warms every allocation
    ASSERT_EQ(OFFER_CAP, ringing);
    const long before = spResidentKiB();
    Flood(3000, finals, ringing);
    const long after = spResidentKiB();

    EXPECT_EQ(OFFER_CAP, ringing);
    EXPECT_EQ(OFFER_CAP, Offers());
    // 500 + 3000 = 3500 INVITEs with 4 offered, so exactly 3496 are answered 486, with no other
    // final code.
    EXPECT_EQ((std::map<int, int>{{486, 3500 - OFFER_CAP}}), finals);
#ifndef __SANITIZE_ADDRESS__ // its quarantine holds freed memory on purpose
    // Resident memory may grow by less than 2048 KiB across the second flood of 3000.
    EXPECT_LT(after - before, 2048) << "KiB resident before " << before << ", after " << after;
#else
    (void)before;
    (void)after;
#endif
    struct stat info
    {
    };
    ASSERT_EQ(0, stat((spScratch() + "engine.log").c_str(), &info));
    EXPECT_LE(info.st_size, limit);
    EXPECT_NE(std::string::npos, spReadFile(spScratch() + "engine.log").find("engine log full"));
    ASSERT_EQ(0, stat(capture.c_str(), &info));
    EXPECT_LE(info.st_size, limit);
    // Greater than half the limit, so the capture actually filled toward its limit rather than
    // stopping early.
    EXPECT_GT(info.st_size, limit / 2);
}

// ---------------------------------------------------------------------------------------------
// A far end that dies mid-call, while an intruder keeps sending to the call's media port
// ---------------------------------------------------------------------------------------------

TEST(DeadFarEnd, CallWithoutMediaFromItsPeerEndsAsATimeoutAndSaysBye)
{
    using Clock = std::chrono::steady_clock;
    const int timeout_s = 1;
    // Port 0 lets the system pick the media port, which the SIP peer announces in its scenario
    // with payload type 0.
    spRtpPeer media(0);
    media.StartIntruder(1500); // never counts as the far end's media
    spSippPeer peer("media_callee", {{"RTP_PORT", std::to_string(media.Port())}, {"PT", "0"}});
    ASSERT_TRUE(peer.Start());
    spEngineDriver engine;
    engine.SetInt(ENGINE_PARAM_MEDIA_TIMEOUT_S, timeout_s);
    ASSERT_EQ(QVE_SUCCESS, engine.Init());
    engine.SetProxies({{"127.0.0.1", peer.Port()}});
    const int call = engine.Call("15550100", "bob", "pw");
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_CONNECTED, WAIT_MS));

    // While the far end talks, the call lasts past the time-out; this wait is what is tested.
    EXPECT_FALSE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, 2500));
    // The far end "dies" when its media stops, while the intruder keeps sending to the same port.
    media.SetSending(false);
    const Clock::time_point died = Clock::now();
    ASSERT_TRUE(engine.WaitForStatus(call, QVE_CALL_STAT_ENDED, WAIT_MS));
    const double took = std::chrono::duration<double>(Clock::now() - died).count();
    // The end must come no earlier than 0.9 s and no later than 4 s after the media stopped.
    EXPECT_GE(took, timeout_s - 0.1);
    EXPECT_LT(took, timeout_s + 3.0);
    EXPECT_EQ(408, engine.Find("status", call, QVE_CALL_STAT_ENDED)->sip_code);
    // More than 100 intruder packets show the port kept receiving while the call timed out.
    EXPECT_GT(media.IntruderPackets(), 100);
    // A zero from Wait means the SIP peer's scenario completed, which includes the engine's BYE.
    EXPECT_EQ(0, peer.Wait(WAIT_MS)) << "no BYE: " << peer.Log();
    EXPECT_EQ(QVE_SUCCESS, engine.Terminate());
}

} // namespace
