/*
 * Provides small pick windows for department projects or objects, client departments and low-value
 * lots, and the key handlers that open them. An entry function checks the key and target, sets the
 * target and filters on a shared window and calls open, which runs the window's fill and shows it.
 * fill builds SQL that loadRows copies into the grid model, and chooseCurrent writes the selected
 * row back to the target. Other entries pass a request to the form registry, whose windows do the
 * picking. Filters must be set before open, since open is what loads the rows.
 */
#include "core/widgets/pickers.h"

#include "core/company_settings.h"
#include "core/ui/dialogs.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "core/widgets/dictionary_kinds.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/widgets/sort_grid.h"
#include <QVBoxLayout>

namespace core {

// Shared between PickClientDepartment, which sets the mode, and TfPasKlientoPadal::chooseCurrent,
// which reads it when the user has chosen.
SpecialPickState &specialPickState() {
    static SpecialPickState s;
    return s;
}

void resetSpecialPickState() { specialPickState() = SpecialPickState(); }

namespace {

// Null while there is no main window; callers pass it on as it is.
QMdiArea *mdiArea() { return TPforma::instance() ? TPforma::instance()->mdiArea() : nullptr; }

// A column by title and field, numbers in the display format.
GridColumn column(const QString &title, const QString &field, const QString &format = {}) {
    // The arguments come title first, but GridColumn is built field first, so the order is turned
    // round here.
    return {field, title, format};
}

QString tableSql(const QString &table) { return db::Folder::sqlName(session().dataFolder, table); }

QString ident(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The name field of the clients table (the record's second field when no
// field is named "TPav").
QString clientNameField() {
    const db::TableDef def = db::Folder::tableDef(session().dataFolder, ddf::Pirktiek::table_);
    QString f = resolveFieldName(def, ddf::Pirktiek::TPav);
    if (f.isEmpty() && def.fields.size() > 1) f = def.fields[1].name;
    return f;
}

// A line edit is cleared directly, even when it is read-only and PutPickedValue would refuse it.
// QLineEdit::clear sends no textEdited, so handlers of typed changes do not run.
void emptyTargetText(QWidget *target) {
    if (auto *e = qobject_cast<QLineEdit *>(target))
        e->clear();
    else
        PutPickedValue(target, QString());
}

// On a match the key becomes the null character, so the control does not also insert it as text.
// Other keys are left as they were.
bool swallow(QChar &key, std::initializer_list<char> keys) {
    for (char k : keys)
        if (key == QLatin1Char(k)) {
            key = QChar(0);
            return true;
        }
    return false;
}

// Creates the window at the first request and again after it was deleted, which the QPointer shows
// by being null.
template <class W>
W &singleton(QPointer<W> &p) {
    if (!p) p = new W;
    return *p;
}

QPointer<TfPasirinkPadalProjekt> gProject;
QPointer<TfPasKlientoPadal> gClientDept;
QPointer<TfrmPasirinkTT> gAsset;

}  // namespace

// ---------------------------------------------------------------- base

PickerWindowBase::PickerWindowBase(const QString &objectName, const QString &caption)
    : QWidget(nullptr, Qt::Window) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // Only creates the grid; each derived window places it in its own layout.
    grid_ = new TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    model_ = grid_->gridModel();
    grid_->installEventFilter(this);
    // chooseCurrent is virtual, so a double click and Enter both reach the choice of the derived
    // window.
    connect(grid_, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
}

// Returns -1 without a current row and also when the index points past the rows now loaded, so
// callers need to test only for a negative value.
int PickerWindowBase::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

void PickerWindowBase::selectRow(int row) {
    if (row >= 0 && row < model_->rowCount()) grid_->selectRow(row);
}

// Target and filters must be in place by now, because fill reads them. An empty result still shows
// the window, with no row selected.
void PickerWindowBase::open() {
    fill();
    if (model_->rowCount() > 0) grid_->selectRow(0);
    show();
    raise();
    activateWindow();
    grid_->setFocus();
}

// Takes SQL with numbered markers for tables and question marks for values. The rows are copied
// into memory and the query is closed before the model gets them, so the list holds no open cursor
// while it is on screen.
void PickerWindowBase::loadRows(QString sql, const QStringList &tables, const QVariantList &binds) {
    try {
        db::Query q(session().dataFolder);
        // QString::arg replaces the lowest marker still present, so the tables must be listed in
        // the order of their markers: the first goes into %1, or into %2 when %1 is already
        // filled.
        for (const QString &t : tables) sql = sql.arg(tableSql(t));
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i) q.bind(i + 1, binds[i]);
        q.exec();
        QStringList fields;
        for (int i = 0; i < q.fieldCount(); ++i) fields << q.fieldName(i);
        std::vector<QVariantList> rows;  // small by design
        while (!q.eof()) {
            QVariantList r;
            for (int i = 0; i < fields.size(); ++i) r << q.value(i);
            rows.push_back(std::move(r));
            q.next();
        }
        q.close();
        model_->setRows(fields, std::move(rows));
    } catch (const db::DbError &e) {
        // After an error the previous rows are removed too, so rows of an earlier filter cannot be
        // chosen for the new one.
        model_->clear();
        ShowErrorByCode(0, e.message());
    }
}

// Returns the target only when it is a data grid that accepts a value, and has then already put
// its record into edit. Call it only when a value is about to be written.
PickReceiver *PickerWindowBase::dataGridTarget() const {
    PickReceiver *r = pickReceiverOf(target_);
    if (!r || r->pickReceiverKind() != PickReceiver::Kind::DataGrid || !r->canReceivePick()) return nullptr;
    r->editRecord();
    return r;
}

bool PickerWindowBase::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress &&
        pickGridKey(this, static_cast<QKeyEvent *>(e), [this] { chooseCurrent(); }))
        return true;
    return QWidget::eventFilter(o, e);
}

