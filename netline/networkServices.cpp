/*
 * Turns a ".nsf" file's values into its six records, and reads a stored option value back into
 * whether that option is set.
 */
#include "networkServices.h"

#include <cmath>

NetRecords NetServicesRecords(const NetServicesFile &v)
{
    using namespace netservices;
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    return {
        {KeyAddress, v.address.trimmed()},
        {KeyUser, v.userName.trimmed()},
        {KeyPasswordSet, QString()},
        {KeyPassword, QString()},
        {KeyDisable, flag(v.disable)},
        {KeyEnable, flag(v.enable)},
    };
}

std::optional<bool> NetServicesOptionValue(const QString &value)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers decide the other cases: "1" or "0.5" selects, and "0" or "-2" clears. Text such as
    // "yes", or NaN, leaves the option alone.
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number > 0;
}
