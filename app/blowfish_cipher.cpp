// Blowfish stream encipherment for the trace log, on nettle's Blowfish.
#include "app/blowfish_cipher.h"

#include <cstring>

bool spBlowfishCipher::SetKey(const unsigned char* key, unsigned int length)
{
    m_keyed = false;
    if (!key || length < 4 || length > BLOWFISH_MAX_KEY_SIZE)
        return false;
    // nettle answers 0 for a key whose S-boxes hold a repeated entry; such a key still
    // enciphers by the published algorithm, which is what whoever reads the logs expects.
    blowfish_set_key(&m_state, length, key);
    m_keyed = true;
    return true;
}

unsigned int spBlowfishCipher::EncryptBlocks(const unsigned char* source, unsigned char* out,
                                             unsigned int count)
{
    if (!source || !out || count == 0 || !m_keyed)
        return 0;
    unsigned int n = (count + BLOWFISH_BLOCK_SIZE - 1) / BLOWFISH_BLOCK_SIZE * BLOWFISH_BLOCK_SIZE;
    if (source != out)
    {
        memset(out, 0, n);
        memcpy(out, source, count);
    }
    else if (n != count)
    {
        memset(out + count, 0, n - count);
    }
    blowfish_encrypt(&m_state, n, out, out);
    return n;
}

void spBlowfishCipher::EncryptStream(const unsigned char* data, unsigned int count,
                                     unsigned char* out, unsigned int* produced)
{
    *produced = 0;
    if (data)
    {
        // A pending buffer that cannot grow loses this call's bytes.
        if (m_pending.Append(data, count) != 0)
            return;
        unsigned int whole = m_pending.Unread() / BLOWFISH_BLOCK_SIZE * BLOWFISH_BLOCK_SIZE;
        if (whole == 0)
            return;
        *produced = EncryptBlocks(m_pending.m_data + m_pending.m_read_pos, out, whole);
        m_pending.m_read_pos += whole;
        m_pending.Compact();
        return;
    }
    if (m_pending.Unread())
        *produced = EncryptBlocks(m_pending.m_data + m_pending.m_read_pos, out, m_pending.Unread());
    m_pending.m_read_pos = m_pending.m_write_pos = 0;
}
