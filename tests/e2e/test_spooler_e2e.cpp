// Raw jobs and the printer list through a real (private) cupsd, started by scripts/spooler.
#include "doubles.h"
#include "e2e.h"
#include "modConstants.h"
#include "platform.h"
#include "spoolerproxy.h"

#include <cups/ipp.h>

#include <QElapsedTimer>
#include <QTcpServer>

namespace {

class SpoolerE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZORV_REQUIRE_SPOOLER(s);
        spooler = s;
        spooler.reset();
    }
    E2eSpooler spooler;
};

} // namespace

TEST_F(SpoolerE2e, SettingsJobArrivesByteForByte)
{
    TestContext t;
    AppState &s = t.state();
    s.UseLogin = true;
    s.AdminPassword = QStringLiteral("S3CRET PW");
    static const char raw[] = "\x1b&u300D\x1b%1A\x00\xff\x80\x1a\r\n";
    const QByteArray body(raw, sizeof raw - 1);
    const QByteArray job = SettingsJob(s, body);

    const QByteArray expected = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E"
                                           "\x1b%u5WADMIN\x1b%p9WS3CRET PW\x1b%u1S"
                                           "\x1b%v1D")
                                + body
                                + QByteArray("\x1b%v0D\x1b%u0S\x1b" "E\x1b%-12345X");
    ASSERT_EQ(job, expected);

    CupsSpooler cups;
    const SpoolResult r = cups.sendRaw(spooler.queue, job, QStringLiteral("Settings"));
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_GT(r.jobId, 0);

    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], expected);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 300));
}

TEST_F(SpoolerE2e, LargeBinaryJobsKeepEveryByteAndTheirOrder)
{
    // Larger than one write chunk, every byte value, and two queues at once.
    QByteArray big;
    for (int i = 0; i < 200 * 1024 + 17; ++i)
        big.append(char((i * 7 + i / 256) & 0xff));
    const QByteArray second = "\x1b%-12345X" + QByteArray(1000, '\0') + "\x1b" "E";

    CupsSpooler cups;
    const SpoolResult r1 = cups.sendRaw(spooler.queue, big, QStringLiteral("Big"));
    ASSERT_TRUE(r1.ok()) << r1.reason.toStdString();
    const SpoolResult r2 = cups.sendRaw(spooler.queue2, second, QStringLiteral("Other"));
    ASSERT_TRUE(r2.ok()) << r2.reason.toStdString();
    const SpoolResult r3 = cups.sendRaw(spooler.queue, "third", QStringLiteral("Third"));
    ASSERT_TRUE(r3.ok()) << r3.reason.toStdString();

    const QList<QByteArray> one = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(one.size(), 2);
    EXPECT_TRUE(one[0] == big) << "first job differs: " << one[0].size() << " bytes";
    EXPECT_EQ(one[1], QByteArray("third"));
    const QList<QByteArray> two = waitForCaptures(spooler.captureDir2, 1, 15000);
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(two[0], second);
}

TEST_F(SpoolerE2e, UnknownQueueIsPrinterNotFound)
{
    CupsSpooler cups;
    for (const QString &name : {QStringLiteral("ZORV_No_Such_Queue"), QStringLiteral("ZORV_No_Such_Queue/instance")}) {
        const SpoolResult r = cups.sendRaw(name, "data", QStringLiteral("Lost"));
        EXPECT_EQ(r.status, SpoolResult::PrinterNotFound) << name.toStdString() << ": " << r.reason.toStdString();
    }
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 300));
}

