/*
 * Builds the "Install Fonts" row from SoftFontWindowRow, overriding the names, the Stored rule and
 * three storage options with one tip each, and passes it to ResourceDownloadWindow.
 */
#include "frmDownloadSoftfont.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r = SoftFontWindowRow();
    r.name = QStringLiteral("frmDownloadSoftfont");
    r.caption = QStringLiteral("Install Fonts");
    r.tag = QStringLiteral("Install Fonts");
    r.helpShown = true;
    r.rule = OptionRule::Stored;
    r.options = {QStringLiteral("Secure File System"), QStringLiteral("Public File System"), QStringLiteral("Temporary Memory")};
    r.optionTips = {QStringLiteral("Store these fonts in the Secure area of the Flash file system"), QStringLiteral("Store these fonts in the Public area of the Flash file system"), QStringLiteral("Download these fonts in the printer's memory (temporary)")};
    // Three choice pairs, one per option, the same as the stored macro row.
    r.choices = {{false, true}, {true, true}, {false, false}};
    r.noOption = {false, false};
    r.startOption = -1;
    return r;
}

}  // namespace

frmDownloadSoftfont::frmDownloadSoftfont(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    // Aliases of the base class's ID box and label.
    txtFontID = txtID;
    lblFontID = lblID;
}
