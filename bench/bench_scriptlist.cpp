// Times a click on a product whose ".zsf" has 200,000 steps in the shown "Product Script Files"
// window (read, sort the lines, fill the step list with checked items) until the list holds every
// step, against filling a bare shown QListWidget with the same names in one call, in the same run.
// An item added or checked one at a time with the list laid out anew makes the window's side
// quadratic.
//
// usage: bench_scriptlist [STEPS [ROUNDS]]     (QT_QPA_PLATFORM=offscreen without a display)
#include "benchsupport.h"
#include "files.h"
#include "frmTestPrinter2.h"
#include "productScripts.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int steps = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;

    // Short step lines of every kind, as long on average as in a script made by hand (about 7
    // bytes a step), a few prefixes and suffixes among them.
    static const char *const exts[] = {".TXT", ".CFS", ".ATT", ".PCL"};
    QByteArray file;
    QStringList names;
    names.reserve(steps);
    for (int k = 0; k < steps; ++k) {
        const QByteArray name = QByteArray::number(k % 100);
        file += name + exts[k % 4] + "\r\n";
        if (k % 1000 == 0)
            file += name + ".prefix\r\n" + name + ".suffix\r\n";
        names << QString::fromLatin1(name);
    }
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("ZORVdata/"));
    const QString path = data + QStringLiteral("Products/Big/Big.zsf");
    QDir().mkpath(data + QStringLiteral("Products/Big"));
    if (const QString e = WriteFileSafely(path, file, false); !e.isEmpty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e));
        return 1;
    }

    FolderContext folder(dir.path());
    AppContext &ctx = folder.ctx;
    ctx.state.ZorvDataDir = data;
    Loaded<frmTestPrinter2> w(ctx);
    w.show();
    QApplication::processEvents();
    if (w.lstProducts->count() != 1) {
        std::fprintf(stderr, "the window did not find the product\n");
        return 1;
    }

    // The click, and the list laid out as the first paint after it needs it.
    const auto clickInWindow = [&]() -> qint64 {
        w.lstProducts->setCurrentRow(-1);
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        w.lstProducts->setCurrentRow(0);
        (void)w.lstScript->visualItemRect(w.lstScript->item(steps - 1));
        const qint64 ns = t.nsecsElapsed();
        if (w.lstScript->count() != steps || w.lstScript->item(steps - 1)->text() != names.last() ||
            w.lstScript->item(steps - 1)->checkState() != Qt::Checked || !w.cmdDownload->isEnabled() ||
            folder.dialogs.messages)
            return -1;
        return ns;
    };
    const auto fillBareList = [&]() -> qint64 {
        QListWidget plain;
        plain.resize(w.lstScript->size());
        plain.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        plain.addItems(names);
        (void)plain.visualItemRect(plain.item(steps - 1));
        const qint64 ns = t.nsecsElapsed();
        return plain.count() == steps ? ns : -1;
    };

    // The reader's share of the click.
    const auto readScript = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        const ProductScript s = ReadScript(file);
        const qint64 ns = t.nsecsElapsed();
        return s.steps.size() == steps ? ns : -1;
    };

    // Each round runs both, taking turns at going first.
    QList<qint64> window, bare, reader;
    for (int r = 0; r < rounds; ++r) {
        const qint64 a = r % 2 ? fillBareList() : clickInWindow();
        const qint64 b = r % 2 ? clickInWindow() : fillBareList();
        const qint64 wt = r % 2 ? b : a, lt = r % 2 ? a : b;
        if (wt < 0 || lt < 0) {
            std::fprintf(stderr, "the window did not list the script\n");
            return 1;
        }
        window << wt;
        bare << lt;
        reader << readScript();
    }
    const double wm = median(window) / 1e6, bm = median(bare) / 1e6;
    std::printf("script: %.2f MiB, %d steps\n", double(QFile(path).size()) / (1024 * 1024), steps);
    std::printf("window product click (median of %d): %.1f ms\n", rounds, wm);
    std::printf("ReadScript alone on the same bytes (median of %d): %.1f ms\n", rounds, median(reader) / 1e6);
    std::printf("bare QListWidget, %d lines in one call (median of %d): %.1f ms\n", steps, rounds, bm);
    std::printf("ratio: %.2f (target <= 2)\n", wm / bm);
    return 0;
}
