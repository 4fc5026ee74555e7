/*
 * Lets the user pick excise waybills of a period and write them to a file. The selection goes into
 * a work table first and the grid is filled from what that table holds; ticks flow back into the
 * table, and the export reads the table, never the grid. The period of the last successful
 * selection is kept apart from the one being typed, so the export matches the listed rows. The
 * five export settings are read from the ini file on opening and handed back for saving when the
 * window is destroyed.
 */
#include "exchange/ui/excise_waybill_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/field_captions.h"
#include "core/ui/work_progress_window.h"
#include "documents/work_table.h"
#include "exchange/imports/staging_def.h"
#include "platform/db/db_types.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace exchange {

namespace {

const QString kExciseSection = QStringLiteral("VaztarEksportas");
// The sixth grid column, counted from 0. It has to agree with the header labels, with the five
// text cells filled before it and with the column the itemChanged handler listens to.
constexpr int kExciseTickColumn = 5;
// Positions in a work table row, used as plain indexes into the QVariantList. The order must match
// selectionDef and the list built in Button1Click; a field inserted in one place only would shift
// every later value. fNr is the work table's own row number, fWaybill the waybill's number.
enum Field { fNr, fWaybill, fFaktnr, fFaktd, fTpKodas, fTpav, fSuma, fTvirtinti };

db::TableDef selectionDef() {
    using T = db::FieldType;
    using documents::WorkField;
    return StagingDef({WorkField("Nr", T::AutoInc),      WorkField("Vaztar", T::Integer), WorkField("Faktnr", T::Alpha, 15),
                       WorkField("Faktd", T::Date),      WorkField("TpKodas", T::Integer), WorkField("Tpav", T::Alpha, 60),
                       WorkField("Suma", T::Number),     WorkField("Tvirtinti", T::Logical)});
}

QLineEdit *exciseSettingEdit(QWidget *parent, QGridLayout *grid, int row, const char *name, const char *label) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    grid->addWidget(e, row, 1, 1, 2);
    return e;
}

}  // namespace

TfVaztarEkspAAPJP::TfVaztarEkspAAPJP(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent),
      rows_(std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("EkspVaztar"), selectionDef())) {
    setObjectName(QStringLiteral("fVaztarEkspAAPJP"));
    setWindowTitle(QStringLiteral("Krovinio važtaraščių eksportas į AAPJP"));
    auto *grid = new QGridLayout(this);
    EditAdresas = exciseSettingEdit(this, grid, 0, "EditAdresas", "Eksportas į failą");
    EditDokumentoNr = exciseSettingEdit(this, grid, 1, "EditDokumentoNr", "DAA dokumento numeris");
    EditSandelys = exciseSettingEdit(this, grid, 2, "EditSandelys", "Sandėlio numeris");
    EditBukle = exciseSettingEdit(this, grid, 3, "EditBukle", "Sandėlio būklė");
    EditOperacija = exciseSettingEdit(this, grid, 4, "EditOperacija", "Išvežimo operacija");
    grid->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this), 5, 0);
    const QString today = core::systemDateText(core::today());
    // The period starts as today to today, but selFrom_ and selTo_ stay empty until a selection
    // has succeeded.
    from_ = to_ = today;
    EditLaikotarpis = namedEdit("EditLaikotarpis", today + u'-' + today);
    EditLaikotarpis->installEventFilter(this);
    grid->addWidget(EditLaikotarpis, 5, 1);
    Button1 = namedButton("Button1", "Atrinkti");
    grid->addWidget(Button1, 5, 2);
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Klientas"),
                                        core::FieldCaption(QStringLiteral("Tpav")), QStringLiteral("Suma"), QStringLiteral("Eksportuoti")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->addWidget(DBGrid1, 6, 0, 1, 3);
    Button2 = namedButton("Button2", "Eksportuoti");
    grid->addWidget(Button2, 7, 2);
    grid->setColumnStretch(1, 1);
    resize(720, 460);

    const ini::IniFile pdb(pdbPath_);
    EditAdresas->setText(pdb.readString(kExciseSection, QStringLiteral("Adresas")));
    EditDokumentoNr->setText(pdb.readString(kExciseSection, QStringLiteral("DokumentoNr")));
    EditSandelys->setText(pdb.readString(kExciseSection, QStringLiteral("Sandelys")));
    EditBukle->setText(pdb.readString(kExciseSection, QStringLiteral("SandelioBukle")));
    EditOperacija->setText(pdb.readString(kExciseSection, QStringLiteral("Operacija")));

    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { normalizePeriod(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // A tick is kept in the row of the work table at once.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // The other columns hold text that has no place in the tick logic; only the tick item
        // carries the work table row number in its UserRole.
        if (item->column() != kExciseTickColumn) return;
        const int nr = item->data(Qt::UserRole).toInt();
        // The loop variable is a copy, so changing its flag alone would be lost; update writes the
        // whole row back under its number. Row numbers are unique, so the search stops at the
        // first match.
        for (QVariantList row : rows_->rows()) {
            if (row.at(fNr).toInt() != nr) continue;
            row[fTvirtinti] = item->checkState() == Qt::Checked;
            rows_->update(nr, row);
            break;
        }
    });
}

