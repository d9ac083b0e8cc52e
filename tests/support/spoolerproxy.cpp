/*
 * Runs a loopback TCP proxy on its own thread between a client and the spooler. Requests pass
 * through unchanged, while the spooler's answers are delayed, held or dropped according to a
 * per-connection rule. The constructor binds a free port and starts run(), which polls the
 * listening socket, a wake pipe and both ends of each Link. Each Link parses client bytes with one
 * HttpSplitter to learn each request's IPP operation, and spooler bytes with another to find where
 * each final answer's head ends. The nth final answer is paired with the nth request. The
 * operations list in Shared is the only state the caller's thread reads, and it does so under the
 * mutex.
 */
#include "spoolerproxy.h"

#include <QMutex>
#include <QMutexLocker>
#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Splits one direction of an HTTP/1.1 connection into messages (a head up to its blank line, then
// a body by Content-Length or chunks) and notes where each head ends in the bytes fed.
class HttpSplitter {
public:
    // Where a head ends is reported as an offset into the buffer passed to that feed call, so the
    // caller can split that buffer at it.
    struct HeadEnd {
        qsizetype offset;  // just past the head, in the bytes fed
        bool interim;      // a "100 Continue" answer: no body, and not the final answer
    };
    // Feeds bytes; the heads that ended in them.
    QList<HeadEnd> feed(const char *p, qsizetype n)
    {
        QList<HeadEnd> ends;
        // A byte-at-a-time state machine that keeps its state between calls, so a head, chunk size
        // line or body may be split across any number of feeds.
        for (qsizetype i = 0; i < n;) {
            switch (m_state) {
            case Head:
                m_head.append(p[i++]);
                if (m_head.endsWith("\r\n\r\n")) {
                    // Offset 9 is the status code in a status line such as "HTTP/1.1 100
                    // Continue", whose characters 9 to 11 are "100"; a request line never starts
                    // with "HTTP/".
                    const bool interim = m_head.startsWith("HTTP/") && m_head.mid(9, 3) == "100";
                    ends.append({i, interim});
                    startBody(interim);
                }
                break;
            case Body: {
                // Takes no more than the rest of this buffer; the remainder of the body is counted
                // down in m_left over later feeds.
                const qsizetype take = std::min<qint64>(m_left, n - i);
                body(p + i, take);
                i += take;
                m_left -= take;
                if (m_left == 0)
                    m_state = Head;
                break;
            }
            case ChunkSize:
                m_line.append(p[i++]);
                if (m_line.endsWith("\r\n")) {
                    // The chunk size is hex before any ';' extension: "1a;x\r\n" gives 26, and
                    // "0\r\n" switches to the trailer, which ends at an empty line.
                    m_left = m_line.left(m_line.indexOf(';') >= 0 ? m_line.indexOf(';') : m_line.size() - 2)
                                 .trimmed().toLongLong(nullptr, 16);
                    m_line.clear();
                    m_state = m_left ? ChunkData : Trailer;
                }
                break;
            case ChunkData: {
                const qsizetype take = std::min<qint64>(m_left, n - i);
                body(p + i, take);
                i += take;
                m_left -= take;
                if (m_left == 0) {
                    m_left = 2;  // the CR LF after the chunk
                    m_state = ChunkEnd;
                }
                break;
            }
            case ChunkEnd:
                ++i;
                if (--m_left == 0)
                    m_state = ChunkSize;
                break;
            case Trailer:
                m_line.append(p[i++]);
                if (m_line.endsWith("\r\n")) {
                    const bool last = m_line == "\r\n";
                    m_line.clear();
                    if (last)
                        m_state = Head;
                }
                break;
            }
        }
        return ends;
    }
    // The IPP operations of the requests whose bodies began, in order.
    QList<int> operations;

private:
    // Lowercases the head so header names match case-insensitively. A 100 answer, or a head with
    // neither chunking nor a positive Content-Length, leaves the splitter expecting the next head.
    void startBody(bool interim)
    {
        const QByteArray head = m_head.toLower();
        m_head.clear();
        m_prefix.clear();
        m_left = 0;
        m_state = Head;
        if (interim)
            return;
        if (head.contains("transfer-encoding: chunked")) {
            m_state = ChunkSize;
        } else if (const qsizetype at = head.indexOf("content-length:"); at >= 0) {
            // 15 is the length of "content-length:"; the value runs to the end of that header
            // line.
            m_left = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            if (m_left > 0)
                m_state = Body;
        }
    }
    // Keeps only the first four body bytes of each message. In an IPP request, bytes 2 and 3 are
    // the operation id, big-endian: 00 02 gives 2. A body shorter than four bytes adds no
    // operation.
    void body(const char *p, qsizetype n)
    {
        if (m_prefix.size() >= 4)
            return;
        m_prefix.append(p, std::min<qsizetype>(n, 4 - m_prefix.size()));
        if (m_prefix.size() == 4)
            operations.append((uchar(m_prefix[2]) << 8) | uchar(m_prefix[3]));
    }

