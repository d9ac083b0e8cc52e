// The reason shown for a failed spooler step: the system's, the HTTP layer's or the spooler's own
// words, never a text that says nothing.
#include "spooler.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(SpoolerReason, TakesTheFirstThatSaysSomething)
{
    struct Case {
        int error, http, ipp;
        const char *message;
        const char *reason;
    };
    constexpr int Ok = 0, Http413 = 413, Http200 = 200, Http500 = 500;
    constexpr int IppNotAccepting = 0x0506, IppInternal = 0x0500;
    const Case cases[] = {
        {ENOSPC, Http413, IppInternal, "ignored", "No space left on device"},
        {EPIPE, 0, 0, "", "Broken pipe"},
        {0, Http413, IppInternal, "ignored", "HTTP 413 Request Entity Too Large"},
        {0, Http500, 0, "", "HTTP 500 Internal Server Error"},
        {0, Http200, IppNotAccepting, "Printer not accepting jobs.", "Printer not accepting jobs."},
        // The spooler's message is stale or empty: the status's name.
        {0, Http200, IppInternal, "Success", "server-error-internal-error"},
        {0, 0, IppInternal, "  ", "server-error-internal-error"},
        // Nothing failed that says why (a connection closed, a stale "Success"): no reason.
        {0, -1, Ok, "Success", ""},
        {0, 0, Ok, "", ""},
        {0, 0, Ok, "Unknown error", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(SpoolerReason(c.error, c.http, c.ipp, QString::fromUtf8(c.message)), QString::fromUtf8(c.reason));
    }
}

} // namespace
