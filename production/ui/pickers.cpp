/*
 * Lets the user choose an account, client, material or goods group from a grid and returns the
 * choice to the window that asked. A request enters through reopen, which stores the target, fills
 * the grid and opens the picker; chooseCurrent turns the current row into a ProductionPickResult
 * and handBack delivers it through the target's own reopen. The handed_ flag is shared by handBack
 * and closeEvent, so that one request gets one answer. The group picker adds a step: it opens the
 * materials picker with itself as target and forwards the result to the first caller.
 */
#include "production/ui/pickers.h"

#include "core/asks.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace production {

namespace {

QString L(const char *s) { return QString::fromLatin1(s); }

// Wraps the result in a request addressed to the target's object name and calls its reopen. A null
// target, or one that is not a ReopenableWindow, gets nothing.
void handBackTo(QWidget *target, const ProductionPickResult &result) {
    auto *taker = dynamic_cast<core::ReopenableWindow *>(target);
    if (!taker) return;
    core::OpenRequest back(target->objectName());
    back.carry(result);
    taker->reopen(back);
}

// Gives null when the request has no target or the target is not a widget.
QWidget *targetOf(const core::OpenRequest &r) { return qobject_cast<QWidget *>(r.PickTarget.data()); }

}  // namespace

ProductionPicker::ProductionPicker(const QString &objectName, const QString &caption)
    : core::PickerWindowBase(objectName, caption) {
    // The picker deletes itself when closed, so code that runs after close() must not depend on
    // its members.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Gerai"), this);
    ok->setObjectName(QStringLiteral("btnGerai"));
    // With auto default off, a button does not claim Enter in a dialog; Enter in the grid is
    // handled by eventFilter.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { chooseCurrent(); });
    auto *no = new QPushButton(QStringLiteral("Nutraukti"), this);
    no->setObjectName(QStringLiteral("btnNutraukti"));
    no->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    resize(560, 420);
}

ProductionPicker::~ProductionPicker() = default;

// Sets handed_ before closing, because closeEvent would otherwise send a second, unpicked result.
// The target is copied to a local first, as the picker may not outlive close(), and the QPointer
// turns null if the target itself has gone. The target is called after the picker has closed, so
// it can take the focus.
void ProductionPicker::handBack(const ProductionPickResult &result) {
    handed_ = true;
    const QPointer<QWidget> target = target_;
    close();
    if (target) handBackTo(target, result);
}

// Kind is filled in even for a cancel, so the asking window can tell which sort of pick ended.
void ProductionPicker::cancel() {
    ProductionPickResult r;
    r.Kind = kind_;
    handBack(r);
}

void ProductionPicker::closeEvent(QCloseEvent *e) {
    // Closed by its close box: the asking window learns nothing was picked.
    if (!handed_) {
        // Set before the call, so that the picker being closed again from the target's reopen
        // cannot answer twice.
        handed_ = true;
        ProductionPickResult r;
        r.Kind = kind_;
        if (target_) handBackTo(target_, r);
    }
    QWidget::closeEvent(e);
}

void ProductionPicker::showTable(const QString &table, const QString &index, const QList<core::GridColumn> &columns,
                                 const QStringList &extraFields) {
    // The model lets go of the old table first, because assigning table_ below destroys it.
    model_->setTable(nullptr);
    // Extra fields can be read by name from a row without being shown as columns; TGamlent uses
    // this for Poz.
    model_->setExtraFields(extraFields);
    table_ = std::make_unique<db::Table>(core::session().dataFolder, table);
    table_->open();
    if (!index.isEmpty()) table_->setIndex(index);
    model_->setTable(table_.get(), columns);
}

// The lists keep their rows while another window is active.
void ProductionPicker::changeEvent(QEvent *e) { QWidget::changeEvent(e); }

bool ProductionPicker::eventFilter(QObject *o, QEvent *e) {
    // Enter in a search edit gives the grid the focus.
    if (qobject_cast<QLineEdit *>(o) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            grid_->setFocus();
            return true;
        }
    }
    // Enter chooses and Escape cancels. Returning true keeps the grid from acting on the same key,
    // and matters all the more as either call may close the picker.
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- accounts or clients

