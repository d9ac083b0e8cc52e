#pragma once
#include <QByteArray>

class IRandom;

// The settings files' keyless, reversible scramble: each byte becomes an offset byte
// and the byte shifted by that offset over the codes 1 to 255.
void InitCryptTable();
QByteArray EncryptString(const QByteArray &text, IRandom &random);
QByteArray DecryptString(const QByteArray &text);
// The same, in the text's own buffer when nothing else shares it.
QByteArray DecryptString(QByteArray &&text);

// The offsets are drawn from this range.
inline constexpr int CryptOffsetLow = 1;
inline constexpr int CryptOffsetHigh = 255;
