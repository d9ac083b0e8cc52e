// Times opening a hand-made ".ppx" of 20,000 items through the Pattern Processor window's Open
// path (read, parse, look up " 0", " 1", ... one by one, fill the list) until the list holds
// its 60,000 lines, against filling a bare QListWidget with the same 60,000 lines in one call,
// in the same run. A lookup that walks the records would make the window's side quadratic.
//
// usage: bench_patterns [ITEMS [ROUNDS]]     (QT_QPA_PLATFORM=offscreen without a display)
#include "benchsupport.h"
#include "clock.h"
#include "dialogs.h"
#include "frmPatternProcessor.h"
#include "modConstants.h"
#include "modMain.h"
#include "platform.h"
#include "random.h"
#include "settingsfiles.h"
#include "settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int items = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;

    // The file as a hand would make it: the status, then " 0" to " N-1" with texts of a few
    // dozen characters; and the list's lines for the bare list.
    QByteArray file = "[ZORVPPX,v1.0]\r\n{{Status|||1}}";
    QStringList lines;
    lines.reserve(3 * items);
    for (int k = 0; k < items; ++k) {
        const QByteArray regex = "^ACCT ([0-9]{" + QByteArray::number(k % 12 + 1) + "})-" + QByteArray::number(k) + "$";
        const QByteArray sub = "<0x1B>(s0p12h3b4099T\\1 #" + QByteArray::number(k);
        file += "{{ " + QByteArray::number(k) + "|||" + regex + "@@@" + sub + "}}";
        lines << QString::fromLatin1(regex) << QString::fromLatin1(sub) << QString();
    }
    file += "\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.ppx"));
    if (const QString e = WriteFileSafely(path, file, false); !e.isEmpty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e));
        return 1;
    }

    FolderContext folder(dir.path());
    AppContext &ctx = folder.ctx;
    NoDialogs &dialogs = folder.dialogs;

    const auto openInWindow = [&]() -> qint64 {
        Loaded<frmPatternProcessor> w(ctx);
        QElapsedTimer t;
        t.start();
        const bool ok = w.OpenSettingsFile(path);
        const qint64 ns = t.nsecsElapsed();
        if (!ok || w.lstPattern->count() != 3 * items || dialogs.messages ||
            w.lstPattern->item(3 * items - 2)->text() != lines.at(3 * items - 2))
            return -1;
        return ns;
    };
    const auto fillBareList = [&]() -> qint64 {
        QListWidget plain;
        plain.setUniformItemSizes(true);
        QElapsedTimer t;
        t.start();
        plain.addItems(lines);
        const qint64 ns = t.nsecsElapsed();
        return plain.count() == 3 * items ? ns : -1;
    };

    // Each round runs both, taking turns at going first.
    QList<qint64> window, bare;
    for (int r = 0; r < rounds; ++r) {
        const qint64 a = r % 2 ? fillBareList() : openInWindow();
        const qint64 b = r % 2 ? openInWindow() : fillBareList();
        const qint64 w = r % 2 ? b : a, l = r % 2 ? a : b;
        if (w < 0 || l < 0) {
            std::fprintf(stderr, "the window did not take the file\n");
            return 1;
        }
        window << w;
        bare << l;
    }
    const double w = median(window) / 1e6, b = median(bare) / 1e6;
    std::printf("file: %.2f MiB, %d items\n", double(QFile(path).size()) / (1024 * 1024), items);
    std::printf("window Open (median of %d): %.1f ms\n", rounds, w);
    std::printf("bare QListWidget, %d lines in one call (median of %d): %.1f ms\n", 3 * items, rounds, b);
    std::printf("ratio: %.2f (target <= 2)\n", w / b);
    return 0;
}