TGamSas1::TGamSas1() : ProductionPicker(QStringLiteral("GamSas1"), QStringLiteral("Sąskaita.Atrinkimas")) {
    auto *bar = new QHBoxLayout;
    auto *byCode = new QPushButton(QStringLiteral("Kodas"), this);
    byCode->setObjectName(QStringLiteral("Button1"));
    byCode->setAutoDefault(false);
    connect(byCode, &QPushButton::clicked, this, [this] { SetPickerSortOrder(1); });
    auto *byName = new QPushButton(QStringLiteral("Pavadinimas"), this);
    byName->setObjectName(QStringLiteral("Button2"));
    byName->setAutoDefault(false);
    connect(byName, &QPushButton::clicked, this, [this] { SetPickerSortOrder(6); });
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Edit1"));
    search_->installEventFilter(this);
    // textChanged also fires for the clear() in reopen; FindNearestByText ignores empty text, so
    // that does no harm.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &t) { FindNearestByText(t); });
    bar->addWidget(byCode);
    bar->addWidget(byName);
    bar->addWidget(new QLabel(QStringLiteral("Rasti"), this));
    bar->addWidget(search_, 1);
    // Puts the sort and search bar above the grid. The cast relies on the base constructor having
    // installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, bar);
}

void TGamSas1::reopen(const core::OpenRequest &request) {
    setTarget(targetOf(request));
    handed_ = false;
    // Kind 2 lists clients. Kind 3 is kept as the mode but lists accounts just as 1 does, and any
    // other value, such as 0, becomes 1.
    mode_ = request.RequestedWindowKind == 2 ? 2 : (request.RequestedWindowKind == 3 ? 3 : 1);
    kind_ = mode_;
    setWindowTitle(mode_ == 2 ? QStringLiteral("Tiekėjas.Atrinkimas") : QStringLiteral("Sąskaita.Atrinkimas"));
    search_->clear();
    // Must follow the setting of mode_, which decides the table to open. It also brings the order
    // back to code.
    SetPickerSortOrder(1);
    open();
}

// Sort 6 uses the name index; any other value falls back to the primary order. Each call opens a
// new table, so the previous selection is lost and the first row is selected.
void TGamSas1::SetPickerSortOrder(int sort) {
    using C = core::GridColumn;
    if (mode_ == 2)
        showTable(L(ddf::Pirktiek::table_), sort == 6 ? L("TPav") : QString(),
                  {C{L(ddf::Pirktiek::Tpkodas), QStringLiteral("Kodas")}, C{L(ddf::Pirktiek::TPav), QStringLiteral("Pavadinimas")}});
    else
        showTable(L(ddf::SASK::table_), sort == 6 ? L("SAPAV") : QString(),
                  {C{L(ddf::SASK::BSASK), QStringLiteral("Kodas")}, C{L(ddf::SASK::SAPAV), QStringLiteral("Pavadinimas")}});
    grid_->setFocus();
    selectRow(0);
}

// Moves to the nearest record in the current order. The key's type follows the first index field:
// under the client code "12" is searched as the number 12 and "ab" as 0, while names and account
// codes are searched as text.
void TGamSas1::FindNearestByText(const QString &text) {
    if (text.isEmpty() || !table_) return;
    const bool byCode = table_->indexFields().value(0).compare(L(ddf::Pirktiek::Tpkodas), Qt::CaseInsensitive) == 0;
    table_->findNearest({byCode ? QVariant(text.toInt()) : QVariant(text)});
    // Text beyond the last key runs off the end, so the last record is taken instead.
    if (table_->eof()) table_->last();
    // Record numbers count from 1 and grid rows from 0: record 5 is row 4.
    selectRow(int(table_->recNo()) - 1);
}

// With no current row the result goes back with Picked false, like a cancel. A client fills Code
// alone, an account fills Text and Text2; TGamparF reads the matching one for the edit that asked.
void TGamSas1::chooseCurrent() {
    const int row = currentRow();
    ProductionPickResult r;
    r.Kind = mode_;
    r.Picked = row >= 0;
    if (row >= 0) {
        if (mode_ == 2) {
            r.Code = model_->value(row, L(ddf::Pirktiek::Tpkodas)).toInt();
        } else {
            r.Text = model_->text(row, L(ddf::SASK::BSASK));
            r.Text2 = model_->text(row, L(ddf::SASK::SAPAV));
        }
    }
    handBack(r);
}

