/*
 * Maps help topic numbers to pages of one compiled help file and opens the page of the current
 * topic. ShowHelp looks the topic up with HelpPage, checks that the help file exists in HelpDir,
 * and hands the viewer a path of the form file::/page.
 */
#include "dialogs.h"
#include "helpviewer.h"
#include "modUtilHelp.h"

#include "frmMain.h"

#include <QFileInfo>

const QList<QPair<QString, QString>> &HelpTopicTable()
{
    // Topics 0 and 11 open the same page.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("0"), QStringLiteral("About_printer_utility_help.htm")},
        {QStringLiteral("1"), QStringLiteral("Managing_system_security.htm")},
        {QStringLiteral("2"), QStringLiteral("Adding_Deleting_Printer_Resources.htm")},
        {QStringLiteral("3"), QStringLiteral("Selecting_Data_Capture_Fonts.htm")},
        {QStringLiteral("4"), QStringLiteral("Assigning_User_Names_and_Passwords.htm")},
        {QStringLiteral("5"), QStringLiteral("Downloading_Files_to_the_Printer.htm")},
        {QStringLiteral("6"), QStringLiteral("Generating_ZORVmark_Background_Image.htm")},
        {QStringLiteral("7"), QStringLiteral("Adjusting_MICR_Line_or_Page_Image_Position.htm")},
        {QStringLiteral("8"), QStringLiteral("Managing_Audit_Reports.htm")},
        {QStringLiteral("9"), QStringLiteral("Remapping_Printer_Paper_Trays.htm")},
        {QStringLiteral("10"), QStringLiteral("Updating_Printer_Firmware.htm")},
        {QStringLiteral("11"), QStringLiteral("About_printer_utility_help.htm")},
        {QStringLiteral("12"), QStringLiteral("Implementing_Secure_Seal_Feature.htm")},
        {QStringLiteral("13"), QStringLiteral("Setting_Regional_Options.htm")},
        {QStringLiteral("14"), QStringLiteral("Using_Pattern_Processor.htm")},
    };
    return table;
}

QString HelpPage(const QString &topic)
{
    // A linear search by exact text: " 3" or "03" does not find topic 3.
    for (const auto &entry : HelpTopicTable())
        if (entry.first == topic)
            return entry.second;
    // An unknown topic gives an empty page, so the viewer is asked for file::/ with no page.
    return {};
}

// The main window is the owner by default.
void ShowHelp(AppContext &ctx) { ShowHelp(ctx, ctx.state.MainForm); }

void ShowHelp(AppContext &ctx, QWidget *owner)
{
    const QString page = HelpPage(ctx.state.HelpTopic);
    const QString file = ctx.state.HelpDir + HelpFileName;
    // The file is checked before any viewer is asked; the message names the file but not its
    // folder.
    if (!QFileInfo(file).isFile()) {
        ctx.platform.dialogs->message(owner, {HelpFileName + QLatin1Char('\n'), QStringLiteral("Help file not found"),
                                              MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
        return;
    }
    // Without a help viewer, nothing is shown and nothing is told.
    if (ctx.platform.help)
        ctx.platform.help->showTopic(owner, file + QStringLiteral("::/") + page);
}
