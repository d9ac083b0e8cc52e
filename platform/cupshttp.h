#pragma once
// Connections to the spooler that end by a deadline, however the answer comes (whole, late, a
// byte at a time, never): the library's own waits start again with every byte that arrives.
#include <cups/cups.h>

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cupshttp {

using Clock = std::chrono::steady_clock;

// The spooler as the user and cupsSetServer take it: its socket, or host and port.
QByteArray serverAddress();

// When the deadline passes, a watcher thread shuts the watched connection's socket down, so
// that every wait of the library on it ends at once.
class Deadline {
public:
    explicit Deadline(int ms);
    ~Deadline();
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    void setAt(Clock::time_point at);
    void extend(Clock::duration by);
    Clock::time_point at() const;
    int leftMs() const;
    // Passed, or the watched socket was shut for it: then until setAt, whatever extend says.
    bool passed() const;

    // The socket of http is shut down at the deadline (at once, when it has passed). The
    // watcher keeps a descriptor of its own for it, so it never reaches another file.
    void watch(http_t *http);
    void unwatch();

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_at;
    int m_fd = -1;
    bool m_fired = false;
    bool m_stop = false;
    std::thread m_thread;
};

// A connection within what is left of the deadline, watched by it; null when it cannot connect.
// Each wait of the library on it may last until the deadline, and none goes on past it.
http_t *connect(Deadline &deadline);

// Closes the connection once its watch ends.
struct Guard {
    Deadline &deadline;
    http_t *http = nullptr;
    Guard(Deadline &d) : deadline(d), http(connect(d)) {}
    ~Guard()
    {
        deadline.unwatch();
        if (http)
            httpClose(http);
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
};

// Lets the library's waits on http last until the deadline (and a little past it, so that the
// watcher always ends them first) and gives up a wait that comes back after it.
void waitForAnswer(http_t *http, Deadline &deadline);

} // namespace cupshttp
