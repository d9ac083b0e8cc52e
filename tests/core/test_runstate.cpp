#include "doubles.h"
#include "runstate.h"

#include <gtest/gtest.h>

namespace {
struct LineState {
    QString copies;
    int made = 0;
};
struct RunnerState {
    bool started = false;
};
}  // namespace

TEST(RunState, MadeAtFirstUseKeptForTheRunFreshPerContext)
{
    TestContext t;
    EXPECT_EQ(t.ctx.run.find<LineState>(), nullptr);
    int created = 0;
    const auto create = [&](LineState &s) {
        ++created;
        t.state().HelpTopic = QStringLiteral("0");  // the creation step may set shared state
        s.made = created;
    };
    LineState &first = t.ctx.run.get<LineState>(create);
    first.copies = QStringLiteral("kept");
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("0"));
    t.state().HelpTopic = QStringLiteral("5");

    // A later window of the same run gets the same object; the creation step does not run again.
    LineState &again = t.ctx.run.get<LineState>(create);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.copies, QStringLiteral("kept"));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("5"));

    // Each library's type is its own key.
    EXPECT_FALSE(t.ctx.run.get<RunnerState>().started);
    EXPECT_EQ(t.ctx.run.find<LineState>(), &first);

    TestContext other;
    EXPECT_EQ(other.ctx.run.find<LineState>(), nullptr);
    EXPECT_EQ(other.ctx.run.get<LineState>().copies, QString());
}
