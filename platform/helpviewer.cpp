/*
 * Shows the pages of a compiled HTML help archive in one reusable, non-modal window. ChmArchive
 * wraps the chmlib handle and reads objects by path, with a size cap. ChmBrowser loads every page,
 * picture and style sheet through that archive, which the window owns and lends to it by
 * reference. ChmHelpWindow builds a toolbar, a contents list from the archive's .hhc site map and
 * the page view; each list item keeps its page path under Qt::UserRole, and the first listed page
 * becomes the home page. ChmHelpViewer splits "file::/page", creates the window on first use,
 * attaches it under the right parent and then shows the topic.
 */
#include "helpviewer.h"

#include <chm_lib.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

// A single object above this is not a help page or picture of ours.
constexpr quint64 MaxObjectSize = 32ull * 1024 * 1024;
// Every URL that pageUrl builds uses this scheme; loadResource and follow read from the archive
// only for it.
const QString ChmScheme = QStringLiteral("chm");
const QString HelpTitle = QStringLiteral("ZORV Printer Utility Help");
constexpr int ContentsWidth = 280;  // the contents pane, unless a title needs more

// Callback for chm_enumerate, whose context is the list passed in by files(). Entries whose path
// ends in '/' are folders and are skipped, and CONTINUE lets the walk visit every entry.
int collectFile(chmFile *, chmUnitInfo *ui, void *context)
{
    auto *names = static_cast<QStringList *>(context);
    const QString name = QString::fromUtf8(ui->path);
    if (!name.endsWith(QLatin1Char('/')))
        names->append(name);
    return CHM_ENUMERATOR_CONTINUE;
}

