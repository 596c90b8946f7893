// A growable byte buffer with read and write positions, shared by the HTTP client and the log
// cipher.
#pragma once

// Users read the bytes between m_read_pos and m_write_pos and move the positions directly.
// Invariant: 0 <= m_read_pos <= m_write_pos <= m_capacity.
class spByteBuffer
{
public:
    spByteBuffer() = default;
    // Storage of capacity bytes (none when it cannot be allocated).
    explicit spByteBuffer(unsigned int capacity);
    virtual ~spByteBuffer();
    spByteBuffer(const spByteBuffer&) = delete;
    spByteBuffer& operator=(const spByteBuffer&) = delete;

    // Grows the storage to n bytes when it is smaller, keeping the stored bytes.
    // 0, or -1 when the storage cannot be allocated (nothing changed).
    int Resize(unsigned int n);
    // Moves the unread bytes to the front; m_read_pos becomes 0.
    void Compact();
    // Compacts, grows in steps of 512 bytes when the room is short, and copies the bytes
    // behind m_write_pos. 0, or -1 when there is still no room (nothing copied).
    int Append(const unsigned char* bytes, unsigned int length);

    unsigned int Unread() const { return m_write_pos - m_read_pos; }
    unsigned int Room() const { return m_capacity - m_write_pos; }

    unsigned char* m_data = nullptr;
    unsigned int m_capacity = 0;
    unsigned int m_read_pos = 0;
    unsigned int m_write_pos = 0;
};
