/*
 * Imports purchase and sales documents from a CSV file and shows the outcome on three pages. One
 * click gathers the options, runs the import to its end and splits the single returned list
 * between two grids by its purchase flag, with the error lines going to the third page. The pages
 * are filled before the file error is tested, so a failed run also replaces the earlier results.
 * The file chooser and the progress source are replaceable functions that the constructor sets to
 * the real windows.
 */
#include "exchange/ui/csv_import_window.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "exchange/imports/csv_documents.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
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

const QString kCsvSection = QStringLiteral("ImportasCSV");

// The seven headings must stay in step with the cell list in fillGrid, which fills columns purely
// by position.
QTableWidget *documentGrid(QWidget *parent, const QString &name) {
    auto *g = new QTableWidget(0, 7, parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels({QStringLiteral("Fakt. Nr."), QStringLiteral("Data"), QStringLiteral("Kliento kodas"),
                                  QStringLiteral("Pavadinimas"), QStringLiteral("Dokumento Nr."), QStringLiteral("Valiuta"),
                                  QStringLiteral("Suma")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

// Called once per grid with the opposite flag, so each document lands in exactly one of them. Old
// rows are dropped first, so repeated imports don't pile up.
void fillGrid(QTableWidget *g, const QList<CsvDocument> &docs, bool purchases) {
    g->setRowCount(0);
    for (const CsvDocument &d : docs) {
        if (d.purchase != purchases) continue;
        const int r = g->rowCount();
        g->insertRow(r);
        // A formed number of 0 means there is none yet to show and gives an empty cell. The sum
        // has two decimals and a point whatever the locale: 1234.5 shows as 1234.50.
        const QStringList cells{d.formedNumber ? QString::number(d.formedNumber) : QString(), d.date, d.companyCode,
                                d.clientName, d.number, d.currencySign, QString::number(d.documentSum, 'f', 2)};
        // The table takes ownership of each item, so clearing the rows on the next run also
        // deletes them.
        for (int c = 0; c < cells.size(); ++c) g->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

}  // namespace

TfImportCSV::TfImportCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportCSV"));
    setWindowTitle(QStringLiteral("Dokumentų importas iš CSV"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Importuojamų failų adresas"), this));
    auto *row = new QHBoxLayout;
    EditFailas = namedEdit("EditFailas");
    SpeedButton1 = browseButton("SpeedButton1");
    // Enter on the focused button runs the import, as in the other import windows.
    ImportuotiButton = makeImportButton();
    row->addWidget(EditFailas, 1);
    row->addWidget(SpeedButton1);
    row->addWidget(ImportuotiButton);
    layout->addLayout(row);
    CheckBox1 = new QCheckBox(QStringLiteral("Formuoti patvirtintas pirkimo faktūras"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);
    pages_ = new QTabWidget(this);
    purchases_ = documentGrid(this, QStringLiteral("DBGrid1"));
    sales_ = documentGrid(this, QStringLiteral("DBGrid2"));
    errors_ = reportMemo("Memo1", this);
    pages_->addTab(purchases_, QStringLiteral("Pirkimai"));
    pages_->addTab(sales_, QStringLiteral("Pardavimai"));
    pages_->addTab(errors_, QStringLiteral("Klaidos"));
    putSaveReportInCorner(pages_);
    layout->addWidget(pages_, 1);
    resize(720, 460);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kCsvSection, QStringLiteral("Adresas")));
    // Ticked by default: only a stored false clears the box.
    CheckBox1->setChecked(pdb.readBool(kCsvSection, QStringLiteral("PirkimaiTvirtinti"), true));

    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("CSV failai (*.csv);;Visi failai(*.*) (*)"));
    };
    // The pointer is built as the base type explicitly, because the lambda's deduced return type
    // would otherwise be the derived one.
    progress = [] { return std::unique_ptr<core::WorkProgress>(new core::ProgressWindowProgress); };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ImportuotiButton, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

// Must stay in this class's destructor, while settingsChanges still dispatches here and the fields
// can be read.
TfImportCSV::~TfImportCSV() { writeSettings(); }

// The dialog starts in the folder of the current file: for C:/in/a.csv that is C:/in. An empty
// answer, or no chooser at all, leaves the field as it was.
void TfImportCSV::SpeedButton1Click() {
    const QString current = EditFailas->text();
    const QString chosen = chooseFile ? chooseFile(current.isEmpty() ? QString() : QFileInfo(current).absolutePath())
                                      : QString();
    if (!chosen.isEmpty()) EditFailas->setText(chosen);
}

void TfImportCSV::ImportuotiButtonClick() {
    errors_->clear();
    CsvImportOptions o;
    o.confirmPurchases = CheckBox1->isChecked();
    // The separator follows the program's default locale, for example a comma under a Lithuanian
    // one, so the same file can be read differently under another locale.
    o.decimalSeparator = QLocale().decimalPoint().at(0);
    // The options carry only a raw pointer, so p has to outlive the import call. Without a
    // progress function the pointer is null.
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    o.progress = p.get();
    const CsvImportResult r = ImportDocumentsCsv(dataFolder_, pdbPath_, EditFailas->text(), o);
    fillGrid(purchases_, r.documents, true);
    fillGrid(sales_, r.documents, false);
    errors_->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    // Kept before the early returns below, so the report of a failed run replaces the previous one
    // too.
    keepReport(r.report);
    // Code 22 is shown by its number alone; other file errors carry their own text and go out
    // under code 0.
    if (r.fileErrorCode == 22) {
        core::ShowErrorByCode(22);
        return;
    }
    if (r.fileErrorCode || !r.fileError.isEmpty()) {
        core::ShowErrorByCode(0, r.fileError);
        return;
    }
    // The error page comes forward only when something was refused; otherwise the user's current
    // page stays. The finishing message follows in both cases.
    if (r.report.anyRefused()) pages_->setCurrentWidget(errors_);
    core::ShowErrorByCode(r.finishingCode(), r.report.finishingText());
}

void TfImportCSV::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kCsvSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeBool(kCsvSection, QStringLiteral("PirkimaiTvirtinti"), CheckBox1->isChecked());
}

void registerCsvImportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportCSV"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportCSV(data, pdb); });
}

}  // namespace exchange
