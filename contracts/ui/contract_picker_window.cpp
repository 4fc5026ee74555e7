/*
 * Shows the contracts or orders that can be picked in a grid and writes the number of the chosen
 * row into the widget that asked. The constructor reads the request, opens the table read-only and
 * sets the filter, which applyFilter builds again when the check box changes. A double click,
 * Enter in the grid or the toolbar's Gerai ends in Pasirinkti. The chosen_ flag is shared by the
 * ways out handled here, picking, Escape and loss of focus, so that closing is started once. The
 * window depends on having been active, so the registration function activates it after showing
 * it.
 */
#include "contracts/ui/contract_picker_window.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_records.h"
#include "contracts/open_requests.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/data_controls.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace contracts {

namespace {
namespace H = ddf::sutart1;
QString pn(const char *s) { return QString::fromLatin1(s); }
}  // namespace

QString contractPickerTitle(int kind) {
    switch (kind) {
    case kSalesContract: return QStringLiteral("Pasirinkti pardavimo sutartį");
    case kPurchaseContract: return QStringLiteral("Pasirinkti pirkimo sutartį");
    case kSalesOrder: return QStringLiteral("Pasirinkti užsakymą pardavimui");
    case kPurchaseOrder: return QStringLiteral("Pasirinkti užsakymą pirkimui");
    }
    return QStringLiteral("Klaida");
}

// Qt::Tool makes this a small top-level window even when it has a parent. The filter and the grid
// setup read kind_, client_ and hasClient_, so the request is unpacked first.
TPoFPasirSutart::TPoFPasirSutart(const core::OpenRequest &request, QWidget *parent) : QWidget(parent, Qt::Tool) {
    const ContractPickRequest r = request.payloadOr<ContractPickRequest>();
    kind_ = r.ContractKind;
    target_ = request.PickTarget;
    bool ok = false;
    // The client comes as text. " 125 " gives client_ 125 and hasClient_ true; an empty text or
    // "abc" fails the conversion, and then the list covers all clients and the check box below
    // stays hidden.
    client_ = r.ClientText.trimmed().toInt(&ok);
    hasClient_ = ok && !r.ClientText.trimmed().isEmpty();
    setObjectName(QStringLiteral("TPoFPasirSutart"));
    setWindowTitle(contractPickerTitle(kind_));
    const QString folder = core::session().dataFolder;
    lookups_ = std::make_unique<ContractLookups>(folder);
    table_ = std::make_unique<db::Table>(folder, pn(H::table_));
    table_->open(db::OpenMode::ReadOnly);

    auto *layout = new QVBoxLayout(this);
    all_ = new QCheckBox(QStringLiteral("Visi įrašai"), this);
    all_->setObjectName(QStringLiteral("CheckBoxVisos"));
    all_->setChecked(false);
    all_->setVisible(hasClient_);
    layout->addWidget(all_);
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const bool orders = isOrderKind(kind_);
    // The name column's function keeps this plain pointer, so lookups_ must not be replaced while
    // the grid can still draw.
    ContractLookups *look = lookups_.get();
    QList<core::GridColumn> columns{
        {pn(H::Numeris), QStringLiteral("Numeris")},
        {pn(H::SutNumeris), orders ? QStringLiteral("Užs. numeris") : QStringLiteral("Sutarties numeris")},
        {pn(H::Data), QStringLiteral("Data")},
        {pn(H::Klientas), QStringLiteral("Klientas")},
        {QString(), QStringLiteral("Pavadinimas"), QString(), {pn(H::Klientas), pn(H::TpPadalinys)},
         [look](const QVariantList &in) -> QVariant {
             // The name is put together per row: client "Alfa" with department "Centras" shows
             // "Alfa (Centras)". An unknown client gives an empty name, a blank department adds no
             // parentheses, and the parts are cut to 60 characters for the department and 100 for
             // the whole.
             const int client = in.value(0).toInt();
             const auto c = look->client(client);
             QString text = c ? c->TPav : QString();
             const QString department = look->clientDepartmentName(client, in.value(1).toInt()).left(60);
             if (!department.trimmed().isEmpty()) text += QStringLiteral(" (") + department + QLatin1Char(')');
             return text.left(100);
         }},
    };
    // Runs parallel to columns, one entry per column in the same order, so the two lists must grow
    // together: six entries for orders, eight for contracts, which also show Nuo and Iki. The
    // computed name column has no field to sort by and borrows Klientas.
    QStringList orderColumns{QStringLiteral("PirkPard;Numeris;Pakeitimas"), pn(H::SutNumeris), pn(H::Data),
                             pn(H::Klientas), pn(H::Klientas)};
    if (!orders) {
        columns << core::GridColumn{pn(H::NuoData), QStringLiteral("Nuo")}
                << core::GridColumn{pn(H::IkiData), QStringLiteral("Iki")};
        orderColumns << QString() << QString();
    }
    columns << core::GridColumn{pn(H::VSuma), QStringLiteral("Suma"), QStringLiteral("0.00")};
    orderColumns << QString();
    // Needs all_ and the open table to exist already, and runs before the grid gets its data
    // source.
    applyFilter();
    grid_->setIndexColumns(orderColumns);
    grid_->setDataSource(source_, columns);
    grid_->setIndexColumn(0);
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);
    auto *search = new core::TSearchPanel(this);
    grid_->setSearchPanel(search);
    search->setDBSortGrid(grid_);
    layout->addWidget(search);
    connect(grid_, &QTableView::doubleClicked, this, [this] { Pasirinkti(); });
    connect(all_, &QCheckBox::toggled, this, [this] {
        applyFilter();
        grid_->gridModel()->reload();
    });
    resize(640, 360);
}