void PickerWindowBase::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
    if (hidesOnDeactivation()) {
        hide();
    } else {
        // Lists stay on screen without their data until they are used again.
        model_->clear();
        releaseData();
    }
}

// Rows are gone after this, so a chooseCurrent must read its values before it calls hide.
void PickerWindowBase::hideEvent(QHideEvent *e) {
    model_->clear();
    releaseData();
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------- search

LotSearch::LotSearch(PickerWindowBase *owner, QWidget *bar, QList<Mode> modes)
    : QObject(owner), owner_(owner), modes_(std::move(modes)) {
    auto *lay = new QHBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("&Rasti"), bar);
    edit_ = new QLineEdit(bar);
    edit_->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(edit_);
    repeat_ = new QPushButton(QStringLiteral(">>"), bar);
    repeat_->setObjectName(QStringLiteral("SpeedButton1"));
    repeat_->setToolTip(QStringLiteral("Testi paiešką pagal nurodytą tekstą"));
    repeat_->hide();
    lay->addWidget(label);
    lay->addWidget(edit_, 1);
    lay->addWidget(repeat_);
    // Enter starts a new search and empties the field; the text lives on in text_ and as the
    // caption of the repeat button.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (edit_->text().isEmpty()) return;
        newSearch(edit_->text());
        edit_->clear();
    });
    connect(repeat_, &QPushButton::clicked, this, [this] { repeatSearch(); });
}

// An id that is not in the list is ignored and the previous mode stays.
void LotSearch::setMode(int id) {
    for (const Mode &m : modes_)
        if (m.id == id) mode_ = id;
}

void LotSearch::newSearch(const QString &text) {
    text_ = text;
    repeat_->setText(text);
    // Mode 1 has no repeat button. In TfrmPasirinkTT it is an exact match, which run starts from
    // the top each time, so repeating would find the same row.
    repeat_->setVisible(mode_ != 1);
    run(true);
}

void LotSearch::repeatSearch() {
    if (!text_.isEmpty()) run(false);
}

// Moves the selection to the next hit, or to the last row when there is none. A hit is a part of
// the value for Contains and the whole value for Equals, both without regard to case. Without rows
// or a known mode nothing happens.
void LotSearch::run(bool fromStart) {
    const Mode *m = nullptr;
    for (const Mode &x : modes_)
        if (x.id == mode_) m = &x;
    GridModel *model = owner_->model();
    const int rows = model->rowCount();
    if (!m || rows == 0) return;
    const int current = std::max(owner_->currentRow(), 0);
    int start = 0;
    // A repeat begins below the current row: with 10 rows and row 3 selected it looks at rows 4 to
    // 9. From row 9 the loop does not run and row 9 stays selected, so the search does not wrap
    // round.
    if (!fromStart && m->match != Equals) start = current + 1;
    int found = rows - 1;  // nothing found: the last row
    const QString needle = text_.toLower();
    for (int r = start; r < rows; ++r) {
        const QString v = model->text(r, m->field);
        const bool hit = m->match == Contains ? v.toLower().contains(needle)
                                              : v.compare(text_, Qt::CaseInsensitive) == 0;
        if (hit) {
            found = r;
            break;
        }
    }
    owner_->grid()->selectRow(found);
    owner_->grid()->setFocus();
}

