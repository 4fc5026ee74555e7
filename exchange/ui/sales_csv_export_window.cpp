/*
 * Lets the user choose sales invoices of a period and exports them to a CSV file. Button1Click
 * reads the invoices into rows_ and fills the table from it; each tick changed afterwards is
 * copied back into rows_, and Button2Click hands rows_, not the table, to the export. Table row i
 * therefore has to stand for rows_[i]. The period text and its two ends from_ and to_ are brought
 * into line by normalizePeriod. The folder and the delivery address come from the ini file and go
 * back to it on destruction.
 */
#include "exchange/ui/sales_csv_export_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/db_types.h"
#include "core/error_messages.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace exchange {

namespace {

const QString kSection = QStringLiteral("EkspordPardCSV");
constexpr int kTickColumn = 5;

}  // namespace

TfEksportPardCSV::TfEksportPardCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportPardCSV"));
    setWindowTitle(QStringLiteral("Pardavimo faktūrų eksportas į CSV"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this), 0, 0);
    const QString today = core::systemDateText(core::today());
    from_ = to_ = today;
    EditLaikotarpis = namedEdit("EditLaikotarpis", today + QLatin1Char('-') + today);
    EditLaikotarpis->installEventFilter(this);
    grid->addWidget(EditLaikotarpis, 0, 1);
    Button1 = new QPushButton(QStringLiteral("Atrinkti"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Button1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Pristatymo adresas"), this), 1, 0);
    EditAdresas = namedEdit("EditAdresas");
    grid->addWidget(EditAdresas, 1, 1, 1, 2);
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Serija ir Nr."), QStringLiteral("Data"), QStringLiteral("Klientas"),
                                        QStringLiteral("Pavadinimas"), QStringLiteral("Suma"), QStringLiteral("Formuoti")});
    // This blocks typing into cells but not the tick boxes, which answer to the item's
    // ItemIsUserCheckable flag.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->addWidget(DBGrid1, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Iš viso faktūrų sk. :"), this), 3, 0);
    EditViso = namedEdit("EditViso");
    EditViso->setReadOnly(true);
    grid->addWidget(EditViso, 3, 1);
    Button2 = new QPushButton(QStringLiteral("Formuoti"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    grid->addWidget(Button2, 3, 2);
    grid->setColumnStretch(1, 1);
    resize(720, 420);

    const ini::IniFile pdb(pdbPath_);
    folder_ = pdb.readString(kSection, QStringLiteral("Adresas"));
    EditAdresas->setText(pdb.readString(kSection, QStringLiteral("PristatymoAdresas")));

    // Button2Click does not normalize the period itself, so from_ and to_ follow the typed text
    // through this signal.
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { normalizePeriod(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Ticking or unticking a row counts it.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Text cells report changes too, and a row past the end of rows_ has no invoice to update.
        if (item->column() != kTickColumn || item->row() >= rows_.size()) return;
        rows_[item->row()].Formuoti = item->checkState() == Qt::Checked;
        showCount();
    });
}

// Called while this class is still whole; from the base destructor settingsChanges would no longer
// resolve to the override here.
TfEksportPardCSV::~TfEksportPardCSV() { writeSettings(); }

bool TfEksportPardCSV::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    return QWidget::eventFilter(o, e);
}

void TfEksportPardCSV::normalizePeriod() { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); }

void TfEksportPardCSV::showCount() {
    int n = 0;
    // Each flag adds 0 or 1, so ticks of yes, no, yes give 2, which is then padded with spaces to
    // 8 characters.
    for (const SalesExportInvoice &r : rows_) n += r.Formuoti;
    EditViso->setText(QString::number(n).leftJustified(8));
}

void TfEksportPardCSV::Button1Click() {
    normalizePeriod();
    {
        // The inner block takes the progress window away before the table is filled. When the
        // selection throws, rows_ is not assigned, so the table and rows_ still match.
        core::ProgressWindowProgress progress;
        try {
            rows_ = SelectSalesCsvInvoices(dataFolder_, from_, to_, &progress);
        } catch (const db::DbError &e) {
            core::ShowTranslatedException(e);
            return;
        }
    }
    // Keeps the itemChanged handler from running for cells being set; showCount is called once at
    // the end instead.
    const QSignalBlocker block(DBGrid1);
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const SalesExportInvoice &r = rows_.at(i);
        const QStringList cells{r.Faktnr, r.Faktd, QString::number(r.TpKodas), r.TPav, QString::number(r.Suma, 'f', 2)};
        for (int c = 0; c < cells.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The box starts ticked whatever Formuoti says, while the count comes from rows_; the two
        // agree as long as the selection delivers its rows with Formuoti set.
        tick->setCheckState(Qt::Checked);
        DBGrid1->setItem(i, kTickColumn, tick);
    }
    showCount();
    DBGrid1->setFocus();
}

// Failure can come back three ways: a DbError, an error code or an error text. Each is shown and
// returns before lastFile_ changes, so lastFile_ names the last file written with success.
void TfEksportPardCSV::Button2Click() {
    const core::CompanyRecord &company = core::companySettings().company;
    SalesCsvFormat format;
    format.provider = company.IMPAV;
    format.deliveryAddress = EditAdresas->text();
    format.priceDecimals = company.Pard_Kain;
    format.quantityDecimals = company.Pr_Kiek;
    SalesCsvExportResult r;
    try {
        r = ExportSalesCsv(dataFolder_, folder_, EditLaikotarpis->text(), from_, to_, rows_, format);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return;
    }
    if (r.errorCode) {
        core::ShowErrorByCode(r.errorCode);
        return;
    }
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error);
        return;
    }
    lastFile_ = r.file;
    core::ShowErrorByCode(35);
}

void TfEksportPardCSV::settingsChanges(ini::IniFile::Changes &c) {
    // folder_ is not changed after the constructor, so the stored folder is written back as it was
    // read.
    c.writeString(kSection, QStringLiteral("Adresas"), folder_);
    c.writeString(kSection, QStringLiteral("PristatymoAdresas"), EditAdresas->text());
}

void registerSalesCsvExportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportPardCSV"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfEksportPardCSV(data, pdb); });
}

}  // namespace exchange
