/*
 * Keeps the settings wizard's pages for the run. A static map holds the factories filled at
 * registration, and a WizardPages object makes each page on first reference, remembers it by
 * WizardPage and unloads it through its close handler. WizardStep hides the page it leaves and
 * shows the next one nested. Meanwhile it holds a Busy on the page left, so an unload during that
 * show defers the page's deletion until the step returns.
 */
#include "wizardPages.h"

#include "appstate.h"
#include "netlineRunState.h"
#include "SettingsWindow.h"

#include <cstdlib>
#include <cxxabi.h>
#include <QDialog>
#include <QMetaObject>
#include <QtGlobal>
#include <utility>

namespace {

// A function-local static, so the factory map exists no matter in which order statics are
// initialised.
std::map<WizardPage, WizardPages::Factory> &factories()
{
    static std::map<WizardPage, WizardPages::Factory> made;
    return made;
}

}  // namespace

void WizardPages::setFactory(WizardPage page, Factory factory) { factories()[page] = std::move(factory); }

WizardPages::~WizardPages()
{
    // Nothing is on the stack any more when the run ends; the pages must not reach ctx.run here.
    const QList<QPointer<QDialog>> made = std::exchange(m_made, {});
    m_loaded.clear();
    m_doomed.clear();
    for (const QPointer<QDialog> &window : made)
        delete window.data();
}

QDialog *WizardPages::page(AppContext &ctx, WizardPage page)
{
    if (QDialog *existing = loaded(page))
        return existing;
    // The start page is never made here; it exists only after announceStart.
    if (page == WizardPage::Start)
        return nullptr;
    const auto factory = factories().find(page);
    if (factory == factories().end() || !factory->second)
        return nullptr;
    QDialog *window = factory->second(ctx);
    if (!window)
        return nullptr;
    // Drops entries of pages already deleted, so m_made does not keep growing over repeated runs
    // of the wizard.
    m_made.removeAll(QPointer<QDialog>());
    m_made.append(window);
    // Replaces any stale entry whose window was deleted; the new entry starts as not unloading.
    m_loaded[page] = Entry{window, false};
    return window;
}

QDialog *WizardPages::loaded(WizardPage page) const
{
    const auto it = m_loaded.find(page);
    return it == m_loaded.end() ? nullptr : it->second.window.data();
}

void WizardPages::setWizardLayout(AppContext &ctx, WizardPage target)
{
    if (auto *wizardPage = as<IWizardPage>(target, page(ctx, target)))
        wizardPage->SetWizardLayout(true);
}

void WizardPages::updatePrinter(AppContext &ctx, WizardPage target)
{
    if (auto *wizardPage = as<IWizardPage>(target, page(ctx, target)))
        wizardPage->UpdatePrinter();
}

IWizardStart *WizardPages::start() const { return as<IWizardStart>(WizardPage::Start, loaded(WizardPage::Start)); }

void WizardPages::wrongType(WizardPage page, const QDialog *window, const char *wanted)
{
    int status = -1;
    // Turns typeid's mangled name into a readable one. A status other than 0 logs the raw name
    // instead, and free releases the buffer (free of nullptr does nothing).
    char *readable = abi::__cxa_demangle(wanted, nullptr, nullptr, &status);
    qCritical("The wizard's page %d (\"%s\", a %s) is not the %s asked for.", int(page),
              qPrintable(window->objectName()), window->metaObject()->className(), status == 0 ? readable : wanted);
    std::free(readable);
}

void WizardPages::announceStart(QDialog *start) { m_loaded[WizardPage::Start] = Entry{start, false}; }

void WizardPages::leaveStart(QDialog *start)
{
    const auto it = m_loaded.find(WizardPage::Start);
    // Only the start page that announced itself is forgotten, so an older start page's destructor
    // cannot remove a newer page's entry.
    if (it != m_loaded.end() && it->second.window == start)
        m_loaded.erase(it);
}

void WizardPages::unload(WizardPage page)
{
    auto it = m_loaded.find(page);
    // The unloading flag makes a re-entrant unload of the same page, coming from the cycle of
    // close handlers, return at once.
    if (it == m_loaded.end() || !it->second.window || it->second.unloading)
        return;
    it->second.unloading = true;
    const QPointer<QDialog> window = it->second.window;
    // The close handler may unload other pages, which may try this one again (it does nothing).
    if (auto *handler = dynamic_cast<IWizardPage *>(window.data()))
        handler->WizardUnload();
    if (window)
        window->hide();
    // Looked up again because the handler may have removed or replaced this entry; only an entry
    // still holding this window is erased.
    it = m_loaded.find(page);
    if (it != m_loaded.end() && it->second.window == window)
        m_loaded.erase(it);
    if (window && page != WizardPage::Start)
        deleteWhenFree(window);
}

void WizardPages::deleteWhenFree(QDialog *window)
{
    // A page with a living Busy is queued instead of deleted, for example the page a WizardStep
    // left while the step's nested show runs.
    if (m_busy.value(window) > 0) {
        if (!m_doomed.contains(window))
            m_doomed.append(window);
        return;
    }
    window->deleteLater();
}

WizardPages::Busy::Busy(WizardPages &pages, QDialog *page) : m_pages(pages), m_page(page)
{
    if (m_page)
        ++m_pages.m_busy[m_page];
}

WizardPages::Busy::~Busy()
{
    if (!m_page)
        return;
    auto it = m_pages.m_busy.find(m_page);
    // Several Busy objects on one page count up, and only the last one to go releases the deferred
    // deletion. With two, the first destructor leaves a count of 1 and returns.
    if (it == m_pages.m_busy.end() || --it.value() > 0)
        return;
    m_pages.m_busy.erase(it);
    // Walks backwards so that removeAt keeps the remaining indices valid. Entries of other live
    // pages stay, and entries whose window is already gone are dropped.
    for (qsizetype i = m_pages.m_doomed.size(); i-- > 0;) {
        QDialog *doomed = m_pages.m_doomed.at(i).data();
        if (doomed && doomed != m_page)
            continue;
        m_pages.m_doomed.removeAt(i);
        if (doomed)
            doomed->deleteLater();
    }
}

void WizardStep(AppContext &ctx, QDialog *from, WizardPage target)
{
    auto &pages = ctx.run.get<WizardPages>();
    // The Busy lives until showNested returns, so a page unloaded during the nested show is
    // deleted only after this step is done with it.
    const WizardPages::Busy busy(pages, from);
    QDialog *next = pages.page(ctx, target);
    if (!next || next == from)
        return;
    if (from)
        from->hide();
    ctx.platform.dialogs->showNested(next);
}

void UnloadWizardPages(AppContext &ctx, std::initializer_list<WizardPage> order)
{
    auto &pages = ctx.run.get<WizardPages>();
    for (const WizardPage page : order)
        pages.unload(page);
}

void EndWizard(AppContext &ctx)
{
    auto &pages = ctx.run.get<WizardPages>();
    // Marked saved, and isFromWizard cleared, before the unloads, because each unload runs that
    // page's close handler.
    for (const WizardPage page : {WizardPage::Sequential, WizardPage::Email})
        if (auto *window = dynamic_cast<SettingsWindow *>(pages.loaded(page)))
            window->FileSaved = true;
    ctx.run.get<NetlineRunState>().isFromWizard = false;
    UnloadWizardPages(ctx, {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate});
}