// Defined here because the header only declares ContractLookups; unique_ptr needs the complete
// type to delete it.
TPoFPasirSutart::~TPoFPasirSutart() = default;

void TPoFPasirSutart::applyFilter() {
    using C = db::Condition;
    // An unknown kind gets a filter of its own. With the normal one below, rows marked
    // PozymisBendra would still show, since they pass whatever the kind is.
    if (kind_ < 0 || kind_ > 3) {
        table_->setFilter(C::eq(pn(H::PirkPard), -1));
        return;
    }
    QList<C> all{C::any({C::eq(pn(H::PirkPard), kind_), C::eq(pn(H::PozymisBendra), true)}),
                 C::eq(pn(H::Paskutinis), true), C::ne(pn(H::Atsiskaityta), true)};
    // Ticking "Visi įrašai" drops only the client condition; kind, newest version and unsettled
    // stay required.
    if (hasClient_ && !all_->isChecked()) all << C::eq(pn(H::Klientas), client_);
    table_->setFilter(C::all(all));
    table_->first();
}

// Closes even when no row is current, and then writes nothing. The target is a QPointer, so it
// reads as null if the caller's widget was destroyed while this window, which is not modal, stood
// open.
void TPoFPasirSutart::Pasirinkti() {
    if (chosen_) return;
    chosen_ = true;
    const QModelIndex i = grid_->currentIndex();
    if (i.isValid() && grid_->gridModel()->rowCount() > 0) {
        const QString number = grid_->gridModel()->text(i.row(), pn(H::Numeris));
        if (auto *w = qobject_cast<QWidget *>(target_.data())) core::PutPickedValue(w, number);
    }
    close();
}

// Catches the keys before the grid sees them; returning true keeps the grid from also acting on
// them. Escape sets chosen_ so that the deactivation caused by closing does not ask for a second
// close.
bool TPoFPasirSutart::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Pasirinkti();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            chosen_ = true;
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPoFPasirSutart::changeEvent(QEvent *e) {
    // Not modal: it goes when another window takes the focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) wasActive_ = true;
    // wasActive_ keeps an activation change that comes before the window was first active from
    // closing it at once. The close is queued, so it runs after Qt has finished delivering this
    // event.
    if (e->type() == QEvent::ActivationChange && wasActive_ && !isActiveWindow() && isVisible() && !chosen_) {
        chosen_ = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    QWidget::changeEvent(e);
}

std::array<bool, core::RecordActionCount> TPoFPasirSutart::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TPoFPasirSutart::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

void registerContractPicker(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPoFPasirSutart"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              // A target that cannot take a value opens nothing.
                              auto *target = qobject_cast<QWidget *>(r.PickTarget.data());
                              if (!target || !core::CanReceivePick(target)) return nullptr;
                              auto *w = new TPoFPasirSutart(r);
                              core::showWindow(w, nullptr, {}, true);
                              // Activation lets changeEvent set wasActive_, without which losing
                              // the focus would not close the picker; the grid gets the focus
                              // because Enter and Escape are filtered there only.
                              w->activateWindow();
                              w->grid()->setFocus();
                              return w;
                          });
}

}  // namespace contracts
