#pragma once
// The settings wizard's pages: made on first reference, unloaded by the close handlers (which call
// each other's pages in a cycle), and the nested steps between them. The pages reach one another
// only through here: each gives its part of a client profile as a value and takes one back, and
// the start page lends the save page its client list and its report.
#include "clientProfiles.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <type_traits>
#include <typeinfo>

struct AppContext;

enum class WizardPage { Start, Sequential, Email, Network, SaveUpdate };

// Every wizard page also derives from this (beside its QDialog base).
class IWizardPage {
public:
    virtual ~IWizardPage() = default;
    // The page's close handler as an unload runs it (the sequential and e-mail pages ask no save
    // question while isFromWizard is set).
    virtual void WizardUnload() = 0;
    // The wizard layout (on) or the stand-alone one: only the sequential and e-mail pages have both.
    virtual void SetWizardLayout(bool /*on*/) {}
    // Builds the page's job into CommandBuffer: only the sequential and e-mail pages send one.
    virtual void UpdatePrinter() {}
};

// A page's part of a client profile: given as a value, and taken back as LoadProfile puts it
// there (each value through the page's change handlers).
template <class Part>
class IProfilePart {
public:
    virtual Part profilePart() const = 0;
    virtual void applyProfile(const Part &part) = 0;

protected:
    ~IProfilePart() = default;
};

// The save page's part: the client a loaded profile is saved under.
struct ClientNamePart {
    QString clientName;
    bool operator==(const ClientNamePart &) const = default;
};

// The page that holds each part.
template <class Part>
constexpr WizardPage ProfilePartPage()
{
    if constexpr (std::is_same_v<Part, SequentialValues>)
        return WizardPage::Sequential;
    else if constexpr (std::is_same_v<Part, EmailAccount>)
        return WizardPage::Email;
    else if constexpr (std::is_same_v<Part, NetworkProfilePart>)
        return WizardPage::Network;
    else {
        static_assert(std::is_same_v<Part, ClientNamePart>, "no wizard page holds this part");
        return WizardPage::SaveUpdate;
    }
}

// What the save page uses of the start page.
class IWizardStart {
public:
    // cboBank's entries, and whether the list file was read whole at load (no error).
    virtual ClientList clientList() const = 0;
    // A client whose profile the save page has just created joins the list.
    virtual void addClient(const QString &name) = 0;
    // The wizard report on a printer chosen in "Page Setup".
    virtual void PrintSettings() = 0;

protected:
    ~IWizardStart() = default;
};

// Run-long: ctx.run.get<WizardPages>().
class WizardPages {
public:
    // A page's factory: a new page without owner, loaded (its Form_Load has run).
    using Factory = std::function<QDialog *(AppContext &)>;
    static void setFactory(WizardPage page, Factory factory);

    WizardPages() = default;
    WizardPages(const WizardPages &) = delete;
    WizardPages &operator=(const WizardPages &) = delete;
    // Deletes the pages made here that still exist.
    ~WizardPages();

    // The page, created (with its load) on first reference; nullptr without a factory. Start: the
    // start page that announced itself, or nullptr.
    QDialog *page(AppContext &ctx, WizardPage page);
    // The same as a T: nullptr also when the page is no T, which the log tells.
    template <class T>
    T *get(AppContext &ctx)
    {
        return as<T>(T::ThisPage, page(ctx, T::ThisPage));
    }
    QDialog *loaded(WizardPage page) const;  // nullptr while not loaded
    template <class T>
    T *loadedAs() const
    {
        return as<T>(T::ThisPage, loaded(T::ThisPage));
    }

    // A part of a client profile from the page that holds it, made on first reference; an empty
    // part when there is no such page, or when it holds no such part (which the log tells).
    template <class Part>
    Part profilePart(AppContext &ctx)
    {
        constexpr WizardPage holder = ProfilePartPage<Part>();
        const auto *pagePart = as<IProfilePart<Part>>(holder, page(ctx, holder));
        return pagePart ? pagePart->profilePart() : Part{};
    }
    // The three settings pages' parts, the pages referred to in page order.
    ClientProfileParts profileParts(AppContext &ctx)
    {
        return {profilePart<SequentialValues>(ctx), profilePart<EmailAccount>(ctx),
                profilePart<NetworkProfilePart>(ctx)};
    }
    // Gives a part to the page that holds it, made on first reference.
    template <class Part>
    void applyProfile(AppContext &ctx, const Part &part)
    {
        constexpr WizardPage holder = ProfilePartPage<Part>();
        if (auto *pagePart = as<IProfilePart<Part>>(holder, page(ctx, holder)))
            pagePart->applyProfile(part);
    }
    // The page, made on first reference, in its wizard layout (a Next before its step).
    void setWizardLayout(AppContext &ctx, WizardPage page);
    // The page, made on first reference, builds its job into CommandBuffer.
    void updatePrinter(AppContext &ctx, WizardPage page);
    // The start page while one is loaded.
    IWizardStart *start() const;

    // The start page belongs to the main window's command, which creates and deletes it: it calls
    // announceStart(this) in its load and leaveStart(this) in its destructor.
    void announceStart(QDialog *start);
    void leaveStart(QDialog *start);

    // Nothing when the page is not loaded or is being unloaded now. Otherwise: its WizardUnload()
    // once, hide it (ending its nested shows), forget it, and delete it once no Busy of it is left
    // (deleteLater, so not before the handler that unloaded it has returned). The start page is
    // only hidden and forgotten, never deleted.
    void unload(WizardPage page);

    // Held by a handler of a page while it runs nested loops (WizardStep holds one for the page it
    // leaves): an unload meanwhile deletes the page only after the last Busy of it has gone.
    class Busy {
    public:
        Busy(WizardPages &pages, QDialog *page);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        WizardPages &m_pages;
        QDialog *m_page;
    };

private:
    struct Entry {
        QPointer<QDialog> window;
        bool unloading = false;
    };
    void deleteWhenFree(QDialog *window);
    template <class T>
    static T *as(WizardPage page, QDialog *window)
    {
        T *typed = dynamic_cast<T *>(window);
        if (window && !typed)
            wrongType(page, window, typeid(T).name());
        return typed;
    }
    static void wrongType(WizardPage page, const QDialog *window, const char *wanted);

    std::map<WizardPage, Entry> m_loaded;
    QHash<QDialog *, int> m_busy;       // Busy count per page
    QList<QPointer<QDialog>> m_doomed;  // unloaded, waiting for their Busy to end
    QList<QPointer<QDialog>> m_made;    // every page made here, for the destructor
};

// The step rule: hides from, then shows the target page (first reference creates it) with
// showNested, from inside the caller's handler; returns when the target is hidden or unloaded.
// When the target cannot be made, from stays as it is.
void WizardStep(AppContext &ctx, QDialog *from, WizardPage target);
// Unloads the pages in the order given (choosing a client: Email, Sequential, Network,
// SaveUpdate; Default: SaveUpdate, Network, Email, Sequential).
void UnloadWizardPages(AppContext &ctx, std::initializer_list<WizardPage> order);
// Ending the wizard: FileSaved true on the loaded sequential and e-mail pages, isFromWizard false,
// then unload Sequential, Email, Network, SaveUpdate. The start page's own Cancel and close then
// also unload (hide) it.
void EndWizard(AppContext &ctx);