    enum { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer } m_state = Head;
    QByteArray m_head, m_line, m_prefix;
    qint64 m_left = 0;
};

// MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. Interrupted sends
// are retried, and a zero-byte send counts as failure.
bool writeAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

struct Link {
    int client = -1, upstream = -1;
    SpoolerProxy::Rule rule;
    HttpSplitter requests, answers;
    // answered indexes requests.operations, pairing answers with requests in order; this relies on
    // the spooler answering requests in the order they came.
    int answered = 0;  // final answers begun
    int passed = 0;    // of those, the ones to the rule's operation
    // The answer under way, as the rule takes it.
    enum { Now, Late, Trickle, Held } mode = Now;
    // Only for Late: the earliest time the current answer's body may go out.
    Clock::time_point bodyDue;
    // Bytes for the client, each piece not before its time, in order.
    struct Piece {
        Clock::time_point due;
        QByteArray bytes;
    };
    std::deque<Piece> pending;
    // Due times never go backwards, so pieces leave in the order they were queued.
    Clock::time_point lastDue;

    // A held link drops everything from the spooler. Trickle gives each byte its own piece: with
    // delayMs 10, three bytes are due 10, 20 and 30 ms after now.
    void queue(const char *p, qsizetype n)
    {
        if (n <= 0 || mode == Held)
            return;
        const Clock::time_point now = Clock::now();
        if (mode == Trickle) {
            for (qsizetype i = 0; i < n; ++i) {
                lastDue = std::max(lastDue, now) + std::chrono::milliseconds(rule.delayMs);
                pending.push_back({lastDue, QByteArray(p + i, 1)});
            }
            return;
        }
        // Late pieces wait until bodyDue; Now pieces wait only behind what is already queued.
        lastDue = std::max({lastDue, now, mode == Late ? bodyDue : now});
        pending.push_back({lastDue, QByteArray(p, n)});
    }
    // Writes what is due; false when the client is gone.
    bool flush()
    {
        const Clock::time_point now = Clock::now();
        while (!pending.empty() && pending.front().due <= now) {
            if (!writeAll(client, pending.front().bytes.constData(), pending.front().bytes.size()))
                return false;
            pending.pop_front();
        }
        return true;
    }
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (upstream >= 0)
            ::close(upstream);
        client = upstream = -1;
    }
};

} // namespace

struct SpoolerProxy::Shared {
    mutable QMutex mutex;
    QList<int> operations;
};

// Binds to loopback port 0 so the kernel picks a free port, which getsockname reads back. On any
// failure m_listen stays -1, so ok() is false and no thread starts.
SpoolerProxy::SpoolerProxy(const QByteArray &upstream, QList<Rule> rules, Rule others)
    : m_upstream(upstream), m_rules(std::move(rules)), m_others(others), m_shared(std::make_unique<Shared>())
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe(m_wake) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_listen = fd;
    m_port = ntohs(a.sin_port);
    // Started last, after every field run() uses has been set.
    m_thread = std::thread([this] { run(); });
}

SpoolerProxy::~SpoolerProxy()
{
    // The byte written to the pipe wakes poll at once instead of after its timeout of up to a
    // second.
    m_stop = true;
    if (m_thread.joinable()) {
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], "x", 1);
        m_thread.join();
    }
    for (const int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

QByteArray SpoolerProxy::address() const { return "127.0.0.1:" + QByteArray::number(m_port); }

QList<int> SpoolerProxy::operations() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->operations;
}

