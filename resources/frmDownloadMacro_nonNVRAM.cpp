#include "frmDownloadMacro_nonNVRAM.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r;
    r.name = QStringLiteral("frmDownloadMacro_nonNVRAM");
    r.caption = QStringLiteral("Download Macros / Forms");
    r.tag = QStringLiteral("Download Macros");
    r.filter = QStringLiteral("Macro / Form Files (*.pcl;*.mac;*.frm;*.ovl)|*.pcl;*.mac;*.frm;*.ovl|All Files (*.*)|*.*");
    r.helpShown = false;
    r.kind = ResourceKind::Macro;
    r.sharedId = &AppState::MacroID;
    r.idBoxName = QStringLiteral("txtMacroID");
    r.idLabelName = QStringLiteral("lblMacroID");
    r.rule = OptionRule::PlainMacro;
    r.options = {QStringLiteral("Permanent"), QStringLiteral("Temporary")};
    r.optionTips = {};
    r.choices = {{false, false}, {true, false}};
    r.noOption = {true, false};
    r.startOption = -1;
    r.folderTip = QStringLiteral("Location of form and macro files to be downloaded to the printer");
    r.listTip = QStringLiteral("List of form and macro files to be downloaded to the printer");
    r.idFrameTip = QStringLiteral("The first form or macro ID number to be used - automatically increments for next form or macro");
    r.idBoxTip = QStringLiteral("valid ID range is 0 to 32767");
    r.nothingChosen = QStringLiteral("Please click Open from the File menu to select Macros / Forms.");
    r.overflow = QStringLiteral("Macro ID will exceed maximum value of 32767.") + QLatin1Char('\n') + QStringLiteral("Please adjust to accomodate total number of Macros selected.");
    r.badId = QStringLiteral("Macro ID is not within the valid range of 0 to 32767.") + QLatin1Char('\n') + QStringLiteral("Reverting to previous Macro ID value.");
    r.confirmation = QStringLiteral("The Macros / Forms have been sent to the selected printer.");
    return r;
}

}  // namespace

frmDownloadMacro_nonNVRAM::frmDownloadMacro_nonNVRAM(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    txtMacroID = txtID;
    lblMacroID = lblID;
}