// Done here and not left to a base destructor: once this destructor has finished, virtual calls no
// longer reach this class's settingsChanges. The edits are child widgets and still exist at this
// point.
TfVaztarEkspAAPJP::~TfVaztarEkspAAPJP() { writeSettings(); }

QString TfVaztarEkspAAPJP::workTableName() const { return rows_->name(); }

// Nr in the result is the waybill's number, taken from fWaybill, not the work table's row number.
// Unticked rows are returned too, with Tvirtinti false.
QList<ExciseWaybillRow> TfVaztarEkspAAPJP::rows() const {
    QList<ExciseWaybillRow> out;
    for (const QVariantList &row : rows_->rows()) {
        ExciseWaybillRow r;
        r.Nr = row.at(fWaybill).toInt();
        r.Faktnr = row.at(fFaktnr).toString();
        r.Faktd = row.at(fFaktd).toString();
        r.TpKodas = row.at(fTpKodas).toInt();
        r.Tpav = row.at(fTpav).toString();
        r.Suma = row.at(fSuma).toDouble();
        r.Tvirtinti = row.at(fTvirtinti).toBool();
        out << r;
    }
    return out;
}

// Returning true means the key was used up by the period editing and the edit itself does not get
// it.
bool TfVaztarEkspAAPJP::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    return QWidget::eventFilter(o, e);
}

void TfVaztarEkspAAPJP::normalizePeriod() { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); }

// The period is normalized first, so that from_ and to_ follow the edit even if it has not lost
// the focus yet. When the selection throws, the method returns before touching the work table, the
// grid or selFrom_ and selTo_, and the earlier list stays usable.
void TfVaztarEkspAAPJP::Button1Click() {
    normalizePeriod();
    QList<ExciseWaybillRow> found;
    {
        core::ProgressWindowProgress progress;
        try {
            found = SelectExciseWaybills(dataFolder_, from_, to_, &progress);
        } catch (const db::DbError &e) {
            core::ShowTranslatedException(e);
            return;
        }
    }
    // Fixed only after a successful selection. If the user then types another period without
    // pressing the select button, the export still gets the period these rows came from.
    selFrom_ = from_;
    selTo_ = to_;
    QList<QVariantList> values;
    // Values stand in the order of Field; the last one, true, makes every found waybill ticked at
    // first.
    for (const ExciseWaybillRow &r : found)
        values << QVariantList{documents::rowNumber(0), r.Nr, r.Faktnr, r.Faktd, r.TpKodas, r.Tpav, r.Suma, true};
    rows_->replace(values);
    // Setting items emits itemChanged, and the handler would write each new tick back to the work
    // table. The block lasts to the end of the method.
    const QSignalBlocker block(DBGrid1);
    // The rows are read back after being stored because the ticks need the row numbers as the
    // table holds them, which the list built above does not know.
    const QList<QVariantList> stored = rows_->rows();
    DBGrid1->setRowCount(int(stored.size()));
    for (int i = 0; i < stored.size(); ++i) {
        const QVariantList &r = stored.at(i);
        // Five texts for columns 0 to 4. The sum always gets two decimals, so 12.5 is shown as
        // 12.50; the work table keeps the unrounded value.
        const QStringList cells{r.at(fFaktnr).toString(), r.at(fFaktd).toString(), r.at(fTpKodas).toString(),
                                r.at(fTpav).toString(), QString::number(r.at(fSuma).toDouble(), 'f', 2)};
        for (int c = 0; c < cells.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Checked);
        // The link from a tick to its stored row; without it the itemChanged handler could not
        // tell which row to update.
        tick->setData(Qt::UserRole, r.at(fNr));
        DBGrid1->setItem(i, kExciseTickColumn, tick);
    }
    DBGrid1->setFocus();
}

// The settings come from the edits as they stand now, while the period and rows come from the last
// selection. The lambda captures by reference and fills r while ExportWritten runs it; the closing
// message appears only when that call returns true.
void TfVaztarEkspAAPJP::Button2Click() {
    const core::CompanyRecord &company = core::companySettings().company;
    const ExciseSettings settings{EditDokumentoNr->text(), EditSandelys->text(), EditBukle->text(), EditOperacija->text()};
    ExciseExportResult r;
    const auto run = [&] {
        r = ExportExciseWaybills(dataFolder_, EditAdresas->text(), selFrom_, selTo_, rows(), settings,
                                 {company.IMPAV, company.Imkod, company.Pvmkodas, company.ImAdr});
    };
    if (!ExportWritten(run, r.written, r.message)) return;
    core::ShowErrorByCode(35);
}

// The keys must stay the same as those the constructor reads, or a setting would come back empty
// on the next opening. The period is not among them and starts from today each time.
void TfVaztarEkspAAPJP::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kExciseSection, QStringLiteral("Adresas"), EditAdresas->text());
    c.writeString(kExciseSection, QStringLiteral("DokumentoNr"), EditDokumentoNr->text());
    c.writeString(kExciseSection, QStringLiteral("Sandelys"), EditSandelys->text());
    c.writeString(kExciseSection, QStringLiteral("SandelioBukle"), EditBukle->text());
    c.writeString(kExciseSection, QStringLiteral("Operacija"), EditOperacija->text());
}

void registerExciseWaybillWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfVaztarEkspAAPJP"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfVaztarEkspAAPJP(data, pdb); });
}

}  // namespace exchange
