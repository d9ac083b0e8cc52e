#pragma once
// A loopback proxy in front of the private spooler that can slow or lose the spooler's answers,
// as a busy machine or a dropped connection does. Point libcups at address() (ServerOverride).
#include <QByteArray>
#include <QList>
#include <atomic>
#include <memory>
#include <thread>

class SpoolerProxy {
public:
    struct Rule {
        enum Kind { Pass, SplitAnswers, LoseAnswerTo } kind = Pass;
        int delayMs = 0;  // SplitAnswers: between an answer's head and its body
        int op = 0;       // LoseAnswerTo: the IPP operation whose answer is lost with the connection
    };
    static Rule pass() { return {}; }
    static Rule splitAnswers(int delayMs) { return {Rule::SplitAnswers, delayMs, 0}; }
    static Rule loseAnswerTo(int op) { return {Rule::LoseAnswerTo, 0, op}; }

    // upstream: the spooler (a domain socket path, or host:port). Connection n (in the order
    // the proxy takes them) follows rules[n], later ones `others`.
    SpoolerProxy(const QByteArray &upstream, QList<Rule> rules, Rule others = pass());
    ~SpoolerProxy();
    SpoolerProxy(const SpoolerProxy &) = delete;
    SpoolerProxy &operator=(const SpoolerProxy &) = delete;

    bool ok() const { return m_listen >= 0; }
    QByteArray address() const;
    // The IPP operations requested so far, in order, on every connection.
    QList<int> operations() const;

private:
    void run();
    int connectUpstream() const;

    QByteArray m_upstream;
    QList<Rule> m_rules;
    Rule m_others;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    struct Shared;
    std::unique_ptr<Shared> m_shared;
    std::thread m_thread;
};
