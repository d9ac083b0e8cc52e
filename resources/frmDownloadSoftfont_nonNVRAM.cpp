#include "frmDownloadSoftfont_nonNVRAM.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r;
    r.name = QStringLiteral("frmDownloadSoftfont_nonNVRAM");
    r.caption = QStringLiteral("Download Soft Fonts");
    r.tag = QStringLiteral("Download Fonts");
    r.filter = QStringLiteral("Font Files (*.sfp;*.sfl;*.z15)|*.sfp;*.sfl;*.z15|All Files (*.*)|*.*");
    r.helpShown = false;
    r.kind = ResourceKind::SoftFont;
    r.sharedId = &AppState::FontID;
    r.idBoxName = QStringLiteral("txtFontID");
    r.idLabelName = QStringLiteral("lblFontID");
    r.rule = OptionRule::PlainFont;
    r.options = {QStringLiteral("Permanent"), QStringLiteral("Temporary")};
    r.optionTips = {};
    r.choices = {{false, false}, {true, false}};
    r.noOption = {true, false};
    r.startOption = 0;
    r.folderTip = QStringLiteral("Location of font files to be downloaded to the printer");
    r.listTip = QStringLiteral("List of font files to be downloaded to the printer");
    r.idFrameTip = QStringLiteral("The first font ID number to be used - automatically increments for next font");
    r.idBoxTip = QStringLiteral("valid ID range is 0 to 32767");
    r.nothingChosen = QStringLiteral("Please click Open from the File menu to select Fonts.");
    r.overflow = QStringLiteral("Font ID will exceed maximum value of 32767.") + QLatin1Char('\n') + QStringLiteral("Please adjust to accomodate total number of Fonts selected.");
    r.badId = QStringLiteral("The Font ID is not within the valid range of 0 to 32767.") + QLatin1Char('\n') + QStringLiteral("Reverting to previous Font ID value.");
    r.confirmation = QStringLiteral("The Fonts have been sent to the selected printer.");
    return r;
}

}  // namespace

frmDownloadSoftfont_nonNVRAM::frmDownloadSoftfont_nonNVRAM(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    txtFontID = txtID;
    lblFontID = lblID;
}