// ---------------------------------------------------------------- projects

TfPasirinkPadalProjekt::TfPasirinkPadalProjekt()
    : PickerWindowBase(QStringLiteral("fPasirinkPadalProjekt"), QStringLiteral("Pasirinkti")) {
    resize(420, 300);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
    model_->setColumns({column(QStringLiteral("Kodas"), QStringLiteral("Kodas")),
                        column(QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"))});
}

// Lists the projects of department_, or its objects when objects_ is set.
void TfPasirinkPadalProjekt::fill() {
    SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    const QString links = objects_ ? ddf::padalobjekt::table_ : ddf::padalprojekt::table_;
    const QString names = objects_ ? ddf::objekt::table_ : ddf::projekt::table_;
    // The aliases and column names are the same for both table pairs, so one statement and one set
    // of columns serve projects and objects. The left join keeps a linked code whose name is
    // missing from the dictionary.
    const QString sql = QStringLiteral("SELECT padalprojekt.Kodas AS Kodas, projekt.Pavadinimas AS Pavadinimas "
                                       "FROM %1 padalprojekt LEFT JOIN %2 projekt ON padalprojekt.Kodas = projekt.Kodas "
                                       "WHERE padalprojekt.Pkodas = ?");
    loadRows(sql, {links, names}, {department_});
}

void TfPasirinkPadalProjekt::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    const QString code = model_->text(row, QStringLiteral("Kodas"));
    // Only a data grid receives the code, in its selected column; for another kind of target the
    // window just hides.
    if (PickReceiver *g = dataGridTarget()) {
        g->setFieldValue(g->selectedFieldName(), code);
        g->columnExit();
    }
    hide();
}

// ---------------------------------------------------------------- client departments

TfPasKlientoPadal::TfPasKlientoPadal()
    : PickerWindowBase(QStringLiteral("fPasKlientoPadal"), QStringLiteral("Pasirinkti kliento padalinį")) {
    resize(640, 320);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_, 1);
    auto *edit = new QPushButton(QStringLiteral("Koreguoti"), this);
    edit->setObjectName(QStringLiteral("BKoreguoti"));
    connect(edit, &QPushButton::clicked, this, [this] { editClient(); });
    lay->addWidget(edit, 0, Qt::AlignLeft);
    model_->setColumns({column(QStringLiteral("Kodas"), QStringLiteral("PadalKodas")),
                        column(QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")),
                        column(QStringLiteral("Klientas"), QStringLiteral("Klientas"))});
}

// With a client the list shows that client's departments in a narrower window; an empty code lists
// the departments of all clients. Lifting both width limits undoes setFixedWidth from an earlier
// call, as the window is reused.
void TfPasKlientoPadal::setClient(const QString &code) {
    client_ = code.trimmed();
    if (!client_.isEmpty()) {
        grid_->setFixedWidth(404);
        resize(455, height());
    } else {
        grid_->setMinimumWidth(0);
        grid_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TfPasKlientoPadal::fill() {
    SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    QString sql;
    // Building the SQL already reads the clients' definition and can fail like the query itself,
    // so it has its own error handling besides that of loadRows.
    try {
        // Each department's client through the clients' key, not a table
        // SQLite indexes anew on every fill.
        db::Query hold(session().dataFolder);
        const db::SqlTable clients(session().dataFolder, ddf::Pirktiek::table_, QStringLiteral("c"));
        // The markers %2 and %3 are replaced by themselves here, so that they survive for loadRows
        // to fill with the table names; only %1 and %4 are settled now. Tpkodas has no grid column
        // but is needed by chooseCurrent and editClient.
        sql = QStringLiteral("SELECT d.PadalKodas AS PadalKodas, d.Pavadinimas AS Pavadinimas, c.%1 AS Klientas, "
                             "d.TpKodas AS Tpkodas FROM %2 d LEFT JOIN %3 c ON %4")
                  .arg(ident(clientNameField()), QStringLiteral("%2"), QStringLiteral("%3"),
                       clients.where(ddf::Pirktiek::Tpkodas, QStringLiteral("="), QStringLiteral("d.TpKodas")));
    } catch (const db::DbError &e) {
        model_->clear();
        ShowErrorByCode(0, e.message());
        return;
    }
    QVariantList binds;
    // The condition and its bound value are added together, so the count of question marks and
    // values agrees in both cases.
    if (!client_.isEmpty()) {
        sql += QStringLiteral(" WHERE d.TpKodas = ?");
        binds << client_;
    }
    sql += QStringLiteral(" ORDER BY d.Pavadinimas, d.TpKodas");
    loadRows(sql, {ddf::tiekpadal::table_, ddf::Pirktiek::table_}, binds);
}

// Department, client and target are taken before hide, which empties the model.
void TfPasKlientoPadal::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    const QString department = model_->text(row, QStringLiteral("PadalKodas"));
    const QString client = model_->text(row, QStringLiteral("Tpkodas"));
    SpecialPickState &s = specialPickState();
    QWidget *target = target_;
    hide();
    // In this mode the department and its client go to the salesInvoiceClientDepartment handler
    // when one is set, and the target is not written. Otherwise only a line edit gets the
    // department, and textEdited is sent because setText alone would not inform the handlers of
    // typed changes.
    if (s.AnyClientDepartmentMode) {
        if (s.salesInvoiceClientDepartment) s.salesInvoiceClientDepartment(department, client);
    } else if (auto *e = qobject_cast<QLineEdit *>(target)) {
        e->setText(department);
        if (!department.isEmpty()) emit e->textEdited(department);
    }
}

void TfPasKlientoPadal::editClient() {
    // The client card corrects the row's client and closes after its save.
    const int row = currentRow();
    OpenRequest request(QStringLiteral("TTiekejas"));
    request.CorrectionMode = 1;
    request.PickTarget = target_.data();
    bool ok = false;
    // With no row selected the text is empty and the conversion fails, so the card is requested
    // without a record key. A code that is not a whole number has the same effect.
    const qint64 client =
        (row >= 0 ? model_->text(row, QStringLiteral("Tpkodas")) : QString()).trimmed().toLongLong(&ok);
    if (ok) request.RecordKey = client;
    FormRegistry::instance().create(request, mdiArea());
}

// ---------------------------------------------------------------- low-value lots

TfrmPasirinkTT::TfrmPasirinkTT() : PickerWindowBase(QStringLiteral("frmPasirinkTT"), QStringLiteral("TT. Likučiai")) {
    resize(640, 360);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_, 1);
    auto *bar = new QWidget(this);
    lay->addWidget(bar);
    // A click on the first title searches by exact KortNr, on the second by part of the name; the
    // other titles leave the mode as it is. The ids 1 and 4 must match those passed to setMode
    // below.
    search_ = new LotSearch(this, bar,
                            {{1, QStringLiteral("KortNr"), LotSearch::Equals},
                             {4, QStringLiteral("Pavadinimas"), LotSearch::Contains}});
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == 0) search_->setMode(1);
        if (c == 1) search_->setMode(4);
    });
    // The formats are taken once, when the window is built, and stay until it is destroyed and
    // created again.
    const CompanySettings &cs = companySettings();
    model_->setColumns({column(QStringLiteral("KortNr"), QStringLiteral("KortNr")),
                        column(QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")),
                        column(QStringLiteral("Kaina"), QStringLiteral("Kaina"), cs.salePriceFormat),
                        column(QStringLiteral("Kiekis"), QStringLiteral("Kiekis"), cs.quantityFormat),
                        column(QStringLiteral("Suma"), QStringLiteral("Suma"), QStringLiteral("0.00")),
                        column(QStringLiteral("Padalinys"), QStringLiteral("Pkodas")),
                        column(QStringLiteral("Mat.atsakingas"), QStringLiteral("MatAts"))});
}