// "&amp;" is replaced last so that an escaped entity survives: "&amp;lt;" becomes "&lt;", not "<".
QString decodeHtmlAttribute(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Splits at the first '#' and makes the path absolute: "intro.htm#setup" gives chm:/intro.htm with
// fragment "setup", and "/a.htm" keeps its single slash.
QUrl pageUrl(const QString &page)
{
    QUrl u;
    u.setScheme(ChmScheme);
    QString path = page;
    QString fragment;
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    u.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    if (!fragment.isEmpty())
        u.setFragment(fragment);
    return u;
}

QString escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

ChmArchive::~ChmArchive() { close(); }

// Closes any earlier archive first, so a failed open leaves nothing open. The absolute path is
// stored so that showTopic can compare it with the absolute form of a requested file.
bool ChmArchive::open(const QString &path)
{
    close();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return false;
    m_handle = chm_open(QFile::encodeName(fi.absoluteFilePath()).constData());
    if (m_handle)
        m_path = fi.absoluteFilePath();
    return m_handle != nullptr;
}

void ChmArchive::close()
{
    if (m_handle)
        chm_close(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

// Returns nothing when no archive is open, when the UTF-8 name is longer than CHM_MAX_PATHLEN, or
// when the object is missing, larger than MaxObjectSize or read short. A zero-length object
// returns an empty array without a retrieve call.
std::optional<QByteArray> ChmArchive::read(const QString &objectPath) const
{
    if (!m_handle)
        return std::nullopt;
    QString p = objectPath;
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    const QByteArray name = p.toUtf8();
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo ui{};
    if (chm_resolve_object(m_handle, name.constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (ui.length > MaxObjectSize)
        return std::nullopt;
    // The uninitialized buffer is either filled completely or dropped, because any partial read
    // fails the length check below.
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    if (ui.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(m_handle, &ui, reinterpret_cast<unsigned char *>(data.data()), 0,
                                              LONGINT64(ui.length));
    if (got != LONGINT64(ui.length))
        return std::nullopt;
    return data;
}

// Empty when no archive is open.
QStringList ChmArchive::files() const
{
    QStringList names;
    if (m_handle)
        chm_enumerate(m_handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &names);
    return names;
}

// The page view: resolves pages, pictures and style sheets inside the archive.
class ChmBrowser : public QTextBrowser {
public:
    explicit ChmBrowser(ChmArchive &archive, QWidget *parent) : QTextBrowser(parent), m_archive(archive)
    {
        // Clicked links arrive only through anchorClicked and are handled by
        // ChmHelpWindow::follow, which decides what is opened and where.
        setOpenLinks(false);
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Relative names resolve against the current page. Any other scheme yields an empty value,
        // so nothing outside the archive is loaded. A missing page gets a stub with its path
        // escaped, and a missing picture or style sheet gets nothing.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() != ChmScheme)
            return {};
        if (const auto data = m_archive.read(url.path()))
            return *data;
        if (type == QTextDocument::HtmlResource)
            return QStringLiteral("<html><body><h2>Page not found</h2><p>The help file holds no page %1.</p></body></html>")
                .arg(escaped(url.path().mid(1)));
        return {};
    }

private:
    ChmArchive &m_archive;
};

class ChmHelpWindow : public QWidget {
public:
    explicit ChmHelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        setObjectName(QStringLiteral("frmHelpViewer"));
        // Closing only hides the window, so ChmHelpViewer can reuse it with its archive still
        // open.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(HelpTitle);
        resize(900, 600);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("tbHelp"));
        layout->addWidget(bar);
        split = new QSplitter(this);
        layout->addWidget(split, 1);

        lstContents = new QListWidget(split);
        lstContents->setObjectName(QStringLiteral("lstContents"));
        browser = new ChmBrowser(m_archive, split);
        browser->setObjectName(QStringLiteral("txtPage"));
        split->addWidget(lstContents);
        split->addWidget(browser);
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
        // Starts at 280 and 620 pixels; fitContents may widen the first pane once titles are
        // loaded.
        split->setSizes({ContentsWidth, 900 - ContentsWidth});

        QAction *back = bar->addAction(QStringLiteral("Back"), browser, &QTextBrowser::backward);
        QAction *forward = bar->addAction(QStringLiteral("Forward"), browser, &QTextBrowser::forward);
        bar->addAction(QStringLiteral("Contents"), this, [this] { showPage(m_home); });
        // Both stay disabled until the browser reports history through the two signals connected
        // below.
        back->setEnabled(false);
        forward->setEnabled(false);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        QObject::connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) { follow(link); });
        // source() still names the page before while this signal runs: take the signal's.
        QObject::connect(browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) { pageChanged(url); });
        // Activation and a single click both call showPage. Clicking the page that is already
        // shown reloads it.
        QObject::connect(lstContents, &QListWidget::itemActivated, this,
                         [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });
        QObject::connect(lstContents, &QListWidget::itemClicked, this,
                         [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });

        // Esc and Ctrl+W close the window, as they close other viewers.
        QList<QKeySequence> closeKeys = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
        // The platform's own Close bindings are added, skipping any already in the list.
        for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close))
            if (!closeKeys.contains(keys))
                closeKeys.append(keys);
        for (const QKeySequence &keys : closeKeys) {
            auto *close = new QShortcut(keys, this);
            // These keys act only while the help window is the active window.
            close->setContext(Qt::WindowShortcut);
            QObject::connect(close, &QShortcut::activated, this, &QWidget::close);
        }
    }

    // Reopens the archive when none is open, when another file is asked for, or when the file no
    // longer exists. A failed open has already closed the old archive, so the history and contents
    // are cleared to drop pages that can no longer load. An empty page means the home page.
    void showTopic(const QString &chmPath, const QString &page)
    {
        if (!m_archive.isOpen() || m_archive.path() != QFileInfo(chmPath).absoluteFilePath()
            || !QFileInfo::exists(chmPath)) {
            if (!m_archive.open(chmPath)) {
                browser->clearHistory();
                browser->setHtml(QStringLiteral("<html><body><h2>Help not available</h2>"
                                                "<p>The help file %1 could not be read.</p></body></html>")
                                     .arg(escaped(chmPath)));
                lstContents->clear();
                return;
            }
            loadContents();
        }
        showPage(page.isEmpty() ? m_home : page);
    }

    // A window that is modal blocks every window outside it, so the help window goes under
    // the modal window while that one is open, and back to its owner when it closes.
    void attach(QWidget *owner)
    {
        m_owner = owner;
        QWidget *modal = QApplication::activeModalWidget();
        // Chooses the active modal widget as parent, unless that widget is this window, and
        // otherwise the owner.
        QWidget *parent = modal && modal != this ? modal : owner;
        if (parentWidget() != parent) {
            if (parentWidget())
                parentWidget()->removeEventFilter(this);
            // The geometry is saved and restored around setParent. showTopic's caller shows the
            // window again, because reparenting hides it.
            const QRect place = geometry();
            setParent(parent, Qt::Window);
            setGeometry(place);
        }
        // The filter goes only on a modal parent, so that hiding that parent sends the window back
        // to its owner.
        if (parent && parent != m_owner)
            parent->installEventFilter(this);
    }

    ChmBrowser *browser = nullptr;
    QListWidget *lstContents = nullptr;
    QSplitter *split = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When the modal parent hides, the window moves back under its owner with the same place,
        // and is shown again if it was visible. The event is still passed on.
        if (watched == parentWidget() && parentWidget() != m_owner.data() && event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            const bool shown = isVisible();
            const QRect place = geometry();
            setParent(m_owner.data(), Qt::Window);
            setGeometry(place);
            if (shown)
                show();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // With no page and no home page from a site map, a title-only page is shown. Asking for the
    // page already shown reloads it instead of setting the same source again.
    void showPage(const QString &page)
    {
        if (page.isEmpty()) {
            browser->setHtml(QStringLiteral("<html><body><h2>%1</h2></body></html>").arg(HelpTitle));
            return;
        }
        const QUrl url = pageUrl(page);
        if (url == browser->source())
            browser->reload();
        else
            browser->setSource(url, QTextDocument::HtmlResource);
    }

    // chm links stay inside the archive. http, https and mailto links (in any letter case) go to
    // the desktop's handler, and any other scheme is ignored.
    void follow(const QUrl &link)
    {
        const QUrl url = link.isRelative() ? browser->source().resolved(link) : link;
        if (url.scheme() == ChmScheme) {
            browser->setSource(url, QTextDocument::HtmlResource);
            return;
        }
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    }

    void pageChanged(const QUrl &url)
    {
        const QString title = browser->documentTitle();
        // "ZORV Printer Utility Help - Setup" for a page titled "Setup"; the bare title when the
        // page has none or repeats it.
        setWindowTitle(title.isEmpty() || title == HelpTitle ? HelpTitle : HelpTitle + QStringLiteral(" - ") + title);
        // The contents show where the page is, or nothing for a page they do not list.
        const QString current = url.path().mid(1);
        QListWidgetItem *found = nullptr;
        for (int i = 0; i < lstContents->count() && !found; ++i) {
            QListWidgetItem *item = lstContents->item(i);
            // Both sides are compared as normalized paths without the leading slash and without
            // fragments, case-insensitively, so an item "Intro.HTM#x" matches the current path
            // "intro.htm".
            if (pageUrl(item->data(Qt::UserRole).toString()).path().mid(1).compare(current, Qt::CaseInsensitive) == 0)
                found = item;
        }
        // The list emits no signals while the code moves the selection.
        const QSignalBlocker block(lstContents);
        if (found) {
            lstContents->setCurrentItem(found);
            lstContents->scrollToItem(found);
        } else {
            lstContents->setCurrentItem(nullptr);
            lstContents->clearSelection();
        }
    }

    // The contents list from the archive's site map (.hhc), in its order.
    void loadContents()
    {
        lstContents->clear();
        m_home.clear();
        // The first .hhc file in enumeration order, in any letter case, is the site map. Without
        // one the list stays empty and there is no home page.
        const QStringList names = m_archive.files();
        QString sitemap;
        for (const QString &n : names)
            if (n.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                sitemap = n;
                break;
            }
        if (sitemap.isEmpty())
            return;
        // An unreadable site map reads as empty text and adds no items.
        const QString text = QString::fromUtf8(m_archive.read(sitemap).value_or(QByteArray()));
        // A lazy match takes each object block separately. Inside it, a param must give name
        // before value, both in double quotes. Blocks that lack a Name or a Local are skipped.
        static const QRegularExpression object(QStringLiteral("<object[^>]*>(.*?)</object>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression param(
            QStringLiteral("<param\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\"\\s*/?>"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = object.globalMatch(text); it.hasNext();) {
            const QString body = it.next().captured(1);
            QString name, local;
            for (auto p = param.globalMatch(body); p.hasNext();) {
                const auto m = p.next();
                if (m.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                    name = decodeHtmlAttribute(m.captured(2));
                else if (m.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0)
                    local = decodeHtmlAttribute(m.captured(2));
            }
            if (name.isEmpty() || local.isEmpty())
                continue;
            auto *item = new QListWidgetItem(name, lstContents);
            item->setData(Qt::UserRole, local);
            if (m_home.isEmpty())
                m_home = local;
        }
        // Run after the items are added, because the width comes from their titles.
        fitContents();
    }

    // The contents pane as wide as its longest title, the page keeping at least half the window.
    void fitContents()
    {
        // Before the window is first shown the splitter has no size of its own yet.
        const bool shown = split->isVisible();
        // Before the splitter is first shown, the window's width stands in for the splitter's, and
        // the initial pane width stands in for its current size.
        const int total = (shown ? split->width() : width()) - split->handleWidth();
        const int pane = shown ? split->sizes().value(0) : ContentsWidth;
        const int titles = lstContents->sizeHintForColumn(0) + 2 * lstContents->frameWidth() + 4;
        if (titles <= pane)
            return;
        // With titles 400 wide and a total of 896, the panes become 400 and 496. With titles 500
        // wide, the contents pane stops at half, 448.
        const int wider = std::min(titles, total / 2);
        split->setSizes({wider, total - wider});
    }

    ChmArchive m_archive;
    QString m_home;
    QPointer<QWidget> m_owner;
};

ChmHelpViewer::ChmHelpViewer() = default;

ChmHelpViewer::~ChmHelpViewer()
{
    // The QPointer is null once the window has been destroyed with its parent, and deleting null
    // does nothing.
    delete m_window.data();
}

void ChmHelpViewer::showTopic(QWidget *owner, const QString &chmPathAndPage)
{
    QString file = chmPathAndPage;
    QString page;
    // Splits at the last "::/": "C:/h/help.chm::/setup.htm" gives "C:/h/help.chm" and "setup.htm".
    // Without a separator the whole text is the file and the home page is shown.
    const qsizetype sep = chmPathAndPage.lastIndexOf(QLatin1String("::/"));
    if (sep >= 0) {
        file = chmPathAndPage.left(sep);
        page = chmPathAndPage.mid(sep + 3);
    }
    if (!m_window)
        m_window = new ChmHelpWindow(owner);
    m_window->attach(owner);
    m_window->showTopic(file, page);
    // Shown, raised and activated after attach, since reparenting hides the window.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QWidget *ChmHelpViewer::window() const { return m_window.data(); }
