// RTP headers written and read without a socket: what the call's sound sends, and which of the
// packets it takes from the socket it can play.
#include "voiceengine/rtp_packet.h"

#include <gtest/gtest.h>
#include <vector>

TEST(RtpPacket, AWrittenHeaderReadsBackWithItsPayload)
{
    // Every byte starts as 0x55, so any header byte that spRtpWriteHeader left unwritten would
    // show up as 0x55 in the comparison below.
    std::vector<uint8_t> packet(SP_RTP_HEADER_SIZE + 3, 0x55);
    spRtpWriteHeader(packet.data(), true, 8, 0xfffe, 0x01020304, 0xa1b2c3d4);
    // The first byte 0x80 is version 2 with no padding, extension or CSRCs; 0x88 is the marker bit
    // (0x80) plus payload type 8; sequence, timestamp and SSRC follow big-endian.
    const std::vector<uint8_t> header{0x80, 0x88, 0xff, 0xfe, 1, 2, 3, 4, 0xa1, 0xb2, 0xc3, 0xd4};
    EXPECT_EQ(header, std::vector<uint8_t>(packet.begin(), packet.begin() + SP_RTP_HEADER_SIZE));
    spRtpPayload payload;
    ASSERT_TRUE(spRtpReadPayload(packet.data(), packet.size(), payload));
    EXPECT_EQ(8, payload.pt);
    EXPECT_EQ(0x01020304u, payload.timestamp);
    EXPECT_EQ(0xa1b2c3d4u, payload.ssrc);
    EXPECT_EQ(packet.data() + SP_RTP_HEADER_SIZE, payload.data);
    EXPECT_EQ(3u, payload.size);
}

TEST(RtpPacket, ThePayloadLiesBetweenCsrcsExtensionAndPadding)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        bool valid;
        size_t offset;
        size_t size;
    };
    // A bare 12-byte version 2 header with sequence 1 and SSRC 1; `with` replaces its first byte
    // and appends the rest.
    const std::vector<uint8_t> h{0x80, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    auto with = [&h](uint8_t first, std::vector<uint8_t> rest)
    {
        std::vector<uint8_t> packet = h;
        packet[0] = first;
        packet.insert(packet.end(), rest.begin(), rest.end());
        return packet;
    };
    // Offsets follow the header layout. 0x82 carries two CSRCs: 12 + 2*4 = 20. 0x90 carries an
    // extension whose 4-byte head ends in a length of 1 word: 12 + 4 + 4 = 20. A length of 2 words
    // needs 8 more bytes, and only 4 are there. 0xa0 sets padding, whose last byte counts itself,
    // so {9,9,9,0,2} leaves 5 - 2 = 3. A count of 5 after only 2 bytes would reach into the
    // header.
    const Case cases[] = {
        {"plain", with(0x80, {9, 9}), true, 12, 2},
        {"header only", with(0x80, {}), true, 12, 0},
        {"short", std::vector<uint8_t>(h.begin(), h.begin() + 11), false, 0, 0},
        {"version 1", with(0x40, {9}), false, 0, 0},
        {"two CSRCs", with(0x82, {0, 0, 0, 1, 0, 0, 0, 2, 9}), true, 20, 1},
        {"CSRCs past the end", with(0x82, {0, 0, 0, 1}), false, 0, 0},
        {"extension of one word", with(0x90, {0xbe, 0xde, 0, 1, 7, 7, 7, 7, 9, 9}), true, 20, 2},
        {"extension past the end", with(0x90, {0xbe, 0xde, 0, 2, 7, 7, 7, 7}), false, 0, 0},
        {"padding of two", with(0xa0, {9, 9, 9, 0, 2}), true, 12, 3},
        {"padding of zero", with(0xa0, {9, 0}), false, 0, 0},
        {"padding into the header", with(0xa0, {9, 5}), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        spRtpPayload payload;
        EXPECT_EQ(c.valid, spRtpReadPayload(c.packet.data(), c.packet.size(), payload)) << c.what;
        // After a false return the payload's fields are not compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(c.packet.data() + c.offset, payload.data) << c.what;
        EXPECT_EQ(c.size, payload.size) << c.what;
    }
}
