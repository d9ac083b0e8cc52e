// The window shell, through a small probe window of each family built on it.
#include "SettingsWindow.h"
#include "WindowShell.h"
#include "doubles.h"
#include "faces.h"
#include "resourceWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace {

// The form area's size in twips, shared by every probe; ClientPixels turns it into the pixel size
// the test expects.
constexpr int WidthTwips = 4200, HeightTwips = 1800;

// What every probe records: its loads, and a control on its form area.
struct ProbeState {
    int loads = 0;
    // Set last in each probe constructor, so a load that ran from a base constructor would find it
    // still false and fail the check in load().
    bool built = false;  // every constructor has run
    QLabel *lblProbe = nullptr;

    // Puts the probe label on the given form area at a twips position; the test later reads the
    // face and pixel size the shell gave it.
    void place(QWidget *form)
    {
        lblProbe = new QLabel(QStringLiteral("Probe"), form);
        lblProbe->setGeometry(TwipsRect(120, 120, 1200, 255));
    }
    void load()
    {
        EXPECT_TRUE(built) << "the load runs once the window is constructed";
        ++loads;
    }
};

// The settings-window family, whose single load reaches the probe through the LoadControls
// override.
class SettingsProbe : public SettingsWindow, public ProbeState {
public:
    static SettingsWindowParams params()
    {
        SettingsWindowParams p;
        p.baseCaption = QStringLiteral("Probe Settings");
        p.tag = QStringLiteral("Probe Settings");
        p.fileTag = QStringLiteral("[ZORVPRB,v1.0]");
        // Help topic "8" must match this family's entry in Families, which the test compares with
        // the state's HelpTopic after loading.
        p.helpTopic = QStringLiteral("8");
        p.widthTwips = WidthTwips;
        p.heightTwips = HeightTwips;
        return p;
    }
    // The LoadKey parameter means the class can only be built through Loaded<SettingsProbe>, as
    // the static_asserts below check.
    SettingsProbe(const LoadKey &key, AppContext &c) : SettingsWindow(key, c, params())
    {
        place(formArea());
        built = true;
    }

protected:
    void LoadControls() override { load(); }
};

class ResourceProbe : public ResourceWindow, public ProbeState {
public:
    ResourceProbe(const LoadKey &key, AppContext &c)
        : ResourceWindow(key, c,
                         {.caption = QStringLiteral("Probe Resource"), .tag = QStringLiteral("Probe Resource"),
                          .helpTopic = QStringLiteral("2"), .widthTwips = WidthTwips, .heightTwips = HeightTwips},
                         nullptr)
    {
        place(formArea());
        built = true;
    }

protected:
    void Form_Load()
    {
        load();
        // After loading, the state's HelpTopic is expected to equal this window's topic.
        loadHelp();
    }
};

// A plain dialog with a menu bar and a gated Help item, and one with neither.
class DialogProbe : public WindowShell, public ProbeState {
public:
    // One flag chooses both the menu bar and the Help item with topic "5", or neither; without
    // them HelpTopic must stay untouched.
    DialogProbe(const LoadKey &, AppContext &c, bool menuBar)
        : WindowShell(c,
                      {.caption = QStringLiteral("Probe Dialog"), .widthTwips = WidthTwips, .heightTwips = HeightTwips,
                       .menuBar = menuBar, .helpMenu = menuBar ? HelpMenu::Topic : HelpMenu::None,
                       .helpTopic = menuBar ? QStringLiteral("5") : QString()})
    {
        place(formArea());
        built = true;
    }

protected:
    void Form_Load()
    {
        load();
        loadHelp();
    }
};

// None of the probes can be built from the context alone, so every window in the test goes through
// Loaded<P> and its load.
static_assert(!std::is_constructible_v<SettingsProbe, AppContext &>, "made through Loaded");
static_assert(!std::is_constructible_v<ResourceProbe, AppContext &>, "made through Loaded");
static_assert(!std::is_constructible_v<DialogProbe, AppContext &, bool>, "made through Loaded");