void TfrmPasirinkTT::setFilters(const QString &department, const QString &person, const QString &date,
                                const QString &validUntil) {
    // Trimmed here because an empty string means "no filter" in fill and "fill in the holder" in
    // chooseCurrent; a string of spaces must count as empty in both.
    department_ = department.trimmed();
    person_ = person.trimmed();
    date_ = date.trimmed();
    validUntil_ = validUntil.trimmed();
}

// Lists what remains of each card per price, department and person up to the given date.
void TfrmPasirinkTT::fill() {
    SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    // Without the header's department or person the rows are per holder, so
    // that the choice can give the line its holder.
    const bool dept = !department_.isEmpty(), person = !person_.isEmpty();
    // The remainder is the sum received less the sum given out: quantities 10 and 5 with PardKie 3
    // and null leave 12. ifnull makes the null count as 0. MAX picks a single name for the group,
    // since the name is not among the grouping fields.
    QString sql = QStringLiteral("SELECT t.KortNr AS KortNr, MAX(p.Pavad) AS Pavadinimas, t.Kaina AS Kaina, "
                                 "t.Pkodas AS Pkodas, t.MatAts AS MatAts, "
                                 "SUM(ifnull(t.Kiekis,0)) - SUM(ifnull(t.PardKie,0)) AS Kiekis, "
                                 "SUM(ifnull(t.Suma,0)) - SUM(ifnull(t.PardSum,0)) AS Suma FROM %1 t LEFT JOIN %2 p "
                                 "ON p.KortNr = t.KortNr WHERE ifnull(t.PardPoz,0) = 0 AND t.Data <= ?");
    // The values are bound by position, so each one is appended in the same step as its condition:
    // date, valid-until date, department, person.
    QVariantList binds{date_};
    if (!validUntil_.isEmpty()) {
        sql += QStringLiteral(" AND t.PabData <= ?");
        binds << validUntil_;
    }
    if (dept) {
        sql += QStringLiteral(" AND t.Pkodas = ?");
        binds << department_;
    }
    if (person) {
        sql += QStringLiteral(" AND t.MatAts = ?");
        binds << person_;
    }
    sql += QStringLiteral(" GROUP BY t.KortNr, t.Kaina, t.Pkodas, t.MatAts ORDER BY t.KortNr, t.Pkodas, t.MatAts");
    loadRows(sql, {ddf::ttkort::table_, ddf::TTKortP::table_}, binds);
}

