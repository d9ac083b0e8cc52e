/*
 * Gives spooler connections a hard deadline. A Deadline starts a watcher thread that sleeps on a
 * condition variable until the deadline, then shuts down and closes its own duplicate of the
 * watched socket and marks itself fired. connect opens a connection with what time is left, hands
 * it to the watcher, and sets the library's timeout through waitForAnswer. The deadline, the
 * descriptor and the flags are shared with the watcher under m_mutex, and every change notifies
 * it.
 */
#include "cupshttp.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cupshttp {

QByteArray serverAddress()
{
    const QByteArray s = cupsServer();
    // A socket path such as "/run/cups/cups.sock" is returned as it is, while a host "print" with
    // port 631 becomes "print:631".
    return s.startsWith('/') ? s : s + ':' + QByteArray::number(ippPort());
}

namespace {

constexpr int MarginMs = 1000;  // the library's waits outlast the deadline by this: the watcher ends them

// The library keeps waiting while this returns 1 and gives up on 0.
int giveUpPastDeadline(http_t *, void *deadline) { return static_cast<Deadline *>(deadline)->passed() ? 0 : 1; }

} // namespace

Deadline::Deadline(int ms) : m_at(Clock::now() + std::chrono::milliseconds(ms))
{
    // m_thread is declared last, so every member the thread reads is set before it starts.
    m_thread = std::thread([this] { run(); });
}

Deadline::~Deadline()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void Deadline::setAt(Clock::time_point at)
{
    {
        std::lock_guard lock(m_mutex);
        m_at = at;
        // Clearing m_fired lets passed() follow the new time, and the notify wakes the watcher to
        // wait for it.
        m_fired = false;
    }
    m_changed.notify_all();
}

void Deadline::extend(Clock::duration by)
{
    if (by <= Clock::duration::zero())
        return;
    std::lock_guard lock(m_mutex);
    if (!m_fired)
        m_at += by;
}

Clock::time_point Deadline::at() const
{
    std::lock_guard lock(m_mutex);
    return m_at;
}

bool Deadline::passed() const
{
    std::lock_guard lock(m_mutex);
    return m_fired || Clock::now() >= m_at;
}

int Deadline::leftMs() const
{
    if (passed())
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at() - Clock::now()).count();
    // The clamp to at most 24 hours keeps the cast to int from overflowing.
    return int(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

void Deadline::watch(http_t *http)
{
    const int fd = http ? httpGetFd(http) : -1;
    // A descriptor of its own means closing it never closes the library's descriptor, even if that
    // number is later reused.
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    {
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = own;
    }
    m_changed.notify_all();
}

void Deadline::unwatch() { watch(nullptr); }

void Deadline::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_fd >= 0 && Clock::now() >= m_at) {
            ::shutdown(m_fd, SHUT_RDWR);
            ::close(m_fd);
            m_fd = -1;
            m_fired = true;
        }
        if (m_fd < 0)
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, m_at);
    }
}

void waitForAnswer(http_t *http, Deadline &deadline)
{
    // With 2500 ms left the timeout is 3.5 s; with none left it is 1.001 s.
    httpSetTimeout(http, (std::max(deadline.leftMs(), 1) + MarginMs) / 1000.0, giveUpPastDeadline, &deadline);
}

http_t *connect(Deadline &deadline)
{
    if (deadline.passed())
        return nullptr;
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                std::max(deadline.leftMs(), 1), nullptr);
    if (!http)
        return nullptr;
    deadline.watch(http);
    waitForAnswer(http, deadline);
    return http;
}

} // namespace cupshttp