// window owns the object; probe points into the same object through its ProbeState base, so it
// must not outlive window.
struct Made {
    std::unique_ptr<WindowShell> window;
    ProbeState *probe = nullptr;
};

template <class P, class... Args>
Made make(AppContext &ctx, Args... args)
{
    // The one Loaded<P> pointer converts to both bases, WindowShell for ownership and ProbeState
    // for the recorded loads.
    auto *w = new Loaded<P>(ctx, args...);
    return {std::unique_ptr<WindowShell>(w), w};
}

struct Family {
    const char *name;
    std::function<Made(AppContext &)> make;
    const char *helpTopic;  // nullptr: the window has no Help
};

// The topic column must equal the helpTopic each probe passes to its base; null marks the dialog
// without Help.
const Family Families[] = {
    {"settings window", make<SettingsProbe>, "8"},
    {"resource window", make<ResourceProbe>, "2"},
    {"plain dialog", [](AppContext &c) { return make<DialogProbe>(c, true); }, "5"},
    {"plain dialog without menu bar", [](AppContext &c) { return make<DialogProbe>(c, false); }, nullptr},
};

}  // namespace

TEST(WindowShell, EveryFamilyHasTheSameFrameFaceHelpGatingAndOneLoad)
{
    // The fixed frame every family must get: a dialog with title, system menu and close button,
    // and a fixed size.
    const Qt::WindowFlags fixed = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::MSWindowsFixedSizeDialogHint;
    const QSize client = ClientPixels(WidthTwips, HeightTwips);
    for (const Family &family : Families) {
        // 6 is no product type: Help stays enabled, as for every type but 0 and 4.
        for (const qint16 code : {0, 1, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(testing::Message() << family.name << ", product type " << code);
            TestContext t;
            t.state().ProductCode = code;
            // "old" is a marker: it shows whether loading replaced the HelpTopic or left it alone.
            t.state().HelpTopic = QStringLiteral("old");
            const Made m = family.make(t.ctx);
            WindowShell &w = *m.window;

            // Exactly one load per window, whatever the family.
            EXPECT_EQ(m.probe->loads, 1);
            EXPECT_EQ(w.windowFlags(), fixed);
            EXPECT_TRUE(w.isModal());
            EXPECT_EQ(m.probe->lblProbe->font().family(), SansFace);
            EXPECT_EQ(m.probe->lblProbe->font().pixelSize(), 11);
            EXPECT_EQ(w.formArea()->size(), client);
            // Activating the layout first makes the minimum and maximum sizes final before they
            // are compared.
            if (w.layout())
                w.layout()->activate();
            EXPECT_EQ(w.minimumSize(), w.maximumSize());

            if (!family.helpTopic) {
                // Without a menu bar the window is its own form area, sized to the client area
                // alone.
                EXPECT_EQ(w.formArea(), &w);
                EXPECT_EQ(w.menuBar, nullptr);
                EXPECT_EQ(w.size(), client);
                EXPECT_EQ(w.mnuHelp, nullptr);
                EXPECT_EQ(t.state().HelpTopic, QStringLiteral("old"));
                continue;
            }
            ASSERT_NE(w.menuBar, nullptr);
            // With a menu bar the form area starts right below it, and the window grows by the
            // bar's height.
            EXPECT_EQ(w.formArea()->geometry(), QRect(QPoint(0, w.menuBar->height()), client));
            EXPECT_EQ(w.size(), client + QSize(0, w.menuBar->height()));
            EXPECT_EQ(w.menuBar->font(), QApplication::font(w.menuBar)) << "the menu bar keeps the system's face";
            // The bar holds exactly two entries, the File menu and then the Help action.
            EXPECT_EQ(w.menuBar->actions(), (QList<QAction *>{w.mnuFile->menuAction(), w.mnuHelp}));
            EXPECT_EQ(w.mnuHelp->text(), QStringLiteral("&Help"));
            // Help is disabled only for product types 0 and 4.
            EXPECT_EQ(w.mnuHelp->isEnabled(), code != 0 && code != 4);
            EXPECT_EQ(t.state().HelpTopic, QLatin1String(family.helpTopic));
        }
    }
}
