// The digests and random numbers the SIP stack draws on (digest authentication, branch and tag
// values, message integrity), taken from nettle and the kernel. They stand in for the stack's
// own versions, which are built on OpenSSL: loading and starting it cost the program some
// megabytes of memory, and the engine speaks no TLS (see without_tls.cpp).
#include "voiceengine/re_include.h"

#include <cerrno>
#include <cstdarg>
#include <nettle/hmac.h>
#include <nettle/md5.h>
#include <sys/random.h>

namespace
{
// The characters of random text, as the stack has always drawn them.
const char ALPHANUMERIC[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

template <class T> T RandomValue()
{
    T value = 0;
    rand_bytes(reinterpret_cast<uint8_t*>(&value), sizeof value);
    return value;
}
} // namespace

extern "C"
{

    void md5(const uint8_t* d, size_t n, uint8_t* md)
    {
        md5_ctx context;
        nettle_md5_init(&context);
        nettle_md5_update(&context, n, d);
        nettle_md5_digest(&context, MD5_DIGEST_SIZE, md);
    }

    int md5_printf(uint8_t* md, const char* fmt, ...)
    {
        mbuf text;
        mbuf_init(&text);
        va_list ap;
        va_start(ap, fmt);
        int err = mbuf_vprintf(&text, fmt, ap);
        va_end(ap);
        if (!err)
            md5(text.buf, text.end, md);
        mbuf_reset(&text);
        return err;
    }

    void hmac_sha1(const uint8_t* k, size_t lk, const uint8_t* d, size_t ld, uint8_t* out, size_t t)
    {
        hmac_sha1_ctx context;
        nettle_hmac_sha1_set_key(&context, lk, k);
        nettle_hmac_sha1_update(&context, ld, d);
        nettle_hmac_sha1_digest(&context, t < SHA1_DIGEST_SIZE ? t : SHA1_DIGEST_SIZE, out);
    }

    void rand_init(void) {}

    // The kernel's random source; it blocks only before the machine's pool is first filled.
    void rand_bytes(uint8_t* p, size_t size)
    {
        while (size > 0)
        {
            ssize_t got = getrandom(p, size, 0);
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            p += got;
            size -= static_cast<size_t>(got);
        }
    }

    uint16_t rand_u16(void)
    {
        return RandomValue<uint16_t>();
    }

    uint32_t rand_u32(void)
    {
        return RandomValue<uint32_t>();
    }

    uint64_t rand_u64(void)
    {
        return RandomValue<uint64_t>();
    }

    void rand_str(char* str, size_t size)
    {
        if (!str || !size)
            return;
        --size;
        rand_bytes(reinterpret_cast<uint8_t*>(str), size);
        for (size_t i = 0; i < size; ++i)
            str[i] = ALPHANUMERIC[static_cast<uint8_t>(str[i]) % (sizeof ALPHANUMERIC - 1)];
        str[size] = '\0';
    }

    char rand_char(void)
    {
        char text[2];
        rand_str(text, sizeof text);
        return text[0];
    }
}