TEST_F(SpoolerE2e, QueueWithoutDeviceStillTakesTheJobAtOnce)
{
    // CUPS accepts the job; the device failure shows up later in the queue, not as a hang here.
    CupsSpooler cups;
    QElapsedTimer t;
    t.start();
    const SpoolResult r = cups.sendRaw(spooler.deadQueue, "nobody listens", QStringLiteral("Dead"));
    EXPECT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(SpoolerE2e, StoppedSpoolerIsUnreachableQuickly)
{
    CupsSpooler cups(2000);
    const ServerOverride bogus("/nonexistent-zorv/cups.sock");
    QElapsedTimer t;
    t.start();
    const SpoolResult r = cups.sendRaw(spooler.queue, "data", QStringLiteral("Nowhere"));
    EXPECT_EQ(r.status, SpoolResult::SpoolerUnreachable) << r.reason.toStdString();
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(SpoolerE2e, StoppedSpoolerOnLoopbackPortIsUnreachable)
{
    // A TCP server address where nothing answers: refused at once, never a hang.
    CupsSpooler cups(2000);
    const ServerOverride bogus("127.0.0.1:9");
    QElapsedTimer t;
    t.start();
    const SpoolResult r = cups.sendRaw(spooler.queue, "data", QStringLiteral("Nowhere"));
    EXPECT_EQ(r.status, SpoolResult::SpoolerUnreachable) << r.reason.toStdString();
    EXPECT_LT(t.elapsed(), 5000);
}

// Jobs of ours that the spooler still holds (pending, held or printing) on the queue.
static QStringList notCompleted(const E2eSpooler &s, const QString &queue)
{
    QString out;
    cupsTool(s, QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), queue}, &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Answers that come late in part, or not at all, as on a busy machine or a dropped connection.
TEST_F(SpoolerE2e, AnAnswerWhoseBodyComesLateIsReadWhole)
{
    // Each answer's head, then its body 400 ms later: every request of the send.
    SpoolerProxy proxy(spooler.server.toUtf8(), {}, SpoolerProxy::splitAnswers(400));
    ASSERT_TRUE(proxy.ok());
    const ServerOverride via(proxy.address());
    const QByteArray job = "\x1b%-12345X@PJL\r\n" + QByteArray(70000, 'm') + "\x1b" "E";
    const SpoolResult r = CupsSpooler().sendRaw(spooler.queue, job, QStringLiteral("Late"));
    ASSERT_TRUE(r.ok()) << r.reason.toStdString();
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 1, 15000);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0] == job);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 1, 500));
}

TEST_F(SpoolerE2e, AJobWhoseLastAnswerIsLostIsToldAsWhatBecameOfIt)
{
    const QByteArray job = "\x1b%-12345X" + QByteArray(200000, 'c') + "\x1b%-12345X";
    struct Case {
        const char *what;
        QList<SpoolerProxy::Rule> rules;  // connection by connection
        bool sent, mayHavePrinted;
        int captures;
        QList<int> askedAfterSend;        // the requests after Send-Document, in order
    };
    using P = SpoolerProxy;
    const Case cases[] = {
        // The spooler took all of it and its answer was lost: its state says it was sent; no cancel.
        {"state answered", {P::loseAnswerTo(IPP_OP_SEND_DOCUMENT)}, true, false, 1, {IPP_OP_GET_JOB_ATTRIBUTES}},
        // Neither answer comes: it may print, and is left alone.
        {"state unanswered",
         {P::loseAnswerTo(IPP_OP_SEND_DOCUMENT), P::loseAnswerTo(IPP_OP_GET_JOB_ATTRIBUTES)},
         false, true, 1, {IPP_OP_GET_JOB_ATTRIBUTES}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearCaptures(spooler.captureDir);
        SpoolerProxy proxy(spooler.server.toUtf8(), c.rules);
        ASSERT_TRUE(proxy.ok());
        const ServerOverride via(proxy.address());
        const SpoolResult r = CupsSpooler().sendRaw(spooler.queue, job, QStringLiteral("Lost answer"));
        EXPECT_EQ(r.ok(), c.sent) << r.reason.toStdString();
        EXPECT_EQ(r.mayHavePrinted, c.mayHavePrinted);
        EXPECT_FALSE(r.jobLeft);
        EXPECT_GT(r.jobId, 0);
        const QList<int> ops = proxy.operations();
        const qsizetype at = ops.indexOf(IPP_OP_SEND_DOCUMENT);
        ASSERT_GE(at, 0);
        EXPECT_EQ(ops.mid(at + 1), c.askedAfterSend);
        const QList<QByteArray> got = waitForCaptures(spooler.captureDir, c.captures, 15000);
        ASSERT_EQ(got.size(), c.captures);
        EXPECT_TRUE(got[0] == job);
        EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, c.captures, 500));
    }
}