void TfrmPasirinkTT::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    const QString card = model_->text(row, QStringLiteral("KortNr"));
    const QString department = model_->text(row, QStringLiteral("Pkodas"));
    const QString person = model_->text(row, QStringLiteral("MatAts"));
    // The target is fetched and its record put into edit before the window hides; the row's values
    // were read above for the same reason, as hiding empties the model.
    PickReceiver *g = dataGridTarget();
    hide();
    if (!g) return;
    // The holder goes into the line first, so that the card's balance is
    // that of the chosen holder.
    if (department_.isEmpty()) g->setFieldValue(QStringLiteral("Pkodas"), department);
    if (person_.isEmpty()) g->setFieldValue(QStringLiteral("MatAts"), person);
    g->setFieldValue(g->selectedFieldName(), card);
    // Comes last, when the holder and the card are both in the record, so that whatever reacts to
    // leaving the column sees the complete line.
    g->columnExit();
}

// ---------------------------------------------------------------- singletons

TfPasirinkPadalProjekt &departmentProjectPicker() { return singleton(gProject); }
TfPasKlientoPadal &clientDepartmentPicker() { return singleton(gClientDept); }
TfrmPasirinkTT &lowValueAssetPicker() { return singleton(gAsset); }

// Hides each window before deleting it, so hideEvent can release the data while the object is
// still whole. Calling it again, or before a window was ever created, does nothing.
void destroyPickerWindows() {
    auto kill = [](auto &p) {
        if (p) {
            p->hide();
            delete p.data();
        }
        p = nullptr;
    };
    kill(gProject);
    kill(gClientDept);
    kill(gAsset);
}

// ---------------------------------------------------------------- entries

namespace {
// Opens the pick window of another subsystem for the target.
void openPickWindow(const QString &className, QWidget *target, const QVariant &record, QMdiArea *area) {
    // The target and one value travel in the request. What RecordKey holds depends on the window:
    // a department filter, a goods code or a client code, or an empty value for goods groups.
    OpenRequest request(className);
    request.PickTarget = target;
    request.RecordKey = record;
    FormRegistry::instance().openSingle(request, area);
}
}  // namespace

// As in the other key handlers here, true means the key was consumed, not that a window opened: a
// target that cannot take a value still loses the key.
bool PickGoodsGroupOnKey(QWidget *target, QChar &key) {
    if (!swallow(key, {'+', '*', '-'})) return false;
    if (!CanReceivePick(target)) return true;
    openPickWindow(QStringLiteral("TPasGrPrek"), target, QVariant(), mdiArea());
    return true;
}

bool PickStockBalanceOnKey(QWidget *target, const QString &departmentFilter, QChar &key) {
    if (!swallow(key, {'*', '-'})) return false;
    if (!CanReceivePick(target)) return true;
    // The department filter is passed as the record key, and the window is opened without an MDI
    // area.
    openPickWindow(QStringLiteral("TfPasirinkLikut"), target, departmentFilter, nullptr);
    return true;
}

