/*
 * Lists the contracts or orders of one kind from a shared table and opens them for editing. The
 * constructor settles the kind, filters a read-only table by it and binds that table to a sortable
 * grid with a search panel. Double click, Enter and the record commands all lead to Gerai, which
 * packs the current record or a request for a new one into an OpenRequest and hands it to an open
 * editor or to the form registry. Table writes and window activation lead to reload, so the grid
 * follows changes made elsewhere. Bulk deletion works on the table's filter, after a dialog in
 * which a word has to be typed.
 */
#include "contracts/ui/contract_list_window.h"

#include "contracts/contract_list.h"
#include "contracts/contract_lookups.h"
#include "contracts/contract_model.h"
#include "contracts/contract_records.h"
#include "contracts/contract_settings.h"
#include "contracts/open_requests.h"
#include "contracts/ui/contract_editor_window.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/ui/window_parts.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace contracts {

namespace {
namespace H = ddf::sutart1;
QString sn(const char *s) { return QString::fromLatin1(s); }

}  // namespace

TPoFSutartSar::TPoFSutartSar(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    // A negative requested kind falls back to 0. A ContractRequest payload overrides both, so its
    // ContractKind decides the title, the filter and the columns.
    kind_ = request.RequestedWindowKind >= 0 ? request.RequestedWindowKind : 0;
    if (const ContractRequest *r = request.payloadAs<ContractRequest>()) kind_ = r->ContractKind;
    setObjectName(QStringLiteral("TPoFSutartSar"));
    setWindowTitle(ContractListTitle(kind_));
    const QString folder = core::session().dataFolder;
    lookups_ = std::make_unique<ContractLookups>(folder);
    table_ = std::make_unique<db::Table>(folder, sn(H::table_));
    table_->open(db::OpenMode::ReadOnly);
    // The table holds records of several kinds; this condition keeps the list to its own, and it
    // is also the starting point of what the bulk deletion is given.
    table_->setFilter(db::Condition::eq(sn(H::PirkPard), kind_));

    const bool orders = isOrderKind(kind_);
    // The column function below runs long after this constructor has returned, so it captures this
    // plain pointer by value; lookups_ keeps the ownership.
    ContractLookups *look = lookups_.get();
    QList<core::GridColumn> columns{{sn(H::Numeris), QStringLiteral("Numeris")}};
    // One entry for each grid column, in the same order. A column added to or dropped from the
    // list needs the same change here, or the later columns sort by a neighbour's index. That is
    // why the Pakeit. column, left out for orders, appends its own entry.
    QStringList orders_{QStringLiteral("PirkPard;Numeris;Pakeitimas")};
    if (!orders) {
        columns << core::GridColumn{sn(H::Pakeitimas), QStringLiteral("Pakeit."), QString(), {sn(H::Pakeitimas)},
                                    [](const QVariantList &in) -> QVariant {
                                        const int v = in.value(0).toInt();
                                        // An unamended contract shows a blank cell instead of 0;
                                        // amendment 2 shows "2".
                                        return v == 0 ? QString() : QString::number(v);
                                    }};
        orders_ << QString();
    }
    columns << core::GridColumn{sn(H::Data), QStringLiteral("Data")}
            << core::GridColumn{sn(H::SutNumeris), orders ? QStringLiteral("Užsak. numeris")
                                                         : QStringLiteral("Sutarties numeris")}
            << core::GridColumn{QString(), QStringLiteral("Atsisk"), QString(), {sn(H::Atsiskaityta)},
                                [](const QVariantList &in) -> QVariant {
                                    return in.value(0).toBool() ? QStringLiteral("T") : QString();
                                }}
            << core::GridColumn{sn(H::Klientas), QStringLiteral("Klientas")}
            << core::GridColumn{QString(), QStringLiteral("KlientoPavadinimas"), QString(),
                                {sn(H::Klientas), sn(H::TpPadalinys)},
                                [look](const QVariantList &in) -> QVariant {
                                    const int client = in.value(0).toInt();
                                    const auto c = look->client(client);
                                    QString text = c ? c->TPav : QString();
                                    const QString d = look->clientDepartmentName(client, in.value(1).toInt()).left(60);
                                    // The department is cut to 60 characters and the whole text to
                                    // 100. A 50-character name with a 60-character department
                                    // makes 50 + 2 + 60 + 1 = 113, so the cell keeps 48 characters
                                    // of the department and loses the closing bracket. A blank
                                    // department adds no brackets, and an unknown client starts
                                    // from an empty name.
                                    if (!d.trimmed().isEmpty()) text += QStringLiteral(" (") + d + QLatin1Char(')');
                                    return text.left(100);
                                }}
            << core::GridColumn{sn(H::VSuma), QStringLiteral("Suma"), QStringLiteral("0.00")};
    orders_ << sn(H::Data) << sn(H::SutNumeris) << sn(H::Atsiskaityta) << sn(H::Klientas) << sn(H::Klientas) << QString();

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    QPushButton *del = core::addPlainButton(this, buttons, QStringLiteral("Pašalinti matomus įrašus"),
                                            [this] { SpeedButton1Click(); });
    del->setObjectName(QStringLiteral("SpeedButton1"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setIndexColumns(orders_);
    grid_->setDataSource(source_, columns);
    grid_->setIndexColumn(0);
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);
    auto *search = new core::TSearchPanel(this);
    grid_->setSearchPanel(search);
    search->setDBSortGrid(grid_);
    layout->addWidget(search);
    connect(grid_, &QTableView::doubleClicked, this, [this] { Gerai(); });
    // The callback holds this, so the destructor has to end the listening with the same handle;
    // otherwise a later write would call into a destroyed window.
    listener_ = core::listenForTableWrites([this](const QString &table) {
        if (core::sameTable(table, sn(H::table_))) reload();
    });
    resize(720, 440);
}

TPoFSutartSar::~TPoFSutartSar() { core::stopListeningForTableWrites(listener_); }

// The order matters: the table is refreshed first, the grid model then rereads it, and last the
// grid's selection is brought back to the table's cursor.
void TPoFSutartSar::reload() {
    table_->refresh();
    grid_->gridModel()->reload();
    grid_->syncToCursor();
}

// Opens the current record, or a new one when newRecord is true. An empty list stops only the
// first case, since there is no record to read.
void TPoFSutartSar::Gerai(bool newRecord) {
    const bool empty = grid_->gridModel()->rowCount() == 0;
    if (!newRecord && empty) return;
    core::OpenRequest r(isOrderKind(kind_) ? QStringLiteral("TPoFUzsakymas") : QStringLiteral("TPoFSutartis"));
    ContractRequest p;
    p.ContractKind = kind_;
    p.ListOrder = table_->indexFields().join(u';');
    if (newRecord) {
        r.NewRecordRequested = 1;
    } else {
        const QModelIndex i = grid_->currentIndex();
        // The fields below are read at the table's cursor, so the cursor is first moved to the
        // grid's current row. Without a current row the record under the cursor is taken.
        if (i.isValid()) grid_->gridModel()->moveCursorToRow(i.row());
        p.hasRecord = true;
        p.Numeris = int(table_->field(sn(H::Numeris)).asInteger());
        p.Pakeitimas = int(table_->field(sn(H::Pakeitimas)).asInteger());
    }
    r.carry(p);
    QMdiArea *area = core::enclosingMdiArea(this);
    // One contract editor a kind: asked again, it comes to the front and
    // takes the request, asking about its own changes first. Orders open
    // anew.
    if (area && !isOrderKind(kind_)) {
        for (QMdiSubWindow *sub : area->subWindowList()) {
            auto *editor = qobject_cast<ContractEditorWindow *>(sub->widget());
            // The cast gives null for other kinds of window, and an editor of another contract
            // kind is passed over too, so editors of different kinds can stand open side by side.
            if (!editor || editor->kind() != kind_) continue;
            core::bringToFront(editor);
            editor->reopen(r);
            return;
        }
    }
    core::FormRegistry::instance().create(r, area);
}

// With nrIntervalas set to 1, a temporary model of this kind is asked first, and a false answer
// means no editor opens. Opening an existing record skips this check.
void TPoFSutartSar::recordNew() {
    if (ContractSettings().nrIntervalas == 1) {
        ContractModel check(kind_);
        if (!check.NumerioIntervalasKitas(true)) return;
    }
    Gerai(true);
}

void TPoFSutartSar::SpeedButton1Click() {
    TPoFPasalinimasDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted || !dlg.confirmed()) return;
    // The filter is handed over, not the selection, so rows scrolled out of sight are included.
    // The list is reloaded afterwards whatever the deletion did.
    db::Condition shown = table_->filter();
    DeleteVisibleRecords(core::session().dataFolder, shown, core::promptAnswers());
    reload();
}

