// RTP headers in and out of plain buffers.
#include "voiceengine/rtp_packet.h"

namespace
{
void Put16(uint8_t* out, uint32_t value)
{
    // Network byte order: the high byte first.
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

void Put32(uint8_t* out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out + 2, value);
}

uint32_t Get32(const uint8_t* in)
{
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
}
} // namespace

void spRtpWriteHeader(uint8_t* out, bool marker, int pt, uint16_t seq, uint32_t timestamp,
                      uint32_t ssrc)
{
    out[0] = 0x80; // version 2
    // pt is masked to seven bits so it cannot reach the marker bit.
    out[1] = static_cast<uint8_t>((marker ? 0x80 : 0) | (pt & 0x7f));
    Put16(out + 2, seq);
    Put32(out + 4, timestamp);
    Put32(out + 8, ssrc);
}

bool spRtpReadPayload(const uint8_t* packet, size_t size, spRtpPayload& payload)
{
    if (size < SP_RTP_HEADER_SIZE || (packet[0] >> 6) != 2)
        return false;
    size_t start = SP_RTP_HEADER_SIZE + 4 * size_t(packet[0] & 0x0f);
    if ((packet[0] & 0x10) != 0)
    {
        if (start + 4 > size)
            return false;
        // Each CSRC (its count in the low four bits) adds four bytes; an extension adds its
        // four-byte header plus the length in its last two bytes, in 32-bit words: two CSRCs and
        // length 3 give 12 + 8 + 4 + 12 = 36.
        start += 4 + 4 * ((size_t(packet[start + 2]) << 8) | packet[start + 3]);
    }
    size_t end = size;
    if ((packet[0] & 0x20) != 0)
    {
        // The last byte counts the padding, itself included; zero, or more than the packet holds,
        // is refused.
        const size_t padding = packet[size - 1];
        if (padding == 0 || padding > end)
            return false;
        end -= padding;
    }
    // Refuses CSRCs or an extension reaching past the payload's end; an empty payload passes.
    if (start > end)
        return false;
    payload.pt = packet[1] & 0x7f;
    payload.timestamp = Get32(packet + 4);
    payload.ssrc = Get32(packet + 8);
    payload.data = packet + start;
    payload.size = end - start;
    return true;
}
