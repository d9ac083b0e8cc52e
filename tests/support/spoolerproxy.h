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
        enum Kind { Pass, SplitAnswers, TrickleAnswers, LoseAnswerTo, HoldAnswerTo } kind = Pass;
        int delayMs = 0;  // SplitAnswers: between an answer's head and its body; TrickleAnswers: between bytes
        int op = 0;       // the IPP operation whose answers the rule takes; 0: every one (not for Lose, Hold)
        int after = 0;    // the answers to op that pass first, on that connection
    };
    static Rule pass() { return {}; }
    // Each answer's head at once, its body delayMs later.
    static Rule splitAnswers(int delayMs, int op = 0) { return {Rule::SplitAnswers, delayMs, op}; }
    // Each answer's head at once, then its body one byte every intervalMs.
    static Rule trickleAnswers(int intervalMs, int op = 0) { return {Rule::TrickleAnswers, intervalMs, op}; }
    // The spooler's answer to op is lost with the connection, which closes.
    static Rule loseAnswerTo(int op) { return {Rule::LoseAnswerTo, 0, op}; }
    // The spooler's answer to op (after the first `after` of them) never comes: the connection
    // stays open and silent.
    static Rule holdAnswerTo(int op, int after = 0) { return {Rule::HoldAnswerTo, 0, op, after}; }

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