std::array<bool, core::RecordActionCount> TPoFSutartSar::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija});
}

core::ToolbarState TPoFSutartSar::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNaujas});
}

bool TPoFSutartSar::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Gerai();
            // Returning true keeps the key from the grid, which would otherwise handle Enter as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPoFSutartSar::changeEvent(QEvent *e) {
    // The event comes both on gaining and on losing activation; the test lets only the gain reread
    // the table.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) reload();
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- deletion dialog

TPoFPasalinimasDlg::TPoFPasalinimasDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPoFPasalinimasDlg"));
    setWindowTitle(QStringLiteral("Įrašų šalinimas"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Visi sąraše matomi įrašai bus pašalinti. Po pašalinimo jų atstatyti "
                                           "nebebus galima. Prieš šalinant patartina pasidaryti duomenų kopiją."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("Ar tikrai norite pašalinti visus matomus įrašus?"), this));
    layout->addWidget(new QLabel(QStringLiteral("Jei taip, parašykite langelyje žodį \"taip\" ir paspauskite OK."), this));
    EditTaip = new QLineEdit(this);
    EditTaip->setObjectName(QStringLiteral("EditTaip"));
    layout->addWidget(EditTaip);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Atsisakyti"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// OK closes the dialog whatever was typed, and the word is judged only here. The result is
// meaningful once exec has returned; a cancelled dialog gives false even if the right word was
// entered.
bool TPoFPasalinimasDlg::confirmed() const { return result() == QDialog::Accepted && deletionConfirmed(EditTaip->text()); }

void registerContractLists(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TPoFSutartSar"), core::FormKind::N,
                            [](const core::OpenRequest &r) { return new TPoFSutartSar(r); });
}

}  // namespace contracts
