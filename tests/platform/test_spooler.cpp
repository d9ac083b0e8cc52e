// The reason shown for a failed spooler step: the system's, the HTTP layer's or the spooler's own
// words, never a text that says nothing; and what becomes of a job whose send did not end well.
#include "spooler.h"

#include <QList>
#include <cerrno>
#include <cups/ipp.h>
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

// The spooler's answers, in the order they are asked for; what was asked.
class ScriptedJob : public JobQueries {
public:
    ScriptedJob(QList<JobState> states, QList<CancelAnswer> cancels) : m_states(states), m_cancels(cancels) {}
    JobState state() override
    {
        asked += QLatin1Char('s');
        return m_states.isEmpty() ? JobState{} : m_states.takeFirst();
    }
    CancelAnswer cancel() override
    {
        asked += QLatin1Char('c');
        return m_cancels.isEmpty() ? CancelAnswer::NoAnswer : m_cancels.takeFirst();
    }
    QString asked;

private:
    QList<JobState> m_states;
    QList<CancelAnswer> m_cancels;
};

TEST(SettleJob, AJobThatPrintsOrPrintedIsNeverCancelledNorCalledCancelled)
{
    const JobState none{};
    const JobState completed{true, false, IPP_JSTATE_COMPLETED, 1};
    const JobState printing{true, false, IPP_JSTATE_PROCESSING, 1};
    const JobState waitingWithDocument{true, false, IPP_JSTATE_PENDING, 1};
    const JobState empty{true, false, IPP_JSTATE_HELD, 0};
    const JobState dropped{true, false, IPP_JSTATE_ABORTED, 0};
    const JobState unknownJob{true, true, 0, 0};
    using C = CancelAnswer;
    struct Case {
        const char *what;
        bool documentSent;
        QList<JobState> states;
        QList<CancelAnswer> cancels;
        JobFate fate;
        const char *asked;
    };
    const Case cases[] = {
        // Every byte handed over, the last answer lost: the job's state decides, before any cancel.
        {"printed", true, {completed}, {}, JobFate::Sent, "s"},
        {"printing", true, {printing}, {}, JobFate::Sent, "s"},
        {"queued with its document", true, {waitingWithDocument}, {}, JobFate::Sent, "s"},
        {"no answer: may print, left alone", true, {none}, {}, JobFate::Unknown, "s"},
        {"dropped by the spooler", true, {dropped}, {}, JobFate::Cancelled, "s"},
        {"no document yet: cancelled", true, {empty}, {C::Cancelled}, JobFate::Cancelled, "sc"},
        {"cancel not possible, printed meanwhile", true, {empty, completed}, {C::NotPossible}, JobFate::Sent, "scs"},
        {"cancel not possible, then no answer", true, {empty, none}, {C::NotPossible}, JobFate::Unknown, "scs"},
        {"cancel unanswered", true, {empty}, {C::NoAnswer}, JobFate::Unknown, "sc"},
        // The document broke off: the spooler cannot have it whole, so the job is cancelled.
        {"cut: cancelled", false, {}, {C::Cancelled}, JobFate::Cancelled, "c"},
        {"cut: cancel not possible for a completed job", false, {completed}, {C::NotPossible}, JobFate::Sent, "cs"},
        {"cut: cancel not possible, job gone", false, {unknownJob}, {C::NotPossible}, JobFate::Cancelled, "cs"},
        {"cut: cancel not possible, no answer", false, {none}, {C::NotPossible}, JobFate::Left, "cs"},
        {"cut: cancel unanswered", false, {}, {C::NoAnswer}, JobFate::Left, "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedJob job(c.states, c.cancels);
        EXPECT_EQ(SettleJob(job, c.documentSent), c.fate);
        EXPECT_EQ(job.asked, QString::fromLatin1(c.asked));
    }
}

} // namespace
