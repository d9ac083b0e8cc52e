#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Typed text enters jobs and settings files as Windows-1252, one byte per character.
QByteArray toAnsi(const QString &text, bool *lossless = nullptr);
QString fromAnsi(QByteArrayView bytes);
