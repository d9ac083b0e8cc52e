/*
 * Exercises a registry of window factories keyed by name. RegisterWindow stores a factory.
 * CreateWindow runs the factory with the given context and parent and returns its dialog, or null
 * for a name that has no factory. The registry is emptied by ClearWindowRegistry and, as the
 * second test shows, when a TestContext is destroyed and when one is made.
 */
#include "doubles.h"
#include "windowRegistry.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <memory>

TEST(WindowRegistry, CreatesRegisteredWindowsByNameOwnedByTheParent)
{
    TestContext t;
    QWidget owner;
    AppContext *seen = nullptr;
    RegisterWindow(QStringLiteral("frmTest"), [&](AppContext &ctx, QWidget *parent) {
        seen = &ctx;
        auto *d = new QDialog(parent);
        d->setObjectName(QStringLiteral("frmTest"));
        return d;
    });
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("frmTest")));
    // The factory receives the same AppContext and parent that CreateWindow was given, which the
    // checks below confirm.
    QDialog *d = CreateWindow(QStringLiteral("frmTest"), t.ctx, &owner);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(seen, &t.ctx);
    EXPECT_EQ(d->parentWidget(), &owner);
    EXPECT_EQ(d->objectName(), QStringLiteral("frmTest"));

    EXPECT_EQ(CreateWindow(QStringLiteral("frmOther"), t.ctx, &owner), nullptr);
    ClearWindowRegistry();
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("frmTest")));
}

TEST(WindowRegistry, EveryTestContextStartsEmpty)
{
    auto first = std::make_unique<TestContext>();
    RegisterWindow(QStringLiteral("frmLeft"), [](AppContext &, QWidget *parent) { return new QDialog(parent); });
    ASSERT_TRUE(IsWindowRegistered(QStringLiteral("frmLeft")));
    // Destroying the first context empties the registry.
    first.reset();
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("frmLeft")));
    // A name registered while no context exists is gone once the next TestContext is constructed.
    RegisterWindow(QStringLiteral("frmLeft"), [](AppContext &, QWidget *parent) { return new QDialog(parent); });
    TestContext second;
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("frmLeft")));
}
