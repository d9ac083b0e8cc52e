// A stand-in raw printer for tests: listens on 127.0.0.1:PORT and writes the bytes of every
// connection to DIR/job-<seq>.bin. Data goes to a .part file first and gets its name when the peer
// closes, so readers only ever see whole jobs; a job cut short (the connection broke, or the tool
// was stopped while the peer was still sending) stays a .part file. Numbers continue after the
// highest job already in DIR, and a file already there is never replaced: the job takes the next
// free number instead.
//
// usage: capture_printer PORT DIR [PIDFILE [PORTFILE]]
//   PORT 0 picks a free port; PORTFILE receives the port actually bound.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

struct Connection {
    int fd = -1;
    int out = -1;
    std::string part;
    std::string final;
};

bool writeAll(int fd, const char *p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

bool writeTextFile(const std::string &path, const std::string &text)
{
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text.data(), text.size());
    ::close(fd);
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string jobPath(const std::string &dir, long seq) { return dir + "/job-" + std::to_string(seq) + ".bin"; }

// The highest n of the job-<n>.bin (and job-<n>.bin.part) files in dir (0 when there is none).
long highestJob(const std::string &dir)
{
    long highest = 0;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    while (const dirent *e = ::readdir(d)) {
        long n = 0;
        int used = 0;
        if (std::sscanf(e->d_name, "job-%ld.bin%n", &n, &used) == 1
            && (e->d_name[used] == '\0' || std::string_view(e->d_name + used) == ".part") && n > highest)
            highest = n;
    }
    ::closedir(d);
    return highest;
}

// Gives the finished job its name; a name another file took in the meantime is left alone and
// the job takes the next number. link() fails instead of replacing an existing file.
void finish(Connection &c, const std::string &dir, long &seq)
{
    ::close(c.fd);
    if (c.out < 0)
        return;
    ::fsync(c.out);
    ::close(c.out);
    std::string target = c.final;
    while (::link(c.part.c_str(), target.c_str()) != 0) {
        if (errno != EEXIST) {
            std::fprintf(stderr, "capture_printer: %s kept: link to %s: %s\n", c.part.c_str(), target.c_str(),
                         std::strerror(errno));
            return;
        }
        target = jobPath(dir, ++seq);
    }
    ::unlink(c.part.c_str());
}

// A job cut short keeps its .part name.
void abandon(Connection &c)
{
    ::close(c.fd);
    if (c.out < 0)
        return;
    ::close(c.out);
    std::fprintf(stderr, "capture_printer: %s kept: the job was cut short\n", c.part.c_str());
}

Connection openJob(int fd, const std::string &dir, long &seq)
{
    Connection c;
    c.fd = fd;
    c.final = jobPath(dir, ++seq);
    c.part = c.final + ".part";
    c.out = ::open(c.part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (c.out < 0)
        std::fprintf(stderr, "capture_printer: %s: %s\n", c.part.c_str(), std::strerror(errno));
    return c;
}

// Reads what the connection has; false at its end, with the job finished (the peer closed) or
// abandoned (the connection broke, or wait is false and nothing more is there yet).
bool readSome(Connection &c, std::vector<char> &buf, const std::string &dir, long &seq, bool wait)
{
    const ssize_t r = ::read(c.fd, buf.data(), buf.size());
    if (r > 0) {
        if (c.out >= 0 && !writeAll(c.out, buf.data(), size_t(r)))
            std::fprintf(stderr, "capture_printer: write %s: %s\n", c.part.c_str(), std::strerror(errno));
        return true;
    }
    if (r == 0)
        finish(c, dir, seq);
    else if (errno == EINTR || (wait && errno == EAGAIN))
        return true;
    else
        abandon(c);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s PORT DIR [PIDFILE [PORTFILE]]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string dir = argv[2];
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "capture_printer: bad port %s\n", argv[1]);
        return 2;
    }

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const int ls = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ls < 0) {
        std::perror("capture_printer: socket");
        return 1;
    }
    const int one = 1;
    ::setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(ls, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(ls, 16) != 0) {
        std::fprintf(stderr, "capture_printer: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(ls, reinterpret_cast<sockaddr *>(&addr), &len);
    const int bound = ntohs(addr.sin_port);

    long seq = highestJob(dir);

    if (argc >= 4 && !writeTextFile(argv[3], std::to_string(::getpid()) + "\n")) {
        std::fprintf(stderr, "capture_printer: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc >= 5 && !writeTextFile(argv[4], std::to_string(bound) + "\n")) {
        std::fprintf(stderr, "capture_printer: cannot write %s\n", argv[4]);
        return 1;
    }

    std::map<int, Connection> conns;
    std::vector<char> buf(64 * 1024);
    while (!g_stop) {
        std::vector<pollfd> fds;
        fds.push_back({ls, POLLIN, 0});
        for (const auto &[fd, c] : conns)
            fds.push_back({fd, POLLIN, 0});
        const int n = ::poll(fds.data(), fds.size(), 500);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::perror("capture_printer: poll");
            break;
        }
        for (const pollfd &p : fds) {
            if (!p.revents)
                continue;
            if (p.fd == ls) {
                const int fd = ::accept4(ls, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    conns[fd] = openJob(fd, dir, seq);
                continue;
            }
            if (!readSome(conns[p.fd], buf, dir, seq, true))
                conns.erase(p.fd);
        }
    }
    // Stopped: a job whose peer has closed is whole, even one not taken yet; one still open is
    // cut short.
    ::fcntl(ls, F_SETFL, O_NONBLOCK);
    for (int fd; (fd = ::accept4(ls, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
        conns[fd] = openJob(fd, dir, seq);
    for (auto &[fd, c] : conns) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        while (readSome(c, buf, dir, seq, false)) {
        }
    }
    ::close(ls);
    if (argc >= 4)
        ::unlink(argv[3]);
    return 0;
}
