/*
 * Builds the "Download Soft Fonts" row from SoftFontWindowRow, with the PlainFont rule, two
 * options, no tips and Help hidden, and passes it to ResourceDownloadWindow.
 */
#include "frmDownloadSoftfont_nonNVRAM.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r = SoftFontWindowRow();
    r.name = QStringLiteral("frmDownloadSoftfont_nonNVRAM");
    r.caption = QStringLiteral("Download Soft Fonts");
    r.tag = QStringLiteral("Download Fonts");
    r.helpShown = false;
    r.rule = OptionRule::PlainFont;
    r.options = {QStringLiteral("Permanent"), QStringLiteral("Temporary")};
    r.optionTips = {};
    r.choices = {{false, false}, {true, false}};
    r.noOption = {true, false};
    // startOption is 0 here, where every other row shown sets -1.
    r.startOption = 0;
    return r;
}

}  // namespace

frmDownloadSoftfont_nonNVRAM::frmDownloadSoftfont_nonNVRAM(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    txtFontID = txtID;
    lblFontID = lblID;
}
