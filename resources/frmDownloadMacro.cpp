/*
 * Builds the "Install Macros / Forms" row from MacroWindowRow, overriding the names, the Stored
 * rule and three storage options, and passes it to ResourceDownloadWindow.
 */
#include "frmDownloadMacro.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r = MacroWindowRow();
    r.name = QStringLiteral("frmDownloadMacro");
    r.caption = QStringLiteral("Install Macros / Forms");
    r.tag = QStringLiteral("Install Macros");
    r.helpShown = true;
    r.rule = OptionRule::Stored;
    r.options = {QStringLiteral("Secure File System"), QStringLiteral("Public File System"), QStringLiteral("Temporary Memory")};
    // One tip per option, in the same order.
    r.optionTips = {QStringLiteral("Store these macros / forms in the Secure area of the Flash file system"), QStringLiteral("Store these macros / forms in the Public area of the Flash file system"), QStringLiteral("Download these macros / forms in the printer's memory (temporary)")};
    r.choices = {{false, true}, {true, true}, {false, false}};
    r.noOption = {false, false};
    r.startOption = -1;
    return r;
}

}  // namespace

frmDownloadMacro::frmDownloadMacro(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    // These are aliases of the base class's txtID and lblID.
    txtMacroID = txtID;
    lblMacroID = lblID;
}
