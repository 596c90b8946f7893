// libcurl, loaded the first time the program makes an HTTP request. The program starts and
// mostly runs without one (the account page and the other web pages are asked for by hand),
// and libcurl brings some twenty libraries with it (TLS, Kerberos, LDAP, SSH, HTTP/2, IDN):
// loading them at start-up cost time and some megabytes of memory for nothing.
//
// These are the libcurl operations the HTTP client calls, under their own names; each
// forwards to the library, which is opened on the first call. Without the library every
// operation fails the way libcurl reports an error, and the request fails.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>
#include <mutex>

namespace
{
// The library's name as the linker records it (its ABI version).
const char LIBRARY[] = "libcurl.so.4";

struct spCurlEntries
{
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

template <class F> bool Find(void* library, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

// The library's entries, or null when it or one of them is missing. Kept open to the end.
const spCurlEntries* Curl()
{
    static spCurlEntries entries;
    static bool found = false;
    static std::once_flag opened;
    std::call_once(opened,
                   []
                   {
                       void* library = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
                       found =
                           library && Find(library, "curl_global_init", entries.global_init) &&
                           Find(library, "curl_easy_init", entries.easy_init) &&
                           Find(library, "curl_easy_setopt", entries.easy_setopt) &&
                           Find(library, "curl_easy_getinfo", entries.easy_getinfo) &&
                           Find(library, "curl_easy_cleanup", entries.easy_cleanup) &&
                           Find(library, "curl_easy_strerror", entries.easy_strerror) &&
                           Find(library, "curl_multi_init", entries.multi_init) &&
                           Find(library, "curl_multi_add_handle", entries.multi_add_handle) &&
                           Find(library, "curl_multi_remove_handle", entries.multi_remove_handle) &&
                           Find(library, "curl_multi_perform", entries.multi_perform) &&
                           Find(library, "curl_multi_poll", entries.multi_poll) &&
                           Find(library, "curl_multi_wakeup", entries.multi_wakeup) &&
                           Find(library, "curl_multi_info_read", entries.multi_info_read) &&
                           Find(library, "curl_multi_cleanup", entries.multi_cleanup) &&
                           Find(library, "curl_slist_append", entries.slist_append) &&
                           Find(library, "curl_slist_free_all", entries.slist_free_all);
                   });
    return found ? &entries : nullptr;
}

// The one argument after the option: a long, a pointer or a curl_off_t. On this platform all
// three travel alike in one 64-bit integer register, so it is passed on as it came.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*),
              "option arguments are passed on as one pointer-sized value");

template <class Option>
CURLcode PassOn(CURLcode (*spCurlEntries::*entry)(CURL*, Option, ...), CURL* handle, Option option,
                va_list ap)
{
    void* argument = va_arg(ap, void*);
    const spCurlEntries* curl = Curl();
    return curl ? (curl->*entry)(handle, option, argument) : CURLE_FAILED_INIT;
}
} // namespace

extern "C"
{

    CURLcode curl_global_init(long flags)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->global_init(flags) : CURLE_FAILED_INIT;
    }

    CURL* curl_easy_init()
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->easy_init() : nullptr;
    }

    CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
    {
        va_list ap;
        va_start(ap, option);
        const CURLcode result = PassOn(&spCurlEntries::easy_setopt, handle, option, ap);
        va_end(ap);
        return result;
    }

    CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
    {
        va_list ap;
        va_start(ap, info);
        const CURLcode result = PassOn(&spCurlEntries::easy_getinfo, handle, info, ap);
        va_end(ap);
        return result;
    }

    void curl_easy_cleanup(CURL* handle)
    {
        if (const spCurlEntries* curl = Curl())
            curl->easy_cleanup(handle);
    }

    const char* curl_easy_strerror(CURLcode code)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->easy_strerror(code) : "the HTTP library cannot be loaded";
    }

    CURLM* curl_multi_init()
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_init() : nullptr;
    }

    CURLMcode curl_multi_add_handle(CURLM* session, CURL* handle)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_add_handle(session, handle) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_remove_handle(CURLM* session, CURL* handle)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_remove_handle(session, handle) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_perform(CURLM* session, int* running)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_perform(session, running) : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_poll(CURLM* session, curl_waitfd* extra, unsigned count, int timeout_ms,
                              int* ready)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_poll(session, extra, count, timeout_ms, ready)
                    : CURLM_INTERNAL_ERROR;
    }

    CURLMcode curl_multi_wakeup(CURLM* session)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_wakeup(session) : CURLM_INTERNAL_ERROR;
    }

    CURLMsg* curl_multi_info_read(CURLM* session, int* left)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_info_read(session, left) : nullptr;
    }

    CURLMcode curl_multi_cleanup(CURLM* session)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->multi_cleanup(session) : CURLM_INTERNAL_ERROR;
    }

    curl_slist* curl_slist_append(curl_slist* list, const char* text)
    {
        const spCurlEntries* curl = Curl();
        return curl ? curl->slist_append(list, text) : nullptr;
    }

    void curl_slist_free_all(curl_slist* list)
    {
        if (const spCurlEntries* curl = Curl())
            curl->slist_free_all(list);
    }
}