bool PickGoodsTextOnKey(QWidget *target, int goodsCode, QChar &key) {
    if (!swallow(key, {'+'})) return false;
    if (!CanReceivePick(target)) return true;
    openPickWindow(QStringLiteral("TfPasirinkPrTeksta"), target, goodsCode, nullptr);
    return true;
}

namespace {
// Common part of the project and object handlers; objects selects the tables that fill reads.
bool pickDepartmentLinks(QWidget *target, int departmentCode, QChar &key, bool objects) {
    if (!swallow(key, {'+'})) return false;
    if (!CanReceivePick(target)) return true;
    PranDlg().FindDepartment(departmentCode);
    bool ok = false;
    // Links are looked up under the main department when one is given: for department 12 with
    // PagrPadalinys "3" the list is that of 3. An empty or non-numeric value, or a department that
    // was not found, leaves 12.
    const int main = PranDlg().CurrentDepartment.PagrPadalinys.trimmed().toInt(&ok);
    if (PranDlg().LookupFound && ok) departmentCode = main;
    TfPasirinkPadalProjekt &w = departmentProjectPicker();
    w.setTarget(target);
    w.setDepartment(departmentCode, objects);
    w.open();
    return true;
}
}  // namespace

bool PickDepartmentProjectOnKey(QWidget *target, int departmentCode, QChar &key) {
    return pickDepartmentLinks(target, departmentCode, key, false);
}

bool PickDepartmentObjectOnKey(QWidget *target, int departmentCode, QChar &key) {
    return pickDepartmentLinks(target, departmentCode, key, true);
}

bool PickLowValueAssetOnKey(QWidget *target, const QString &department, const QString &person,
                            const QString &date, const QString &validUntil, QChar &key) {
    if (!swallow(key, {'*', '+'})) return false;
    if (!CanReceivePick(target)) return true;
    TfrmPasirinkTT &w = lowValueAssetPicker();
    w.setTarget(target);
    // The filters go in before open, which loads the rows with them.
    w.setFilters(department, person, date, validUntil);
    w.open();
    return true;
}

// Checks that the client exists before the account window is opened, so the user gets a message in
// place of an empty list.
void PickClientBankAccount(const QString &clientCode, QWidget *target) {
    // Done before the checks, so a refused pick also leaves the target empty and no account of
    // another client remains in it.
    emptyTargetText(target);
    const QString code = clientCode.trimmed();
    if (code.isEmpty()) {
        ShowErrorByCode(0, QStringLiteral("Nepasirinkote kliento."));
        return;
    }
    bool known = false;
    try {
        db::Query q(session().dataFolder);
        const db::SqlTable clients(session().dataFolder, ddf::Pirktiek::table_, QStringLiteral("c"));
        // Only the existence of a row matters, so the query selects a constant and known comes
        // from whether there is a first row.
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                      .arg(clients.from(), clients.where(ddf::Pirktiek::Tpkodas, QStringLiteral("="),
                                                         QStringLiteral(":code"))));
        q.bind(QStringLiteral("code"), code);
        q.exec();
        known = !q.eof();
        q.close();
    } catch (const db::DbError &e) {
        // A dictionary that cannot be read says why; the pick does not go on.
        HandleApplicationError(e);
        return;
    }
    if (!known) {
        ShowErrorByCode(0, QStringLiteral("Tokio kliento nėra žodyne."));
        return;
    }
    openPickWindow(QStringLiteral("TPoFPasBnk"), target, code, mdiArea());
}

void PickClientDepartment(const QString &clientCode, QWidget *target, bool anyClient) {
    // Set on each call, so a mode left from an earlier pick cannot steer this one. It must be set
    // before the window opens, because chooseCurrent reads it later.
    specialPickState().AnyClientDepartmentMode = anyClient;
    emptyTargetText(target);
    // With anyClient the given code is ignored and left empty, which setClient takes as all
    // clients; without it an empty code is refused with a message.
    const QString code = anyClient ? QString() : clientCode.trimmed();
    if (code.isEmpty() && !anyClient) {
        ShowErrorByCode(0, QStringLiteral("Nepasirinkote kliento."));
        return;
    }
    TfPasKlientoPadal &w = clientDepartmentPicker();
    w.setTarget(target);
    w.setClient(code);
    w.open();
}

}  // namespace core
