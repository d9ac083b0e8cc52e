// The windows whose "Update Printer" sends two jobs: a termination request during the first lets
// it go whole, and nothing after it is sent or asked.
#include "doubles.h"
#include "ending.h"
#include "frmMarkPattern.h"
#include "frmPageOffset.h"
#include "frmPatternProcessor.h"
#include "markPattern.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

template <class W>
std::unique_ptr<SettingsWindow> make(TestContext &t)
{
    return std::make_unique<Loaded<W>>(t.ctx);
}

QList<QByteArray> jobs(const TestContext &t)
{
    QList<QByteArray> out;
    for (const SentJob &j : t.spooler.jobs)
        out << j.data;
    return out;
}

}  // namespace

TEST(RequestDuringFirstJob, TheSecondJobAndTheMessagesAroundItAreNotBegun)
{
    const struct {
        const char *window;
        int productCode;
        std::function<std::unique_ptr<SettingsWindow>(TestContext &)> open;
    } cases[] = {
        // The status, then the pattern list and its confirmation.
        {"Pattern Processor", 2, make<frmPatternProcessor>},
        // The offsets, then the question and the quality document.
        {"Page Offset", 2, make<frmPageOffset>},
        // The pattern, then the question and the sample page.
        {"Mark Pattern", 5,
         [](TestContext &t) {
             EXPECT_TRUE(writeFile(t.state().AppDataDir + MarkPattern::SampleFileName, "PAGE"));
             return make<frmMarkPattern>(t);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        TestContext t;
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = qint16(c.productCode);
        t.dialogs.acceptUnscriptedMessages = true;  // every question answered Yes
        const std::unique_ptr<SettingsWindow> w = c.open(t);

        // Without a request: both jobs, and a message.
        w->cmdDownload->click();
        const QList<QByteArray> both = jobs(t);
        ASSERT_EQ(both.size(), 2);
        EXPECT_FALSE(t.dialogs.messages().isEmpty());
        t.spooler.jobs.clear();
        t.dialogs.log.clear();

        t.spooler.duringSend = NoteTerminationRequest;
        w->cmdDownload->click();
        ForgetTerminationRequest();
        EXPECT_EQ(jobs(t), QList<QByteArray>{both[0]});
        EXPECT_TRUE(t.dialogs.log.isEmpty());
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        w->FileSaved = true;  // no save question as the window goes
    }
}
