/*
 * Builds the regional options window: two lists that can't be edited, holding the currency and
 * decimal symbols from the window's RegionalTables. The lists' current indexes make up
 * RegionalOptions, which feeds the printer job in CommandBuffer and the key/value records written
 * to a file. Reading a file sets the same two indexes back through the same tables. The report
 * shows each list's caption rather than its index.
 */
#include "frmRegional.h"

#include "clsKeyVal.h"
#include "frmRegionalPrint.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Settings for SettingsWindow: a key/value file layout that isn't scrambled, and a printable
// report whose page height comes from frmRegionalPrint.
SettingsWindowParams regionalParams()
{
    SettingsWindowParams p;
    p.baseCaption = regional::Caption;
    p.tag = regional::WindowTag;
    p.fileTag = regional::FileTag;
    p.filter = regional::Filter;
    p.fileTitle = regional::FileTitle;
    // Nothing marks this window unsaved, so no question is ever asked.
    p.helpTopic = regional::HelpTopic;
    p.helpGated = true;
    p.layout = SettingsLayout::KeyVal;
    p.scrambled = false;
    p.hasPrint = true;
    p.reportHeightTwips = frmRegionalPrint::HeightTwips;
    p.confirmation = regional::Confirmation;
    // Audit options files carry the same tag.
    p.ownKeys = regional::Keys;
    p.widthTwips = 6120;
    p.heightTwips = 3930;
    return p;
}

}  // namespace

frmRegional::frmRegional(const LoadKey &key, AppContext &context, QWidget *parent)
    : SettingsWindow(key, context, regionalParams(), parent)
{
    setObjectName(QStringLiteral("frmRegional"));
    QWidget *form = formArea();

    // A list with its label 240 twips above it.
    auto list = [form](QComboBox *&box, const char *name, QLabel *&label, const char *labelName, const QString &caption,
                       int y, const char *tip) {
        label = new QLabel(caption, form);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(TwipsRect(240, y - 240, 1695, 240));
        box = new QComboBox(form);
        box->setObjectName(QLatin1String(name));
        box->setEditable(false);
        box->setGeometry(TwipsRect(240, y, 1695, 315));
        box->setToolTip(QLatin1String(tip));
        label->setBuddy(box);
    };
    // The currency label spans 240 to 480 twips and its list 480 to 795. The decimal pair sits at
    // 1080 to 1635, so the two pairs never overlap.
    list(cboCurrency, "cboCurrency", lblCurrency, "lblCurrency", QStringLiteral("Currency Symbol"), 480,
         "Set the currency symbol");
    list(cboDecimal, "cboDecimal", lblDecimal, "lblDecimal", QStringLiteral("Decimal Symbol"), 1320,
         "Set the decimal symbol");

    addSeparatorLine(240, 5880, 3120);

    // The focus moves from the currency list to the decimal list, then to the download button that
    // the base window supplies.
    setTabOrder(cboCurrency, cboDecimal);
    setTabOrder(cboDecimal, cmdDownload);
}

frmRegional::~frmRegional() = default;

void frmRegional::LoadControls()
{
    // The order of entries in each table gives the indexes their meaning for Options, the job and
    // the file records.
    FillList(cboCurrency, m_tables.CurrencyTable);
    FillList(cboDecimal, m_tables.DecimalTable);
}

void frmRegional::ResetOptions()
{
    // A reset selects the first entry of each table.
    SetListIndex(cboCurrency, 0);
    SetListIndex(cboDecimal, 0);
}

// These are raw indexes, so a list with no entries would give -1.
RegionalOptions frmRegional::Options() const { return {cboCurrency->currentIndex(), cboDecimal->currentIndex()}; }

// The job replaces all of CommandBuffer.
void frmRegional::UpdatePrinterProperties() { ctx.state.CommandBuffer = RegionalJob(ctx.state, m_tables, Options()); }

void frmRegional::WriteKeyVal(clsKeyVal &kv) const { WriteRegionalRecords(kv, m_tables, Options()); }

void frmRegional::ReadKeyVal(const clsKeyVal &kv)
{
    const RegionalOptions o = ReadRegionalRecords(kv, m_tables);
    SetListIndex(cboCurrency, o.currency);
    SetListIndex(cboDecimal, o.decimal);
}

bool frmRegional::BuildReport(ReportForm &form)
{
    // The report gets the captions shown, not the indexes.
    frmRegionalPrint::Form_Load(form, cboCurrency->currentText(), cboDecimal->currentText());
    return true;
}

QString frmRegional::ReportInfoText() const { return frmRegionalPrint::ReportInfoText(); }
