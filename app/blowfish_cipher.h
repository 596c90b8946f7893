// Blowfish in ECB over a stream of bytes: the cipher of the trace log files.
#pragma once

#include "app/byte_buffer.h"

#include <nettle/blowfish.h>

// Enciphers a byte stream in 8-byte blocks (published Blowfish, each block read as two
// big-endian 32-bit halves, left half first); the bytes of an unfinished block wait in
// pending until more arrive or the stream is flushed, when zero bytes fill the block.
class spBlowfishCipher
{
public:
    // Keys the cipher with length bytes (4 to 56, the published key sizes). False leaves
    // the cipher unkeyed; an unkeyed cipher produces nothing.
    bool SetKey(const unsigned char* key, unsigned int length);

    // With data: enciphers every whole block of pending + data into out (room for
    // count + 7 bytes) and keeps the remaining 0 to 7 bytes. Without data: flushes the
    // pending bytes as one block filled with zero bytes. *produced is the count written.
    void EncryptStream(const unsigned char* data, unsigned int count, unsigned char* out,
                       unsigned int* produced);
    // Copies count bytes of source into out (cleared up to the next multiple of 8) unless
    // they are the same place, and enciphers out in place. Answers the enciphered count:
    // count raised to a multiple of 8, 0 without source, out, count or key.
    unsigned int EncryptBlocks(const unsigned char* source, unsigned char* out, unsigned int count);

private:
    spByteBuffer m_pending{16};
    blowfish_ctx m_state{};
    bool m_keyed = false;
};
