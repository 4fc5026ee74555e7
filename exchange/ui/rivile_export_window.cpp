/*
 * Lists sales invoices for a period and client, lets the user tick them and exports them in one of
 * four formats. RivileSalesExport owns the work table: Select fills it, rows() reads it and Export
 * writes the file. view_ is a second, read-only cursor on that table, which the filter and search
 * buttons work on, while the grid shows a TickedListModel built from copies of the rows.
 * refreshRows brings the three together after a selection, a change of order or a new filter.
 * Ticks go from the model straight to the export object. The cursor has to be closed while Select
 * refills the table.
 */
#include "exchange/ui/rivile_export_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/ticked_list_model.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/table.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// The stored fields and the three accounting codes are read from this section; settingsChanges
// writes the fields back to it.
const QString kRivileSection = QStringLiteral("EksportRivile");

}  // namespace

TfEksportPardRivile::TfEksportPardRivile(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), export_(std::make_unique<RivileSalesExport>(dataFolder)) {
    setObjectName(QStringLiteral("fEksportPardRivile"));
    setWindowTitle(QStringLiteral("Pardavimų eksportas į Rivilės programa"));
    // Takes its folder and table name from export_, so export_ must exist first; the initializer
    // list sees to that.
    view_ = std::make_unique<db::Table>(export_->workFolder(), export_->workTable());
    view_->open(db::OpenMode::ReadOnly);

    auto *top = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    head->addWidget(namedLabel("Label1", "Eksportuojamų failų adresas"), 0, 0);
    EditFailas = filteredEdit("EditFailas");
    head->addWidget(EditFailas, 0, 1, 1, 3);
    SpeedButton1 = browseButton("SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Pasirinkti failą"));
    head->addWidget(SpeedButton1, 0, 4);
    head->addWidget(namedLabel("Label2", "Laikotarpis"), 1, 0);
    EditLaikotarpis = filteredEdit("EditLaikotarpis");
    head->addWidget(EditLaikotarpis, 1, 1);
    head->addWidget(namedLabel("Label3", "Klientas"), 1, 2);
    EditKlientas = filteredEdit("EditKlientas");
    head->addWidget(EditKlientas, 1, 3);
    SpeedButton2 = namedButton("SpeedButton2", "Atrinkti");
    head->addWidget(SpeedButton2, 1, 4);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    top->addLayout(head);

    auto *middle = new QHBoxLayout;
    auto *RadioGroup1 = new QGroupBox(QStringLiteral(" Rūšiuoti pagal "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QHBoxLayout(RadioGroup1);
    RadioNumber = new QRadioButton(QStringLiteral("Faktūros nr."), RadioGroup1);
    RadioNumber->setObjectName(QStringLiteral("RadioNumber"));
    RadioName = new QRadioButton(QStringLiteral("Kliento pavadinimą"), RadioGroup1);
    RadioName->setObjectName(QStringLiteral("RadioName"));
    radios->addWidget(RadioNumber);
    radios->addWidget(RadioName);
    middle->addWidget(RadioGroup1);
    SpeedButton10 = new QPushButton(QStringLiteral("Pažymėti visas"), this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton11 = new QPushButton(QStringLiteral("Atžymėti visas"), this);
    SpeedButton11->setObjectName(QStringLiteral("SpeedButton11"));
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(QStringLiteral("Filtras"));
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    FindButton1->setToolTip(QStringLiteral("Paieška"));
    for (QWidget *b : {static_cast<QWidget *>(SpeedButton10), static_cast<QWidget *>(SpeedButton11),
                       static_cast<QWidget *>(FilterButton1), static_cast<QWidget *>(FindButton1)})
        middle->addWidget(b);
    middle->addStretch(1);
    top->addLayout(middle);

    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    // Five read-only columns and the tick.
    rows_ = new core::TickedListModel(
        {{QStringLiteral("Faktnr"), true}, {QStringLiteral("Faktd")}, {QStringLiteral("Tpkodas"), true},
         {QStringLiteral("Tpav")}, {QStringLiteral("Suma"), true}},
        QStringLiteral("Eksportuoti"),
        {[this](int nr, bool on) {
             // A tick is passed on at once, and true accepts it. The callback for all rows ignores
             // the keys it is given, because refreshRows has already told export_ which rows are
             // shown.
             export_->setTicked(nr, on);
             return true;
         },
         [this](const QList<int> &, bool on) { export_->setAllTicked(on); }},
        this);
    SMDBGrid1->setModel(rows_);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Column 3 is the client's name, the one text of open length, so it takes the spare width.
    SMDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    SMDBGrid1->installEventFilter(this);
    top->addWidget(SMDBGrid1, 1);

    auto *bottom = new QHBoxLayout;
    EksportuotiButton = new QPushButton(QStringLiteral("Eksportuoti"), this);
    EksportuotiButton->setObjectName(QStringLiteral("EksportuotiButton"));
    SpeedButton3 = new QPushButton(QStringLiteral("Eksportuoti (Rukmena)"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4 = new QPushButton(QStringLiteral("Eksportuoti (Zelvora)"), this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton5 = new QPushButton(QStringLiteral("Eksport. į DovaltPlius"), this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    // autoDefault lets Enter press a button that has the focus, which fits the fields above, where
    // Enter moves on.
    for (QPushButton *b : {EksportuotiButton, SpeedButton3, SpeedButton4, SpeedButton5}) {
        b->setAutoDefault(true);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    top->addLayout(bottom);
    resize(720, 520);

    // The filter and search offer the five shown fields; the tick is the list's own.
    using T = db::FieldType;
    const QList<core::FilterField> fields{{QStringLiteral("Faktnr"), QStringLiteral("Faktnr"), T::Integer, 0},
                                          {QStringLiteral("Faktd"), QStringLiteral("Faktd"), T::Date, 0},
                                          {QStringLiteral("TpKodas"), QStringLiteral("Tpkodas"), T::Integer, 10},
                                          {QStringLiteral("TPav"), QStringLiteral("Tpav"), T::Alpha, 0},
                                          {QStringLiteral("Suma"), QStringLiteral("Suma"), T::Number, 0}};
    // Both buttons get the same cursor and fields, so a search moves within the rows the filter
    // leaves.
    FilterButton1->SetDBDataSet(view_.get(), fields);
    FindButton1->SetDBDataSet(view_.get(), fields);

    const ini::IniFile pdb(pdbPath_);
    EditFailas->setText(pdb.readString(kRivileSection, QStringLiteral("Adresas")));
    EditKlientas->setText(pdb.readString(kRivileSection, QStringLiteral("Klientas")));
    (pdb.readString(kRivileSection, QStringLiteral("Rusiuoti")).toInt() == 1 ? RadioName : RadioNumber)->setChecked(true);
    // These three codes have no field in the window and settingsChanges does not write them. They
    // are cut to 255 characters, and only the VAT class has a default for a missing entry.
    vatClassCode_ = pdb.readString(kRivileSection, QStringLiteral("PVMkodas"), QStringLiteral("21_PVM")).left(255);
    baseCurrencyCode_ = pdb.readString(kRivileSection, QStringLiteral("LTLkodas")).left(255);
    debtAccount_ = pdb.readString(kRivileSection, QStringLiteral("SkolosSask")).left(255);
    const QString today = core::systemDateText(core::today());
    // The bounds and the text below start as the same day; later normalizePeriodEdit keeps them
    // together.
    from_ = to_ = today;
    EditLaikotarpis->setText(today + QLatin1Char('-') + today);

    chooseFile = [this](const QString &start) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*)"));
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString stored = EditFailas->text().trimmed();
        // The dialog opens in the folder of the stored file, so C:/out/sales.txt starts it in
        // C:/out; with an empty field it starts in the export's work folder.
        const QString start = stored.isEmpty() ? export_->workFolder() : QFileInfo(stored).absolutePath();
        const QString chosen = chooseFile ? chooseFile(start) : QString();
        if (!chosen.isEmpty()) EditFailas->setText(chosen);
    });
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this,
            [this] { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // Connected after the stored order was set above, so restoring it does not read the list. A
    // change of order toggles both buttons, one off and one on; reacting to "on" alone reads the
    // list once.
    connect(RadioNumber, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioGroup1Click();
    });
    connect(RadioName, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioGroup1Click();
    });
    // Both buttons share one handler, which tells them apart by object name.
    connect(SpeedButton10, &QPushButton::clicked, this, [this] { SpeedButton10Click(SpeedButton10->objectName()); });
    connect(SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton10Click(SpeedButton11->objectName()); });
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { refreshRows(); });
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { showFound(); });
    connect(EksportuotiButton, &QPushButton::clicked, this, [this] { exportClick(RivileFormatKind::I06); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { exportClick(RivileFormatKind::Rukmena); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { exportClick(RivileFormatKind::Zelvora); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { exportClick(RivileFormatKind::DovaltPlius); });
}

TfEksportPardRivile::~TfEksportPardRivile() {
    // Must run in this destructor: settingsChanges is this class's override and reads edits that
    // are still alive here.
    writeSettings();
    // The edits outlive the list while the children go: no key or focus
    // change may reach it then.
    for (QObject *o : {static_cast<QObject *>(EditFailas), static_cast<QObject *>(EditLaikotarpis),
                       static_cast<QObject *>(EditKlientas), static_cast<QObject *>(SMDBGrid1)})
        o->removeEventFilter(this);
    if (view_) view_->close();
}

// 1 sorts by client name, 0 by invoice number. The same number goes to rows() and Export and into
// the settings, so the file follows the order seen in the list.
int TfEksportPardRivile::order() const { return RadioName->isChecked() ? 1 : 0; }

// Joins the model's rows with the full records by Nr. The model gives the sequence and the ticks,
// listed_ the remaining fields.
QList<RivileListRow> TfEksportPardRivile::shownRows() const {
    QHash<int, const RivileListRow *> byNr;
    // The hash points into listed_, so listed_ must not change while it is in use.
    for (const RivileListRow &r : listed_) byNr.insert(r.Nr, &r);
    QList<RivileListRow> out;
    for (const core::TickedListModel::Row &r : rows_->rows())
        if (const RivileListRow *row = byNr.value(r.key)) {
            out << *row;
            // listed_ holds the ticks as of the last refresh. A row read unticked and ticked since
            // then is still false there, so the model's value replaces it.
            out.last().Tvirtinti = r.ticked;
        }
    return out;
}

// The list read again in the order; with a filter on the cursor only its rows,
// which "Pažymėti visas" and "Atžymėti visas" then tick alone.
void TfEksportPardRivile::refreshRows() {
    // Read first, because the rows built below and a later shownRows both draw on it.
    listed_ = export_->rows(order());
    const std::optional<QSet<int>> shown = core::TickedListModel::filteredKeys(view_.get());
    // The flag separates two kinds of empty list: no filter passes an empty list with false, a
    // filter that matches nothing passes an empty list with true.
    export_->setShownRows(shown ? QList<int>(shown->begin(), shown->end()) : QList<int>(), shown.has_value());
    QList<core::TickedListModel::Row> rows;
    rows.reserve(listed_.size());
    // The values must keep the sequence of the columns given in the constructor. The sum is text
    // with two decimals in the user's locale, so 12.5 reads "12,50" where the decimal sign is a
    // comma.
    for (const RivileListRow &r : std::as_const(listed_))
        rows << core::TickedListModel::Row{r.Nr, {r.Faktnr, r.Faktd, r.TpKodas, r.TPav, QLocale().toString(r.Suma, 'f', 2)},
                                           r.Tvirtinti};
    rows_->setRows(rows, shown);
}

void TfEksportPardRivile::SpeedButton2Click() {
    // Select takes the bounds and not the text, so a period just typed has to be settled first.
    normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
    // The list is emptied and filled under no open cursor; a filter set stays.
    const db::Condition filter = view_->filter();
    // The filter was copied above because it is set again on the reopened cursor below.
    view_->close();
    try {
        // Declared inside the try block, so on an exception the progress object is gone before a
        // handler shows its message.
        core::ProgressWindowProgress progress;
        export_->Select(from_, to_, EditKlientas->text(), &progress);
    } catch (const core::ConvertError &e) {
        core::ShowTranslatedException(e);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    // Reached after a handled error as well: the cursor is opened again and the list shows what
    // the table then holds.
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    refreshRows();
    SMDBGrid1->setFocus();
    // The current cell is put on the first row's tick, ready for the keyboard; an empty list has
    // no cell to select.
    if (rows_->rowCount() > 0) SMDBGrid1->setCurrentIndex(rows_->index(0, rows_->tickColumn()));
}

void TfEksportPardRivile::RadioGroup1Click() { refreshRows(); }

void TfEksportPardRivile::SpeedButton10Click(const QString &buttonName) {
    // Any name but that of SpeedButton11 ticks; SpeedButton11 unticks.
    rows_->setAllTicked(buttonName != QLatin1String("SpeedButton11"));
}

// Gathers what the export needs from outside its table. It is built anew for each export, so
// changed company settings and the current time are taken in.
RivileFormat TfEksportPardRivile::fileFormat() const {
    const core::CompanySettings &cs = core::companySettings();
    RivileFormat f;
    f.companyCode = cs.company.Imkod;
    f.companyName = cs.company.IMPAV;
    f.companyAddress = cs.company.ImAdr;
    // The three counts of decimals are separate settings: sale price, quantity and cost price.
    f.priceDecimals = cs.company.Pard_Kain;
    f.quantityDecimals = cs.company.Pr_Kiek;
    f.costDecimals = cs.company.Pirk_Kain;
    // The decimal sign of the user's locale, so the file's numbers may differ between computers
    // set up differently.
    f.separator = QLocale().decimalPoint().at(0);
    f.markUp = cs.company.AntkPozymis != 0;
    // hh without an AM/PM mark is the 24-hour clock, so seven past two in the afternoon gives
    // 14:07.
    f.now = core::now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    f.vatClassCode = vatClassCode_;
    f.baseCurrencyCode = baseCurrencyCode_;
    f.debtAccount = debtAccount_;
    return f;
}

void TfEksportPardRivile::exportClick(RivileFormatKind kind) {
    RivileExportResult r;
    try {
        // The order is read from the radio buttons at the moment of export, and the file name goes
        // in as typed.
        r = export_->Export(kind, EditFailas->text(), order(), fileFormat());
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
        return;
    }
    // The export reports in words through its message; an empty one shows nothing.
    if (!r.message.isEmpty()) core::ShowErrorByCode(0, r.message);
}

void TfEksportPardRivile::showFound() {
    // The search has moved view_, not the grid. With the cursor closed or past the last record
    // there is no row to show.
    if (!view_->isOpen() || view_->eof()) return;
    const int nr = int(view_->field(QStringLiteral("Nr")).asInteger());
    // The two are matched by Nr, since the cursor's position says nothing of the row in the sorted
    // list. A record the list does not hold gives a negative index and leaves the selection alone.
    const int i = rows_->rowOfKey(nr);
    if (i < 0) return;
    // The column is kept, so the user stays in the one being looked at; without a current cell it
    // is -1, which becomes 0.
    SMDBGrid1->setCurrentIndex(rows_->index(i, std::max(0, SMDBGrid1->currentIndex().column())));
    SMDBGrid1->setFocus();
}

bool TfEksportPardRivile::eventFilter(QObject *o, QEvent *e) {
    // The period's and the client's own keys are tried before the moves below, so a key that opens
    // a picker does not also change the focus.
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditKlientas && core::PickOnKey(10, EditKlientas, k)) return true;
        // In the grid the arrows walk the rows; elsewhere Enter and the down
        // arrow go to the next control, Escape and the up arrow back.
        const bool arrows = o != SMDBGrid1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
            // Enter is consumed here and does not reach the edit, so the period is settled before
            // the focus moves.
            if (o == EditLaikotarpis) normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || (arrows && k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfEksportPardRivile::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kRivileSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kRivileSection, QStringLiteral("Klientas"), EditKlientas->text());
    // Stored as "1" or "0". The constructor takes anything but 1, a missing entry included, as the
    // order by invoice number.
    c.writeString(kRivileSection, QStringLiteral("Rusiuoti"), QString::number(order()));
}

void registerRivileExportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportPardRivile"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             // Made without a parent; only the two paths come from the registry's
                             // callback.
                             return new TfEksportPardRivile(data, pdb);
                         });
}

}  // namespace exchange
