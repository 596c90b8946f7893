// The SIP stack's TLS, DTLS and WebSocket pieces, for an engine that speaks SIP over UDP only.
// The stack's own versions would link OpenSSL into the engine, and with it into the program's
// memory, for transports that are never opened here. The stack makes a TLS context and a
// WebSocket object when it starts, whatever transports it opens later: empty ones stand in for
// them and take any setting. Opening a TLS, DTLS or WebSocket connection, and asking about
// one, answers that the transport is not supported (ENOTSUP).
#include "voiceengine/re_include.h"

#include <cerrno>

namespace
{
// An empty object of the stack's memory kind, freed with mem_deref like the real one.
template <class T> int EmptyObject(T** object)
{
    if (!object)
        return EINVAL;
    *object = static_cast<T*>(mem_zalloc(1, nullptr));
    return *object ? 0 : ENOMEM;
}
} // namespace

extern "C"
{

    int tls_alloc(struct tls** tlsp, enum tls_method, const char*, const char*)
    {
        return EmptyObject(tlsp);
    }

    int websock_alloc(struct websock** sockp, websock_shutdown_h*, void*)
    {
        return EmptyObject(sockp);
    }

    // ---- settings, taken and forgotten ---------------------------------------------------------

    int tls_add_ca(struct tls*, const char*)
    {
        return 0;
    }

    int tls_set_selfsigned(struct tls*, const char*)
    {
        return 0;
    }

    int tls_set_selfsigned_rsa(struct tls*, const char*, size_t)
    {
        return 0;
    }

    int tls_set_certificate_pem(struct tls*, const char*, size_t, const char*, size_t)
    {
        return 0;
    }

    int tls_set_certificate_der(struct tls*, enum tls_keytype, const uint8_t*, size_t,
                                const uint8_t*, size_t)
    {
        return 0;
    }

    int tls_set_certificate(struct tls*, const char*, size_t)
    {
        return 0;
    }

    int tls_set_srtp(struct tls*, const char*)
    {
        return 0;
    }

    int tls_set_verify_purpose(struct tls*, const char*)
    {
        return 0;
    }

    int tls_set_hostname(char*, const struct pl*)
    {
        return 0;
    }

    int tls_set_ciphers(struct tls*, const char*[], size_t)
    {
        return 0;
    }

    int tls_set_servername(struct tls_conn*, const char*)
    {
        return 0;
    }

    int tls_set_verify_server(struct tls_conn*, const char*)
    {
        return 0;
    }

    int tls_peer_set_verify_host(struct tls_conn*, const char*)
    {
        return 0;
    }

    void tls_set_verify_client(struct tls*) {}

    void dtls_set_mtu(struct dtls_sock*, size_t) {}

    void dtls_set_handlers(struct tls_conn*, dtls_estab_h*, dtls_recv_h*, dtls_close_h*, void*) {}

    void dtls_set_peer(struct tls_conn*, const struct sa*) {}

    void dtls_recv_packet(struct dtls_sock*, const struct sa*, struct mbuf*) {}

    void websock_shutdown(struct websock*) {}

    // ---- connections and what is known of them: not supported ------------------------------

    int tls_fingerprint(const struct tls*, enum tls_fingerprint, uint8_t*, size_t)
    {
        return ENOTSUP;
    }

    int tls_peer_fingerprint(const struct tls_conn*, enum tls_fingerprint, uint8_t*, size_t)
    {
        return ENOTSUP;
    }

    int tls_peer_common_name(const struct tls_conn*, char*, size_t)
    {
        return ENOTSUP;
    }

    int tls_peer_verify(const struct tls_conn*)
    {
        return ENOTSUP;
    }

    int tls_srtp_keyinfo(const struct tls_conn*, enum srtp_suite*, uint8_t*, size_t, uint8_t*,
                         size_t)
    {
        return ENOTSUP;
    }

    int tls_get_issuer(struct tls*, struct mbuf*)
    {
        return ENOTSUP;
    }

    int tls_get_subject(struct tls*, struct mbuf*)
    {
        return ENOTSUP;
    }

    int tls_start_tcp(struct tls_conn**, struct tls*, struct tcp_conn*, int)
    {
        return ENOTSUP;
    }

    int dtls_listen(struct dtls_sock**, const struct sa*, struct udp_sock*, uint32_t, int,
                    dtls_conn_h*, void*)
    {
        return ENOTSUP;
    }

    int dtls_connect(struct tls_conn**, struct tls*, struct dtls_sock*, const struct sa*,
                     dtls_estab_h*, dtls_recv_h*, dtls_close_h*, void*)
    {
        return ENOTSUP;
    }

    int dtls_accept(struct tls_conn**, struct tls*, struct dtls_sock*, dtls_estab_h*, dtls_recv_h*,
                    dtls_close_h*, void*)
    {
        return ENOTSUP;
    }

    int dtls_send(struct tls_conn*, struct mbuf*)
    {
        return ENOTSUP;
    }

    int websock_connect(struct websock_conn**, struct websock*, struct http_cli*, const char*,
                        unsigned, websock_estab_h*, websock_recv_h*, websock_close_h*, void*,
                        const char*, ...)
    {
        return ENOTSUP;
    }

    int websock_accept(struct websock_conn**, struct websock*, struct http_conn*,
                       const struct http_msg*, unsigned, websock_recv_h*, websock_close_h*, void*)
    {
        return ENOTSUP;
    }

    int websock_send(struct websock_conn*, enum websock_opcode, const char*, ...)
    {
        return ENOTSUP;
    }

    int websock_close(struct websock_conn*, enum websock_scode, const char*, ...)
    {
        return ENOTSUP;
    }

    const char* tls_cipher_name(const struct tls_conn*)
    {
        return nullptr;
    }

    struct udp_sock* dtls_udp_sock(struct dtls_sock*)
    {
        return nullptr;
    }

    const struct sa* dtls_peer(const struct tls_conn*)
    {
        return nullptr;
    }

    const struct sa* websock_peer(const struct websock_conn*)
    {
        return nullptr;
    }

    struct tcp_conn* websock_tcp(const struct websock_conn*)
    {
        return nullptr;
    }
}