TEST_F(SpoolerE2e, AJobWhoseCreationAnswerIsLostDoesNotStayQueued)
{
    SpoolerProxy proxy(spooler.server.toUtf8(), {SpoolerProxy::loseAnswerTo(IPP_OP_CREATE_JOB)});
    ASSERT_TRUE(proxy.ok());
    const QStringList before = notCompleted(spooler, spooler.queue);
    const ServerOverride via(proxy.address());
    const SpoolResult r = CupsSpooler().sendRaw(spooler.queue, "never sent", QStringLiteral("Lost creation"));
    EXPECT_EQ(r.status, SpoolResult::Refused) << r.reason.toStdString();
    EXPECT_FALSE(r.jobLeft);
    EXPECT_EQ(proxy.operations().count(IPP_OP_SEND_DOCUMENT), 0);
    EXPECT_EQ(proxy.operations().count(IPP_OP_CANCEL_JOB), 1);
    EXPECT_EQ(notCompleted(spooler, spooler.queue), before);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 500));
}

// A small allowance keeps these quick; a send ends by it and the settle's fifth past it.
constexpr int Allowance = 3000;
constexpr int Bound = Allowance + Allowance / 5 + 1500;  // with a margin for a busy machine

// The requests after op, in order.
static QList<int> askedAfter(const SpoolerProxy &proxy, int op)
{
    const QList<int> ops = proxy.operations();
    const qsizetype at = ops.indexOf(op);
    return at < 0 ? QList<int>{} : ops.mid(at + 1);
}

