// The fixed RTP header (RFC 3550 section 5.1), written and read without a socket object, so that
// the call's sound can send and take packets on whichever thread runs its clock.
#pragma once

#include <cstddef>
#include <cstdint>

enum
{
    SP_RTP_HEADER_SIZE = 12
};

// What a packet carries for the call's sound: its payload type, its source and timestamp, and
// its payload, which points into the packet.
struct spRtpPayload
{
    int pt = -1;
    uint32_t ssrc = 0;
    uint32_t timestamp = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Writes a version 2 header without CSRCs or extension at `out` (SP_RTP_HEADER_SIZE bytes).
void spRtpWriteHeader(uint8_t* out, bool marker, int pt, uint16_t seq, uint32_t timestamp,
                      uint32_t ssrc);
// Reads a packet: false unless it is version 2 and its CSRCs, extension and padding fit in
// `size`; the payload is what lies between them.
bool spRtpReadPayload(const uint8_t* packet, size_t size, spRtpPayload& payload);
