#include "frmDownloadMacro.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r;
    r.name = QStringLiteral("frmDownloadMacro");
    r.caption = QStringLiteral("Install Macros / Forms");
    r.tag = QStringLiteral("Install Macros");
    r.filter = QStringLiteral("Macro / Form Files (*.pcl;*.mac;*.frm;*.ovl)|*.pcl;*.mac;*.frm;*.ovl|All Files (*.*)|*.*");
    r.helpShown = true;
    r.kind = ResourceKind::Macro;
    r.sharedId = &AppState::MacroID;
    r.idBoxName = QStringLiteral("txtMacroID");
    r.idLabelName = QStringLiteral("lblMacroID");
    r.rule = OptionRule::Stored;
    r.options = {QStringLiteral("Secure File System"), QStringLiteral("Public File System"), QStringLiteral("Temporary Memory")};
    r.optionTips = {QStringLiteral("Store these macros / forms in the Secure area of the Flash file system"), QStringLiteral("Store these macros / forms in the Public area of the Flash file system"), QStringLiteral("Download these macros / forms in the printer's memory (temporary)")};
    r.choices = {{false, true}, {true, true}, {false, false}};
    r.noOption = {false, false};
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

frmDownloadMacro::frmDownloadMacro(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    txtMacroID = txtID;
    lblMacroID = lblID;
}
