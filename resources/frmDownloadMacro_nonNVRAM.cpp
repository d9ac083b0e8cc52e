/*
 * Builds the "Download Macros / Forms" row from MacroWindowRow, with the PlainMacro rule, two
 * options, no tips and Help hidden, and passes it to ResourceDownloadWindow.
 */
#include "frmDownloadMacro_nonNVRAM.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r = MacroWindowRow();
    r.name = QStringLiteral("frmDownloadMacro_nonNVRAM");
    r.caption = QStringLiteral("Download Macros / Forms");
    r.tag = QStringLiteral("Download Macros");
    r.helpShown = false;
    r.rule = OptionRule::PlainMacro;
    r.options = {QStringLiteral("Permanent"), QStringLiteral("Temporary")};
    r.optionTips = {};
    r.choices = {{false, false}, {true, false}};
    r.noOption = {true, false};
    r.startOption = -1;
    return r;
}

}  // namespace

frmDownloadMacro_nonNVRAM::frmDownloadMacro_nonNVRAM(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    // Aliases of the base class's ID box and label.
    txtMacroID = txtID;
    lblMacroID = lblID;
}
