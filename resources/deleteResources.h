#pragma once
// The resource deletion: its texts and the job bodies by area and by range.
#include "appstate.h"

#include <functional>
#include <QStringList>

namespace deleteResources {
inline const QString Caption = QStringLiteral("Delete Current Resources");
inline const QString HelpTopic = QStringLiteral("2");
inline const QString TypeFrameCaption = QStringLiteral("Resoure Type");
inline const QStringList TypeCaptions = {QStringLiteral("Soft Fonts"), QStringLiteral("Data Files"),
                                         QStringLiteral("Macros / Forms")};
inline const QStringList AreaCaptions = {QStringLiteral("None"), QStringLiteral("All Secure and Public"),
                                         QStringLiteral("All Secure"), QStringLiteral("All Public"),
                                         QStringLiteral("Range")};
inline const QString RangeTip = QStringLiteral("Enter the starting and ending resource number to delete");
inline const QString ProcessingCaption = QStringLiteral("Processing");
inline const QString IdMessage = QStringLiteral(
    "Resource ID is not within the valid range of 0 to 32767.\nClearing value, please enter a valid ID.");
inline const QString RangeMessage = QStringLiteral("Incorrect Resource ID Range specified.  Please correct.");
inline const QString Question = QStringLiteral("Are you sure you want to delete selected resources?");
inline const QString QuestionTitle = QStringLiteral("Delete");
inline const QString Confirmation =
    QStringLiteral("The Delete Resource options has been sent to the selected printer.");
inline constexpr int MaxID = 32767;
inline constexpr int IdLength = 5;
}  // namespace deleteResources

enum class ResourceType { SoftFonts = 0, DataFiles = 1, Macros = 2 };
enum class DeleteArea { None = 0, SecureAndPublic = 1, Secure = 2, Public = 3, Range = 4 };

// The command that deletes a whole storage area; empty for None and Range.
QByteArray DeleteAreaBody(const AppState &s, ResourceType type, DeleteArea area);
// The commands that delete one identifier.
QByteArray DeleteIdCommand(const AppState &s, ResourceType type, int id);
// The commands for every identifier from `from` to `to`, ascending. progress gets the whole
// percentage done after each one, ending at 100.
QByteArray DeleteRangeBody(const AppState &s, ResourceType type, int from, int to,
                           const std::function<void(int percent)> &progress = {});