TEST_F(SpoolerE2e, AnAnswerThatNeverComesIsSettledOnAFreshConnection)
{
    // The connection stays open and silent past the allowance, as a busy spooler's does.
    using P = SpoolerProxy;
    const QByteArray job = "\x1b%-12345X" + QByteArray(100000, 'h') + "\x1b%-12345X";
    struct Case {
        const char *what;
        QList<SpoolerProxy::Rule> rules;  // connection by connection
        int after;                        // the request whose answer does not come
        QList<int> askedAfter;
        bool sent, jobLeft, mayHavePrinted;
        int captures, jobsLeft;
    };
    const Case cases[] = {
        // The job the Create-Job made is found by its uuid and removed.
        {"creation", {P::holdAnswerTo(IPP_OP_CREATE_JOB)}, IPP_OP_CREATE_JOB, {IPP_OP_GET_JOBS, IPP_OP_CANCEL_JOB},
         false, false, false, 0, 0},
        // The spooler has the document whole: its state says it was sent.
        {"document", {P::holdAnswerTo(IPP_OP_SEND_DOCUMENT)}, IPP_OP_SEND_DOCUMENT, {IPP_OP_GET_JOB_ATTRIBUTES},
         true, false, false, 1, 0},
        // Silent through the lookup too: an empty job may stay, and says so.
        {"creation, then the lookup", {P::holdAnswerTo(IPP_OP_CREATE_JOB), P::holdAnswerTo(IPP_OP_GET_JOBS)},
         IPP_OP_CREATE_JOB, {IPP_OP_GET_JOBS}, false, true, false, 0, 1},
        {"document, then its state", {P::holdAnswerTo(IPP_OP_SEND_DOCUMENT), P::holdAnswerTo(IPP_OP_GET_JOB_ATTRIBUTES)},
         IPP_OP_SEND_DOCUMENT, {IPP_OP_GET_JOB_ATTRIBUTES}, false, false, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearCaptures(spooler.captureDir);
        const QStringList before = notCompleted(spooler, spooler.queue);
        SpoolResult r;
        QElapsedTimer t;
        {
            SpoolerProxy proxy(spooler.server.toUtf8(), c.rules);
            ASSERT_TRUE(proxy.ok());
            const ServerOverride via(proxy.address());
            t.start();
            r = CupsSpooler(Allowance).sendRaw(spooler.queue, job, QStringLiteral("Silent answer"));
            EXPECT_LT(t.elapsed(), Bound);
            EXPECT_EQ(askedAfter(proxy, c.after), c.askedAfter);
            EXPECT_EQ(r.server, QString::fromUtf8(proxy.address())) << "the spooler its commands go to";
        }
        EXPECT_EQ(r.ok(), c.sent) << r.reason.toStdString();
        EXPECT_EQ(r.jobLeft, c.jobLeft);
        EXPECT_EQ(r.mayHavePrinted, c.mayHavePrinted);
        if (c.after == IPP_OP_CREATE_JOB) {
            EXPECT_EQ(r.status, SpoolResult::SpoolerUnreachable);
            EXPECT_TRUE(r.noAnswerInTime);
            EXPECT_EQ(r.jobId, 0);
        } else {
            EXPECT_GT(r.jobId, 0);
        }
        const QStringList left = notCompleted(spooler, spooler.queue);
        EXPECT_EQ(left.size() - before.size(), c.jobsLeft) << left.join(QLatin1Char('\n')).toStdString();
        if (c.jobsLeft)
            cupsTool(spooler, QStringLiteral("cancel"), {QStringLiteral("-a"), spooler.queue});
        const QList<QByteArray> got = waitForCaptures(spooler.captureDir, c.captures, c.captures ? 15000 : 0);
        ASSERT_EQ(got.size(), c.captures);
        if (c.captures) {
            EXPECT_TRUE(got[0] == job);
        }
        EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, c.captures, 500));
    }
}

TEST_F(SpoolerE2e, AnAnswerLateOrTricklingEndsTheSendWithinItsBound)
{
    using P = SpoolerProxy;
    struct Case {
        const char *what;
        QList<SpoolerProxy::Rule> first;
        SpoolerProxy::Rule others;
        QList<int> asked;
    };
    constexpr int Attributes = IPP_OP_GET_PRINTER_ATTRIBUTES;
    const Case cases[] = {
        // The first answer's body later than the allowance, or a byte at a time: given up.
        {"every body late", {}, P::splitAnswers(Allowance + 2000), {Attributes}},
        {"every body trickling", {}, P::trickleAnswers(400), {Attributes}},
        {"every body trickling slowly", {}, P::trickleAnswers(2000), {Attributes}},
        // The creation's answer trickles: the job is looked up and removed on fresh connections.
        {"the creation's body trickling", {}, P::trickleAnswers(400, IPP_OP_CREATE_JOB),
         {Attributes, Attributes, IPP_OP_CREATE_JOB, IPP_OP_GET_JOBS, IPP_OP_CANCEL_JOB}},
        // The queue's options unanswered: no lookup of the library's own, which no deadline holds.
        {"the options unanswered", {P::holdAnswerTo(Attributes, 1)}, P::trickleAnswers(400), {Attributes, Attributes}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = notCompleted(spooler, spooler.queue);
        SpoolResult r;
        QElapsedTimer t;
        {
            SpoolerProxy proxy(spooler.server.toUtf8(), c.first, c.others);
            ASSERT_TRUE(proxy.ok());
            const ServerOverride via(proxy.address());
            t.start();
            r = CupsSpooler(Allowance).sendRaw(spooler.queue, "late", QStringLiteral("Late answer"));
            EXPECT_LT(t.elapsed(), Bound);
            EXPECT_EQ(proxy.operations(), c.asked);
        }
        EXPECT_EQ(r.status, SpoolResult::SpoolerUnreachable) << r.reason.toStdString();
        EXPECT_TRUE(r.noAnswerInTime);
        EXPECT_FALSE(r.jobLeft);
        EXPECT_TRUE(r.reason.startsWith(QStringLiteral("no whole answer from "))) << r.reason.toStdString();
        EXPECT_EQ(notCompleted(spooler, spooler.queue), before);
    }
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 0, 500));
}

