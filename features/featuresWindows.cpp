/*
 * Registers the seven print-feature windows under their class names. Each factory builds a new
 * Loaded<W> with the given context and owner, so CreateWindow can make them by name. Calling it
 * again replaces the same seven factories.
 */
#include "featuresWindows.h"

#include "frm4400options.h"
#include "frmMarkPattern.h"
#include "frmPageOffset.h"
#include "frmPatternProcessor.h"
#include "frmRegional.h"
#include "frmSeal.h"
#include "frmTrayMap.h"
#include "windowRegistry.h"

void RegisterFeaturesWindows()
{
    // The string is the key CreateWindow looks up; a name that differs from the one asked for
    // leaves that window unregistered.
    RegisterWindow(QStringLiteral("frmSeal"), [](AppContext &ctx, QWidget *owner) { return new Loaded<frmSeal>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmMarkPattern"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmMarkPattern>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmPageOffset"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmPageOffset>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmPatternProcessor"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmPatternProcessor>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmRegional"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmRegional>(ctx, owner); });
    RegisterWindow(QStringLiteral("frm4400options"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frm4400options>(ctx, owner); });
    RegisterWindow(QStringLiteral("frmTrayMap"),
                   [](AppContext &ctx, QWidget *owner) { return new Loaded<frmTrayMap>(ctx, owner); });
}