// ---- stocked goods

TGamMedAt::TGamMedAt() : ProductionPicker(QStringLiteral("GamMedAt"), QStringLiteral("Medžiagos.Atrinkimas")) {
    // Used by cancel and closeEvent; it has to agree with the Kind that chooseCurrent sets.
    kind_ = 8;
}

// The goods of stocked groups (of one group in mode 2), in code order: one
// query over the goods and their groups.
void TGamMedAt::reopen(const core::OpenRequest &request) {
    setTarget(targetOf(request));
    handed_ = false;
    const QString folder = core::session().dataFolder;
    db::Query q(folder);
    const db::SqlTable g(folder, L(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable l(folder, L(ddf::Lentyna::table_), QStringLiteral("l"));
    // The same 'S' test that TGamlent makes before it offers a group's goods.
    QString where = QStringLiteral("%1 = 'S'").arg(l.field(L(ddf::Lentyna::Poz)));
    const bool oneGroup = request.RequestedWindowKind == 2;
    // The :grp placeholder exists only in this case, so the bind below has the same condition.
    if (oneGroup) where += QStringLiteral(" AND ") + g.where(L(ddf::prekes::LNr), QStringLiteral("="), QStringLiteral(":grp"));
    // The first arg call fills %1 to %9 and the second %10 and %11, so the values must stay in the
    // order of the markers. The inner join drops goods that have no matching group.
    q.prepare(QStringLiteral("SELECT %1 AS PrKodas, %2 AS PrPav, %3 AS Vienet, %4 AS LNr, %5 AS Artikulas, %6 AS Paieska "
                             "FROM %7 JOIN %8 ON %9 WHERE %10 ORDER BY %11")
                  .arg(g.field(L(ddf::prekes::PrKodas)), g.field(L(ddf::prekes::PrPav)), g.field(L(ddf::prekes::Vienet)),
                       l.field(L(ddf::Lentyna::Lnr)), g.field(L(ddf::prekes::Artikulas)),
                       g.field(L(ddf::prekes::Paieska)), g.from(), l.from(),
                       l.where(L(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(L(ddf::prekes::LNr))))
                  .arg(where, g.key(L(ddf::prekes::PrKodas))));
    if (oneGroup) q.bind(QStringLiteral("grp"), request.RecordKey.toInt());
    // Values are read by position, so this list must keep the order of the SELECT. The names are
    // what chooseCurrent later looks up.
    const QStringList fields = {QStringLiteral("PrKodas"), QStringLiteral("PrPav"), QStringLiteral("Vienet"),
                                QStringLiteral("LNr"), QStringLiteral("Artikulas"), QStringLiteral("Paieska")};
    std::vector<QVariantList> rows;
    for (q.exec(); !q.eof(); q.next()) {
        QVariantList r;
        for (int i = 0; i < fields.size(); ++i) r << q.value(i);
        rows.push_back(std::move(r));
    }
    using C = core::GridColumn;
    // Vienet and LNr, fields 2 and 3, get no column but stay in the rows, because chooseCurrent
    // returns them as Text2 and Group.
    model_->setColumns({C{fields[0], QStringLiteral("Kodas")}, C{fields[1], QStringLiteral("Pavadinimas")},
                        C{fields[4], QStringLiteral("Artikulas")}, C{fields[5], QStringLiteral("Paieška")}});
    model_->setRows(fields, std::move(rows));
    open();
}

// Returns code, group, name and Vienet of the current row. When TGamlent is the target, it passes
// this result on unchanged.
void TGamMedAt::chooseCurrent() {
    const int row = currentRow();
    ProductionPickResult r;
    r.Kind = 8;
    r.Picked = row >= 0;
    if (row >= 0) {
        r.Code = model_->value(row, QStringLiteral("PrKodas")).toInt();
        r.Group = model_->value(row, QStringLiteral("LNr")).toInt();
        r.Text = model_->text(row, QStringLiteral("PrPav"));
        r.Text2 = model_->text(row, QStringLiteral("Vienet"));
    }
    handBack(r);
}

// ---- goods groups

TGamlent::TGamlent() : ProductionPicker(QStringLiteral("Gamlent"), QStringLiteral("Pasirinkti grupę")) { kind_ = 8; }

// The payload tells the two uses apart: a ProductionPickResult is an answer from the materials
// picker, anything else a new request.
void TGamlent::reopen(const core::OpenRequest &request) {
    if (const auto *picked = request.payloadAs<ProductionPickResult>()) {
        // Back from the materials picker: a choice goes on to the caller and
        // closes the group list; a cancel leaves it open.
        if (!picked->Picked) return;
        // The answer goes to the window that first asked, which caller_ has kept since the opening
        // request.
        setTarget(caller_);
        handBack(*picked);
        return;
    }
    // caller_ is a QPointer, so it turns null if the asking window is destroyed while the lists
    // are open.
    caller_ = targetOf(request);
    setTarget(caller_);
    handed_ = false;
    using C = core::GridColumn;
    showTable(L(ddf::Lentyna::table_), QString(),
              {C{L(ddf::Lentyna::Lnr), QStringLiteral("Kodas")}, C{L(ddf::Lentyna::LPav), QStringLiteral("Pavadinimas")},
               C{L(ddf::Lentyna::PirkSa), QStringLiteral("Sąskaita")}},
              {L(ddf::Lentyna::Poz)});
    open();
}

// Unlike the other pickers, it hands nothing back here. Without a current row it does nothing, a
// group whose Poz is not "S" is refused with a message, and otherwise the materials picker opens
// while this list stays open behind it.
void TGamlent::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    if (model_->text(row, L(ddf::Lentyna::Poz)) != QLatin1String("S")) {
        core::promptAnswers().show(core::Ask::refusal(0, ProductionMessage(5)));
        grid_->setFocus();
        return;
    }
    core::OpenRequest r(L(kMaterialPicker));
    // Naming itself as target brings the answer to reopen above; kind 2 with the group number as
    // key limits the goods to that group.
    r.PickTarget = this;
    r.RequestedWindowKind = 2;
    r.RecordKey = model_->value(row, L(ddf::Lentyna::Lnr)).toInt();
    core::FormRegistry::instance().create(r, nullptr);
}

// ---- the chart of accounts

TGamSasAt::TGamSasAt() : ProductionPicker(QStringLiteral("GamSasAt"), QStringLiteral("Sąskaita.Atrinkimas.")) {
    // Matches the Kind set in chooseCurrent, so a cancel reports the same kind as a pick.
    kind_ = 7;
}

void TGamSasAt::reopen(const core::OpenRequest &request) {
    setTarget(targetOf(request));
    handed_ = false;
    using C = core::GridColumn;
    // No index is named, so the accounts appear in primary order.
    showTable(L(ddf::SASK::table_), QString(),
              {C{L(ddf::SASK::BSASK), QStringLiteral("Kodas")}, C{L(ddf::SASK::SAPAV), QStringLiteral("Pavadinimas")}});
    open();
}

// Hands back the account code in Text and its name in Text2, or Picked false when no row is
// current.
void TGamSasAt::chooseCurrent() {
    const int row = currentRow();
    ProductionPickResult r;
    r.Kind = 7;
    r.Picked = row >= 0;
    if (row >= 0) {
        r.Text = model_->text(row, L(ddf::SASK::BSASK));
        r.Text2 = model_->text(row, L(ddf::SASK::SAPAV));
    }
    handBack(r);
}

namespace {

// Registers a factory that creates the picker and passes it the request at once, so target and
// rows are set before the window is returned. The picker frees itself on closing.
template <class W>
void registerPicker(core::FormRegistry &registry, const char *name) {
    registry.registerForm(QString::fromLatin1(name), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              auto *w = new W;
                              w->reopen(request);
                              return w;
                          });
}

}  // namespace

// TGamlent requests kMaterialPicker by this same name, so that entry must stay bound to TGamMedAt
// for the two-step pick to work.
void registerPickerWindows(core::FormRegistry &registry) {
    registerPicker<TGamSas1>(registry, kAccountOrClientPicker);
    registerPicker<TGamMedAt>(registry, kMaterialPicker);
    registerPicker<TGamlent>(registry, kMaterialGroupPicker);
    registerPicker<TGamSasAt>(registry, kAccountPicker);
}

}  // namespace production
