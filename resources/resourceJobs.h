#pragma once
// The printer commands of the soft-font, macro and data-file downloads.
#include "modConstants.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IRandom;

enum class ResourceKind { SoftFont, Macro, Data };

// Where one option of a download window puts the files: the closing command's area (the
// public one, or the secure / permanent one) and whether the job carries the login and the
// settings bracket.
struct StorageChoice {
    bool publicArea = false;
    bool settingsJob = false;
};

inline constexpr int MaxResourceId = 32767;

// Appends one file's opening commands, its bytes and its closing commands to body. id is the
// identifier text (its blanks are removed); name is the descriptor's name of a data file
// (DataFileName), unused for the other kinds.
void AppendResourceBlock(QByteArray &body, ResourceKind kind, bool publicArea, const QString &id,
                         const QByteArray &content, const QByteArray &name = {});
// The commands before and after a file of contentSize bytes in its block.
struct ResourceBlockCommands {
    QByteArray opening, closing;
};
ResourceBlockCommands ResourceBlock(ResourceKind kind, bool publicArea, const QString &id, qsizetype contentSize,
                                    const QByteArray &name = {});

// The name a data file's descriptor carries: the listed name without blanks, in
// Windows-1252; nothing when it holds a character Windows-1252 cannot write.
std::optional<QByteArray> DataFileName(const QString &listedName);

// What the job puts around the blocks: a settings job's for a choice that carries the login,
// else a plain job's.
JobFrame ResourceJobFrame(const AppState &s, const StorageChoice &choice);

// The first identifier for n files, drawn from 0 to 32766 - n after a reseed; 0 without a draw
// when that range is empty.
int GenerateFirstId(IRandom &random, qint64 n);

// A typed identifier: a whole number from 0 to 32767, blanks aside.
bool IsValidResourceId(const QString &text);
// The identifier text's number, blanks removed (0 for a text that is none).
qint64 ResourceIdValue(const QString &text);