TEST_F(SpoolerE2e, PrinterListShowsTheQueuesWithDeviceAndDefault)
{
    CupsPrinterList list;
    const PrinterListResult r = list.list();
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    auto find = [&](const QString &name) -> const PrinterInfo * {
        for (const PrinterInfo &p : r.printers)
            if (p.name == name)
                return &p;
        return nullptr;
    };
    const PrinterInfo *one = find(spooler.queue);
    const PrinterInfo *two = find(spooler.queue2);
    const PrinterInfo *dead = find(spooler.deadQueue);
    ASSERT_TRUE(one && two && dead);
    EXPECT_TRUE(one->port.startsWith(QStringLiteral("socket://127.0.0.1:"))) << one->port.toStdString();
    // Shown percent-decoded: the options keep their "&".
    EXPECT_TRUE(one->port.contains(QStringLiteral("waiteof=false&contimeout="))) << one->port.toStdString();
    EXPECT_TRUE(one->isDefault);
    EXPECT_FALSE(two->isDefault);
    EXPECT_FALSE(dead->isDefault);
    EXPECT_NE(one->port, two->port);
    EXPECT_FALSE(one->driver.isEmpty());
}

TEST_F(SpoolerE2e, PrinterListOfStoppedSpoolerIsAnError)
{
    CupsPrinterList list;
    const ServerOverride bogus("/nonexistent-zorv/cups.sock");
    QElapsedTimer t;
    t.start();
    const PrinterListResult r = list.list();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.printers.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_LT(t.elapsed(), 8000);
}

TEST_F(SpoolerE2e, PrinterListAgainstATricklingSpoolerEndsByItsDeadline)
{
    // Every body a byte every 400 ms: from the probe on, or only for the list after it.
    using P = SpoolerProxy;
    for (const QList<SpoolerProxy::Rule> &first : {QList<SpoolerProxy::Rule>{}, QList<SpoolerProxy::Rule>{P::pass()}}) {
        SCOPED_TRACE(first.size());
        SpoolerProxy proxy(spooler.server.toUtf8(), first, P::trickleAnswers(400));
        ASSERT_TRUE(proxy.ok());
        const ServerOverride via(proxy.address());
        QElapsedTimer t;
        t.start();
        const PrinterListResult r = CupsPrinterList(1500).list();
        EXPECT_LT(t.elapsed(), 2 * 1500 + 1500);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "the print spooler at " + proxy.address() + " does not answer");
    }
}

TEST(SilentSpooler, ListAndJobGiveUpInsteadOfWaiting)
{
    // A server that takes connections and never answers (nothing accepts them here).
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const ServerOverride bogus("127.0.0.1:" + QByteArray::number(silent.serverPort()));

    QElapsedTimer t;
    t.start();
    const PrinterListResult list = CupsPrinterList(1000).list();
    EXPECT_FALSE(list.ok);
    EXPECT_FALSE(list.error.isEmpty());
    EXPECT_LT(t.elapsed(), 6000);

    t.restart();
    const SpoolResult r = CupsSpooler(1000).sendRaw(QStringLiteral("ZORV_Virtual_1"), "data", QStringLiteral("Lost"));
    EXPECT_EQ(r.status, SpoolResult::SpoolerUnreachable);
    EXPECT_LT(t.elapsed(), 6000);
}
