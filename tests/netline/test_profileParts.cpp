// The pages' parts of a client profile: composed into the profile the writer writes and taken
// apart again without any page, then given to the real pages through the registry and read back.
#include "clientProfiles.h"
#include "doubles.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "wizardPages.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

using namespace clientprofiles;

// Every value of the three parts, in page order, the options as "on" or "off".
QStringList texts(const ClientProfileParts &p)
{
    const auto option = [](bool selected) { return selected ? QStringLiteral("on") : QStringLiteral("off"); };
    const SequentialValues &s = p.sequential;
    const EmailAccount &e = p.email;
    const NetworkProfilePart &n = p.network;
    return {s.field,       s.position,        s.length,        s.prevCheckNum, s.savePeriod, e.server,
            e.user,        e.password,        e.port,          n.ipAddress,    n.userName,   n.devicePassword,
            n.newPassword, option(n.disable), option(n.enable)};
}

// The writer's cases: New Client with nothing typed, and the client the wizard's run from the
// menu item saves (tests/e2e); each composed gives the plain text the writer writes.
TEST(ClientProfileParts, ComposedIntoTheProfileTheWriterWrites)
{
    const struct {
        const char *name;
        ClientProfileParts parts;
        QByteArray plain;
    } cases[] = {
        {"New Client with nothing typed, the two passwords typed",
         {SequentialValues::idle(NoChange), {"", "", "", "110"}, {"", "", "current1", "next2", false, false}},
         "[ZORVPSF,v1.0]\r\n"
         "{{KWFN|(no change)}}{{KWPN|(no change)}}{{KWLN|(no change)}}{{KWCN|(no change)}}"
         "{{KWHO|(no change)}}{{KWSN|}}{{KWUN|}}{{KWUP|}}{{KWSP|110}}{{KWIP|}}{{KWDN|}}{{KWDP|}}"
         "{{KWNP|}}{{KWDV|False}}{{KWEV|False}}"},
        {"a stored client changed in the run",
         {{"2", "1", "8", "100", "1"},
          {"pop.bank1", "chk1", "secret", "110"},
          {"127.0.0.1", "admin", "Card1", "Card2", false, true}},
         "[ZORVPSF,v1.0]\r\n{{KWFN|2}}{{KWPN|1}}{{KWLN|8}}{{KWCN|100}}{{KWHO|1}}"
         "{{KWSN|pop.bank1}}{{KWUN|chk1}}{{KWUP|secret}}{{KWSP|110}}{{KWIP|127.0.0.1}}"
         "{{KWDN|admin}}{{KWDP|}}{{KWNP|}}{{KWDV|False}}{{KWEV|True}}"},
        {"Disable chosen, every box empty",
         {{}, {}, {"", "", "", "", true, false}},
         "[ZORVPSF,v1.0]\r\n{{KWFN|}}{{KWPN|}}{{KWLN|}}{{KWCN|}}{{KWHO|}}{{KWSN|}}{{KWUN|}}{{KWUP|}}{{KWSP|}}"
         "{{KWIP|}}{{KWDN|}}{{KWDP|}}{{KWNP|}}{{KWDV|True}}{{KWEV|False}}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ClientProfile p = ComposeClientProfile(c.parts);
        EXPECT_EQ(ClientProfilePlain(p), c.plain);
        // The next login is with the new password; the current one is not kept (neither is written).
        EXPECT_EQ(p.devicePassword, c.parts.network.newPassword);
        EXPECT_EQ(p.newPassword, c.parts.network.newPassword);

        // Taken apart for the pages: the same parts but for that password.
        ClientProfileParts expected = c.parts;
        expected.network.devicePassword = expected.network.newPassword;
        EXPECT_EQ(texts(SplitClientProfile(p)), texts(expected));
    }
}

QByteArray scrambled(const QByteArray &plain)
{
    SequenceRandom random({5, 200, 31});
    return EncryptString(plain, random) + "\r\n";
}

// A profile as read, taken apart for the pages: every text as it is (an older profile's two card
// passwords each for its box), an option selected when its value reads true.
TEST(ClientProfileParts, TakenApartForThePages)
{
    InitCryptTable();
    const ProfileRead read = ParseClientProfile(scrambled(
        "[ZORVPSF,v1.0]\r\n{{KWFN|3}}{{KWPN|12}}{{KWLN|6}}{{KWCN|100}}{{KWHO|2}}{{KWSN|pop}}{{KWUN|u}}{{KWUP|p}}"
        "{{KWSP|995}}{{KWIP|10.0.0.1}}{{KWDN|admin}}{{KWDP|old}}{{KWNP|older}}{{KWDV|False}}{{KWEV|True}}"));
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(texts(SplitClientProfile(read.profile)), QStringList({"3", "12", "6", "100", "2", "pop", "u", "p", "995",
                                                                    "10.0.0.1", "admin", "old", "older", "off", "on"}));

    const struct {
        const char *disable, *enable;
        bool disableSelected, enableSelected;
    } options[] = {
        {"True", "False", true, false}, {"1", "0", true, false},     {"tRUE", "-1", true, true},
        {"2.5", "true", true, true},    {"maybe", "", false, false}, {"nan", "FALSE", false, false},
    };
    for (const auto &o : options) {
        ClientProfile p;
        p.disable = QLatin1String(o.disable);
        p.enable = QLatin1String(o.enable);
        const NetworkProfilePart n = SplitClientProfile(p).network;
        EXPECT_EQ(n.disable, o.disableSelected) << o.disable;
        EXPECT_EQ(n.enable, o.enableSelected) << o.enable;
    }
}

class ProfilePartsOnThePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetlineWindows();
        run().isFromWizard = true;
    }
    void TearDown() override { endWizard(); }
    void endWizard()
    {
        EndWizard(t.ctx);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }

    TestContext t;
};

// Each part given to its page, made on first reference, in the start page's order, then read back.
TEST_F(ProfilePartsOnThePages, APartGivenToItsPageReadsBackTheSame)
{
    const ClientProfileParts fresh = {SequentialValues::idle(NoChange), {"", "", "", "110"}, {}};
    EXPECT_EQ(texts(pages().profileParts(t.ctx)), texts(fresh));
    EXPECT_EQ(pages().profilePart<ClientNamePart>(t.ctx), ClientNamePart{});
    endWizard();

    const struct {
        const char *name;
        ClientProfileParts parts;
    } cases[] = {
        {"what fresh pages hold", fresh},
        {"every value",
         {{"2", "1", "8", "100", "1"},
          {"pop.bank1", "chk1", "secret", "995"},
          {"10.0.0.7", "admin", "old", "new", false, true}}},
        {"empty boxes and Disable",
         {{"", "12:3", "", "", ""}, {"pop", "", "p", ""}, {"", "root", "pw", "", true, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run().isFromWizard = true;
        pages().applyProfile(t.ctx, c.parts.sequential);
        pages().applyProfile(t.ctx, c.parts.email);
        pages().applyProfile(t.ctx, c.parts.network);
        pages().applyProfile(t.ctx, ClientNamePart{QStringLiteral("Client A")});
        EXPECT_EQ(texts(pages().profileParts(t.ctx)), texts(c.parts));
        EXPECT_EQ(pages().profilePart<ClientNamePart>(t.ctx).clientName, "Client A");
        endWizard();
    }
}

}  // namespace
