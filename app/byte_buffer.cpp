// Growable byte buffer.
#include "app/byte_buffer.h"

#include <cstring>
#include <limits>
#include <new>

spByteBuffer::spByteBuffer(unsigned int capacity)
{
    // Zero capacity allocates nothing; the first Append of one byte or more grows the storage.
    if (capacity == 0)
        return;
    // With nothrow, a failed allocation leaves m_capacity at 0, so Room() reports no space instead
    // of throwing.
    m_data = new (std::nothrow) unsigned char[capacity];
    if (m_data)
        m_capacity = capacity;
}

spByteBuffer::~spByteBuffer()
{
    delete[] m_data;
}

int spByteBuffer::Resize(unsigned int n)
{
    if (m_capacity >= n)
        return 0;
    unsigned char* data = new (std::nothrow) unsigned char[n];
    if (!data)
        return -1;
    if (m_write_pos)
        memcpy(data, m_data, m_write_pos);
    delete[] m_data;
    m_data = data;
    m_capacity = n;
    return 0;
}

void spByteBuffer::Compact()
{
    if (m_read_pos == 0)
        return;
    unsigned int unread = Unread();
    if (unread)
        memmove(m_data, m_data + m_read_pos, unread);
    m_read_pos = 0;
    m_write_pos = unread;
}

int spByteBuffer::Append(const unsigned char* bytes, unsigned int length)
{
    // Compacting first reuses the space of bytes already read before deciding to grow.
    Compact();
    if (Room() < length)
    {
        // The sum is computed in 64 bits so it cannot wrap. Rounding down to a multiple of 512
        // still leaves more than capacity plus length: 16 + 20 + 512 = 548 becomes 512.
        unsigned long long wanted = (unsigned long long)m_capacity + length + 512;
        wanted -= wanted % 512;
        if (wanted > std::numeric_limits<unsigned int>::max() || Resize((unsigned int)wanted) != 0)
            return -1;
    }
    if (Room() < length)
        return -1;
    if (length)
        memcpy(m_data + m_write_pos, bytes, length);
    m_write_pos += length;
    return 0;
}
