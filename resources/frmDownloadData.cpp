/*
 * Describes the "Download Data File" window as a ResourceWindowRow and hands it to
 * ResourceDownloadWindow, which builds and runs it. The class itself only adds data-named aliases
 * for the ID box and label.
 */
#include "frmDownloadData.h"

namespace {

ResourceWindowRow windowRow()
{
    ResourceWindowRow r;
    r.name = QStringLiteral("frmDownloadData");
    r.caption = QStringLiteral("Download Data File");
    r.tag = QStringLiteral("Download Data File");
    r.filter = QStringLiteral("All Files (*.*)|*.*|Seal encoding templates (*.est)|*.est");
    r.helpShown = true;
    r.kind = ResourceKind::Data;
    // A pointer to AppState's DataID member, not to the value in one particular object.
    r.sharedId = &AppState::DataID;
    r.idBoxName = QStringLiteral("txtDataID");
    r.idLabelName = QStringLiteral("lblDataID");
    r.rule = OptionRule::Data;
    r.options = {QStringLiteral("Secure File System"), QStringLiteral("Public File System"), QStringLiteral("Temporary Memory")};
    r.optionTips = {};
    // One pair per entry of options, in the same order: three options, three pairs.
    r.choices = {{false, true}, {true, true}, {false, false}};
    r.noOption = {false, false};
    r.startOption = -1;
    r.folderTip = QString();
    r.listTip = QStringLiteral("List of data files to be downloaded to the printer");
    r.idFrameTip = QString();
    r.idBoxTip = QStringLiteral("valid ID range is 0 to 32767");
    r.nothingChosen = QStringLiteral("Please click Open from the File menu to select Data Files.");
    r.overflow = QStringLiteral("Data ID will exceed maximum value of 32767.") + QLatin1Char('\n') + QStringLiteral("Please adjust to accommodate total number of Data Files selected.");
    r.badId = QStringLiteral("Data ID is not within the valid range of 0 to 32767.") + QLatin1Char('\n') + QStringLiteral("Reverting to previous Data ID value.");
    r.confirmation = QStringLiteral("The Data file has have been sent to the selected printer.");
    return r;
}

}  // namespace

frmDownloadData::frmDownloadData(const LoadKey &key, AppContext &ctx, QWidget *parent) : ResourceDownloadWindow(key, ctx, windowRow(), parent)
{
    // The aliases point at the base class's widgets, so code using either name reaches the same
    // box and label.
    txtDataID = txtID;
    lblDataID = lblID;
}
