#pragma once
// Connections to the spooler with our own timeout (the library's default ones wait a minute).
#include <cups/cups.h>

namespace cupshttp {

inline int abortOnTimeout(http_t *, void *) { return 0; }

// Gives up after timeoutMs, both on connecting and on a spooler that takes the connection but
// does not answer; null when it cannot connect.
inline http_t *connect(int timeoutMs)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr);
    if (http)
        httpSetTimeout(http, timeoutMs / 1000.0, abortOnTimeout, nullptr);
    return http;
}

struct Guard {
    http_t *http = nullptr;
    ~Guard()
    {
        if (http)
            httpClose(http);
    }
};

} // namespace cupshttp
