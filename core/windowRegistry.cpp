/*
 * A process-wide map from window name to factory, made at first use and filled by RegisterWindow
 * before CreateWindow reads it.
 */
#include "windowRegistry.h"

#include <QHash>

namespace {
QHash<QString, WindowFactory> &registry()
{
    static QHash<QString, WindowFactory> r;
    return r;
}
}  // namespace

void RegisterWindow(const QString &name, WindowFactory factory)
{
    registry().insert(name, std::move(factory));
}

bool IsWindowRegistered(const QString &name)
{
    return registry().contains(name);
}

QDialog *CreateWindow(const QString &name, AppContext &ctx, QWidget *parent)
{
    const auto it = registry().constFind(name);
    // An empty factory counts as unregistered here, though IsWindowRegistered reports it.
    if (it == registry().constEnd() || !*it)
        return nullptr;
    return (*it)(ctx, parent);
}

void ClearWindowRegistry()
{
    registry().clear();
}