// A leading '/' selects a Unix domain socket, with the path cut to fit sun_path. Otherwise only
// the port after the last ':' is used, and the connection always goes to 127.0.0.1.
int SpoolerProxy::connectUpstream() const
{
    if (m_upstream.startsWith('/')) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, m_upstream.constData(), sizeof a.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(m_upstream.mid(m_upstream.lastIndexOf(':') + 1).toInt()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void SpoolerProxy::run()
{
    std::vector<std::unique_ptr<Link>> links;
    // Counts accepted connections, including any later closed, so connection n takes rules[n] and
    // later ones take m_others.
    int taken = 0;
    std::vector<char> buffer(256 * 1024);
    while (!m_stop) {
        std::vector<pollfd> fds = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // The timeout is the wait until the earliest due piece of any link, rounded up and capped
        // at 1000 ms, so queued bytes are written close to their time.
        int timeoutMs = 1000;
        for (const auto &l : links) {
            fds.push_back({l->client, POLLIN, 0});
            fds.push_back({l->upstream, POLLIN, 0});
            if (!l->pending.empty()) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(l->pending.front().due - Clock::now());
                timeoutMs = std::clamp(int(wait.count()), 0, timeoutMs);
            }
        }
        // poll ignores an fd of -1, so a link whose spooler end has closed is still polled on its
        // client end.
        if (::poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR)
            break;
        // Only the links that were polled; one taken below waits for the next round.
        const size_t polled = links.size();
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // The spooler is connected as soon as a client is accepted; if that fails, the client
            // is closed at once and takes no rule.
            const int upstream = client >= 0 ? connectUpstream() : -1;
            if (upstream < 0) {
                if (client >= 0)
                    ::close(client);
            } else {
                auto l = std::make_unique<Link>();
                l->client = client;
                l->upstream = upstream;
                l->rule = taken < m_rules.size() ? m_rules.at(taken) : m_others;
                ++taken;
                links.push_back(std::move(l));
            }
        }
        for (size_t k = 0; k < polled; ++k) {
            Link &l = *links[k];
            // Link k's fds sit at 2+2k (client) and 3+2k (spooler), after the listener and the
            // wake pipe.
            const short fromClient = fds[2 + 2 * k].revents, fromUpstream = fds[3 + 2 * k].revents;
            // Gone, or all that the spooler sent before it closed has gone out.
            if (!l.flush() || (l.upstream < 0 && l.pending.empty() && l.mode != Link::Held)) {
                l.close();
                continue;
            }
            if (l.client >= 0 && (fromClient & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(l.client, buffer.data(), buffer.size(), 0);
                // A recv of 0 is the client closing; the whole link is closed with it.
                if (n <= 0 || !writeAll(l.upstream, buffer.data(), n)) {
                    l.close();
                    continue;
                }
                const qsizetype before = l.requests.operations.size();
                l.requests.feed(buffer.data(), n);
                QMutexLocker lock(&m_shared->mutex);
                // Only the operations this read added are appended, so the shared list stays in
                // arrival order across links.
                m_shared->operations += l.requests.operations.mid(before);
            }
            if (l.upstream >= 0 && (fromUpstream & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(l.upstream, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    // What the spooler sent still goes out, at its time; a held answer keeps the client waiting.
                    ::close(l.upstream);
                    l.upstream = -1;
                    continue;
                }
                qsizetype from = 0;
                bool lost = false;
                // Bytes up to and including each new head go out under the previous answer's mode;
                // the rule chosen for this answer then governs its body.
                for (const HttpSplitter::HeadEnd &end : l.answers.feed(buffer.data(), n)) {
                    if (end.interim)
                        continue;
                    const int op = l.answered < l.requests.operations.size() ? l.requests.operations.at(l.answered) : 0;
                    ++l.answered;
                    // passed counts only answers to the rule's op, because && short-circuits. With
                    // after 1, the first answer to op passes and the second is taken.
                    const bool takes = (l.rule.op == 0 || l.rule.op == op) && l.passed++ >= l.rule.after;
                    if (l.rule.kind == Rule::LoseAnswerTo && takes) {
                        // Bytes from this read that come before the head are not queued, and
                        // close() below discards what is still pending.
                        lost = true;  // the spooler has answered: the answer goes with the connection
                        break;
                    }
                    if (l.rule.kind == Rule::HoldAnswerTo && takes) {
                        // The rest of this read is dropped by queue, and so is every later read on
                        // this link.
                        l.mode = Link::Held;  // this answer and all after it
                        break;
                    }
                    l.queue(buffer.data() + from, end.offset - from);
                    from = end.offset;
                    l.mode = Link::Now;
                    if (takes && l.rule.kind == Rule::SplitAnswers) {
                        l.mode = Link::Late;
                        l.bodyDue = Clock::now() + std::chrono::milliseconds(l.rule.delayMs);
                    } else if (takes && l.rule.kind == Rule::TrickleAnswers) {
                        l.mode = Link::Trickle;
                    }
                }
                if (lost) {
                    l.close();
                    continue;
                }
                l.queue(buffer.data() + from, n - from);
                if (!l.flush())
                    l.close();
            }
        }
        // Links closed in this round are removed only now, after their fds have been used.
        std::erase_if(links, [](const std::unique_ptr<Link> &l) { return l->client < 0; });
    }
    for (auto &l : links)
        l->close();
}
