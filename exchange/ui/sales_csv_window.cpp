/*
 * Imports sales invoices from a CSV file and shows what was read and what was refused.
 * ImportuotiButtonClick gathers the VAT code, the currency code and the decimal sign, calls
 * ImportSalesCsv once and fills the table and the error memo from its result. While that call runs
 * it may come back through o.rate for an exchange rate; the rate dialog leaves its answer in the
 * shared currency state, where the callback picks it up. File and VAT code are remembered in the
 * ini file, the currency code starts at 0 each time.
 */
#include "exchange/ui/sales_csv_window.h"

#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "exchange/imports/sales_csv.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString kSalesCsvSection = QStringLiteral("ImportasPardCSV");

}  // namespace

TfImportPardCSV::TfImportPardCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportPardCSV"));
    setWindowTitle(QStringLiteral("Pardavimo faktūrų importas iš CSV"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Importuojamų failų adresas"), this));
    auto *row = new QHBoxLayout;
    EditFailas = namedEdit("EditFailas");
    SpeedButton1 = browseButton("SpeedButton1");
    ImportuotiButton = makeImportButton();
    row->addWidget(EditFailas, 1);
    row->addWidget(SpeedButton1);
    layout->addLayout(row);
    auto *form = new QFormLayout;
    EditPVM = namedEdit("EditPVM");
    EditPVM->installEventFilter(this);
    form->addRow(QStringLiteral("PVM tarifo kodas"), EditPVM);
    auto *cur = new QHBoxLayout;
    Edit1 = namedEdit("Edit1", QStringLiteral("0"));
    Edit1->installEventFilter(this);
    // LTL stands until Edit1Exit finds a currency row; the starting code 0 is not looked up when
    // the window opens.
    Label5 = new QLabel(QStringLiteral("LTL"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    cur->addWidget(Edit1);
    cur->addWidget(Label5);
    form->addRow(QStringLiteral("Valiutos kodas"), cur);
    layout->addLayout(form);
    layout->addWidget(ImportuotiButton, 0, Qt::AlignLeft);
    pages_ = new QTabWidget(this);
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The six titles have the order of the cells list in ImportuotiButtonClick, which fills by
    // position.
    grid_->setHorizontalHeaderLabels({core::FieldCaption("FaktNr"), QStringLiteral("Data"),
                                      core::FieldCaption("TpKodas"), QStringLiteral("Pavadinimas"),
                                      core::FieldCaption("DokumentoNr"), QStringLiteral("Suma")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    errors_ = reportMemo("Memo1", this);
    pages_->addTab(grid_, QStringLiteral("Pardavimai"));
    pages_->addTab(errors_, QStringLiteral("Klaidos"));
    putSaveReportInCorner(pages_);
    layout->addWidget(pages_, 1);
    resize(680, 440);
    setTabOrder(EditFailas, SpeedButton1);
    setTabOrder(SpeedButton1, EditPVM);
    setTabOrder(EditPVM, Edit1);
    setTabOrder(Edit1, ImportuotiButton);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kSalesCsvSection, QStringLiteral("Adresas")));
    EditPVM->setText(pdb.readString(kSalesCsvSection, QStringLiteral("PVMkodas")));
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("CSV failai (*.csv);;Visi failai(*.*) (*)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// Has to be called at this level, where the settingsChanges override and the edits it reads are
// still there.
TfImportPardCSV::~TfImportPardCSV() { writeSettings(); }

// Leaving Edit1 does not consume the event, so the edit still gets its own focus change; a key
// that PickOnKey took goes no further.
bool TfImportPardCSV::eventFilter(QObject *o, QEvent *e) {
    // Leaving the currency code shows its sign, edited or not.
    if (o == Edit1 && core::leavesField(e, o)) Edit1Exit();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditPVM && core::PickOnKey(12, EditPVM, k)) return true;
        if (o == Edit1 && core::PickOnKey(17, Edit1, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfImportPardCSV::Edit1Exit() {
    const int code = integerOrZero(Edit1->text());
    db::Table t(dataFolder_, QString::fromLatin1(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    // A code without a row in the table leaves the former sign on the label.
    if (t.findKey({code})) Label5->setText(t.field(QString::fromLatin1(ddf::valiuta::Zenklas)).asString());
}

void TfImportPardCSV::SpeedButton1Click() {
    const QString current = EditFailas->text();
    // For D:/in/sales.csv the dialog starts in D:/in; a cancelled choice comes back empty and
    // keeps the current file.
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void TfImportPardCSV::ImportuotiButtonClick() {
    errors_->clear();
    SalesCsvOptions o;
    o.vatCodeText = EditPVM->text();
    o.currencyCodeText = Edit1->text();
    // QLocale() is the program's default locale, and the option gets a single character, so the
    // first one is used.
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    // The rate is asked while reading, before anything is written.
    o.rate = [this](int code, const QString &date) -> std::optional<std::pair<double, int>> {
        // A new dialog is made for each question. GetRate is called for its effect on
        // currencyState, which has to be read at once, before another rate request changes it;
        // without a known rate the import gets nullopt.
        core::TValiutDlg dialog(this);
        if (askRate) dialog.runModal = askRate;
        dialog.GetRate(code, date, true);
        const core::CurrencyState &s = core::currencyState();
        if (!s.RateKnown) return std::nullopt;
        return std::make_pair(s.CurrencyRate, s.RateUnits);
    };
    const SalesCsvResult r = ImportSalesCsv(dataFolder_, pdbPath_, EditFailas->text(), o);
    grid_->setRowCount(0);
    for (const SalesCsvInvoice &inv : r.invoices) {
        const int at = grid_->rowCount();
        grid_->insertRow(at);
        // An invoice number of 0 leaves the first cell blank; a sum of 12.5 reads 12.50.
        const QStringList cells{inv.number ? QString::number(inv.number) : QString(), inv.date, inv.companyCode, inv.name,
                                inv.documentNumber, QString::number(inv.sum, 'f', 2)};
        for (int c = 0; c < cells.size(); ++c) grid_->setItem(at, c, new QTableWidgetItem(cells.at(c)));
    }
    errors_->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    keepReport(r.report);
    // Table, memo and kept report are set before this return, so a refused file does not leave the
    // previous run's rows and errors in view.
    if (ShowFileRefusal(r.fileErrorCode, r.fileError)) return;
    // The error page is brought forward when something was refused; otherwise the page in view
    // stays.
    if (r.report.anyRefused()) pages_->setCurrentWidget(errors_);
    core::ShowErrorByCode(r.finishingCode(), r.report.finishingText());
}

void TfImportPardCSV::settingsChanges(ini::IniFile::Changes &c) {
    // The currency code is left out, so it does not carry over to the next opening.
    c.writeString(kSalesCsvSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kSalesCsvSection, QStringLiteral("PVMkodas"), EditPVM->text());
}

void registerSalesCsvWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportPardCSV"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportPardCSV(data, pdb); });
}

}  // namespace exchange
