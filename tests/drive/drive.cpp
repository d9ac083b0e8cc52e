// Drives the real program from inside, the way a user would, for the end-to-end tests that need
// it in a given state (a page open, a box up, a pause running) when something happens from
// outside. ZORV_DRIVE holds the steps, one per line; each waits until its widget is there,
// visible and enabled, then acts, and the next step starts. An action runs from a timer of its
// own, so a window or box it opens (with an event loop of its own) does not stop the steps.
//
//   trigger <action>            a QAction of that object name
//   click <window>/<button>     a button of a shown top-level window
//   check <window>/<box>        ticks a check box (uncheck: clears it)
//   type <window>/<box> <text>  clears a line edit and types the text into it
//   row <window>/<list> <n>     makes row n of a list current
//   pick <window>/<view> <text> makes current the first row whose first column shows the text
//   shown <window>[/<child>]    waits for a shown top-level window of that name (or for its child)
//   box                         waits for a shown message box
//   wait <ms>                   waits
//   say <text>                  writes "zorv-drive: <text>" to standard error
//   signal <TERM|INT|HUP>       says "signal", then sends the signal to the program itself
//   early <TERM|INT|HUP>        the same at once, while the application is still being made
//                               (the plugin is loaded then); only as the first step
//
// Every step done is said on standard error ("zorv-drive: done <n>"), and a step that finds no
// widget within 60 seconds is said as "zorv-drive: timed out at <n>: <step>".
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "zorv-drive: %s\n", qPrintable(text));
    std::fflush(stderr);
}

void signalSelf(const QString &name)
{
    const int sig = name == QLatin1String("INT") ? SIGINT : name == QLatin1String("HUP") ? SIGHUP : SIGTERM;
    say(QStringLiteral("signal"));
    ::kill(::getpid(), sig);
}

QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

// "<window>/<child>": the child when its window is shown and it is visible and enabled.
template <typename T>
T *shownChild(const QString &path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    QWidget *window = shownWindow(path.left(slash));
    if (!window)
        return nullptr;
    T *child = window->findChild<T *>(path.mid(slash + 1));
    return child && child->isVisible() && child->isEnabled() ? child : nullptr;
}

QAction *enabledAction(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        for (QAction *a : w->findChildren<QAction *>(name))
            if (a->isEnabled())
                return a;
    return nullptr;
}

bool messageBoxShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMessageBox *>(w))
            return true;
    return false;
}

// Runs fn from a timer of its own, once the current step's timer has returned.
template <typename F>
void later(QObject *context, F fn)
{
    QTimer::singleShot(0, context, fn);
}

class Driver : public QObject {
public:
    explicit Driver(const QStringList &steps) : m_steps(steps)
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
        m_poll.start();
        m_since.start();
    }

private:
    void tick()
    {
        if (m_next >= m_steps.size()) {
            m_poll.stop();
            return;
        }
        if (step(m_steps.at(m_next))) {
            say(QStringLiteral("done %1").arg(m_next));
            ++m_next;
            m_since.restart();
        } else if (m_since.hasExpired(60000)) {
            say(QStringLiteral("timed out at %1: %2").arg(m_next).arg(m_steps.at(m_next)));
            m_poll.stop();
        }
    }

    // Carries out one step; false while its widget is not there yet.
    bool step(const QString &line)
    {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString target = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        if (verb == QLatin1String("trigger")) {
            QAction *a = enabledAction(target);
            if (a)
                later(a, [a] { a->trigger(); });
            return a;
        }
        if (verb == QLatin1String("click") || verb == QLatin1String("check") || verb == QLatin1String("uncheck")) {
            QAbstractButton *b = shownChild<QAbstractButton>(target);
            if (b && verb == QLatin1String("click"))
                later(b, [b] { b->click(); });
            else if (b)
                later(b, [b, on = verb == QLatin1String("check")] { b->setChecked(on); });
            return b;
        }
        if (verb == QLatin1String("type")) {
            QLineEdit *e = shownChild<QLineEdit>(target);
            if (e)
                later(e, [e, rest] {
                    e->clear();
                    QTest::keyClicks(e, rest);
                });
            return e;
        }
        if (verb == QLatin1String("row")) {
            QAbstractItemView *v = shownChild<QAbstractItemView>(target);
            if (v && v->model() && v->model()->rowCount() > rest.toInt())
                later(v, [v, row = rest.toInt()] { v->setCurrentIndex(v->model()->index(row, 0)); });
            else
                v = nullptr;
            return v;
        }
        if (verb == QLatin1String("pick")) {
            QAbstractItemView *v = shownChild<QAbstractItemView>(target);
            const QModelIndexList found =
                v && v->model() ? v->model()->match(v->model()->index(0, 0), Qt::DisplayRole, rest, 1, Qt::MatchExactly)
                                : QModelIndexList();
            if (!found.isEmpty())
                later(v, [v, index = QPersistentModelIndex(found.first())] { v->setCurrentIndex(index); });
            return !found.isEmpty();
        }
        if (verb == QLatin1String("shown"))
            return target.contains(QLatin1Char('/')) ? shownChild<QWidget>(target) != nullptr
                                                     : shownWindow(target) != nullptr;
        if (verb == QLatin1String("box"))
            return messageBoxShown();
        if (verb == QLatin1String("wait"))
            return m_since.hasExpired(target.toInt());
        if (verb == QLatin1String("say")) {
            say(line.section(QLatin1Char(' '), 1));
            return true;
        }
        if (verb == QLatin1String("signal")) {
            signalSelf(target);
            return true;
        }
        say(QStringLiteral("unknown step: %1").arg(line));
        return true;
    }

    QStringList m_steps;
    qsizetype m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_since;
};

}  // namespace

class DrivePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "zorvdrive.json")
public:
    QObject *create(const QString &key, const QString &) override
    {
        if (key.compare(QLatin1String("zorvdrive"), Qt::CaseInsensitive) != 0)
            return nullptr;
        QStringList steps = qEnvironmentVariable("ZORV_DRIVE").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!steps.isEmpty() && steps.first().startsWith(QLatin1String("early ")))
            signalSelf(steps.takeFirst().section(QLatin1Char(' '), 1, 1));
        return new Driver(steps);
    }
};

#include "drive.moc"
