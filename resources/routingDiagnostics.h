#pragma once
// The routing diagnostics' ten slots and the commands they make.
#include <array>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace diagnostics {
inline const QString Caption = QStringLiteral("Diagnostics");
inline const QString SentMessage = QStringLiteral("The diagnostic commands have been sent to the selected printer.");
inline const QString NoneMessage = QStringLiteral("No diagnostic commands have been selected.");
inline const QString Title = QStringLiteral("Notification");
inline constexpr int SlotCount = 10;
inline constexpr int InputBits = 4, OutputBits = 3;
inline constexpr int InputLimit = 3, OutputLimit = 3, CountLimit = 2;
inline const QStringList TabTags = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};
inline const QStringList InputCaptions = {
    "Send a copy of the data directly to the printer's base firmware",
    "Do NOT send a copy of the input data to the ZORV filter",
    "Send a copy of the input data to a debug file on the printer's storage device",
    "Send a copy of the input data in hex-dump format to the printer's base firmware"};
inline const QStringList OutputCaptions = {
    "Do NOT send a copy of the filter's output to the printer's base firmware",
    "Send a copy of the filter's output to a debug file on the printer's storage device",
    "Send a copy of the filter's output in hex-dump format to the printer's base firmware"};
inline const QString CountLabel =
    QStringLiteral("Enter number of print jobs to apply above input and output routing settings to:");
}  // namespace diagnostics

struct RoutingSlot {
    qint16 input = 0, output = 0, count = 0;
    bool inUse() const { return count != 0; }
    bool operator==(const RoutingSlot &) const = default;
};

using RoutingSlots = std::array<RoutingSlot, diagnostics::SlotCount>;  // slot k at index k - 1

// One ESC "%r" <input> "i" <output> "o" <count> "J" per slot in use, in slot order; empty when
// no slot is in use.
QByteArray RoutingBody(const RoutingSlots &slots);
// A tab's caption: its tag, and " *" while its slot is in use.
QString TabCaption(int slot, const RoutingSlot &s);
// The whole number of a box's leading digits; 0 without any.
qint16 LeadingDigitsValue(const QString &text);
