/*
 * Provides two grid windows over models opened in the session's data folder. The VAT rates window
 * is a generic grid dictionary whose behaviour is supplied as callbacks into its model. The
 * currencies window shows two linked grids, where the current currency row decides which one the
 * model has selected, and a pending currency row must be posted before the focus may settle in the
 * rates. Closing it is left to the model, which can refuse.
 */
#include "refdata/ui/grid_windows.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "refdata/vat_rates.h"
#include "refdata/ui/window_parts.h"

#include <QCloseEvent>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace refdata {

// The grid pointer and the callbacks refer to the model without owning it. s.owner is what keeps
// it alive, so dropping that line would leave them dangling once this function returns.
core::GridDictionaryWindow *makeVatRatesWindow(const QString &folder) {
    auto model = std::make_shared<VatRatesModel>(folder);
    core::GridDictionaryDef s;
    s.className = QStringLiteral("TPVMForm");
    s.caption = QStringLiteral("PVM tarifai");
    s.grid = &model->grid();
    VatRatesModel *m = model.get();
    s.save = [m] { return m->save(); };
    s.deleteRow = [m](int row) { return m->deleteRow(row); };
    s.confirmClose = [m] { return m->confirmClose(); };
    s.columnCheck = [m](int row, int column) { return m->checkAccount(row, column); };
    s.pickKinds = {{VatRatesModel::PurchaseAccount, 4}, {VatRatesModel::SalesAccount, 4}};
    s.owner = model;
    return new core::GridDictionaryWindow(s);
}

TValiuta::TValiuta(const QString &folder, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<CurrenciesModel>(folder)) {
    setObjectName(QStringLiteral("TValiuta"));
    setWindowTitle(QStringLiteral("Valiutos"));
    auto *layout = new QVBoxLayout(this);
    currencies_ = new core::GridEditView(&model_->currencies(), this);
    currencies_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(currencies_, 1);
    auto *ratesTitle = new QLabel(QStringLiteral("Valiutos kursai"), this);
    layout->addWidget(ratesTitle);
    rates_ = new core::GridEditView(&model_->rates(), this);
    rates_->setObjectName(QStringLiteral("DBGrid2"));
    layout->addWidget(rates_, 1);
    deleteRate_ = new QPushButton(QStringLiteral("Pašalinti valiutos kursą"), this);
    layout->addWidget(deleteRate_, 0, Qt::AlignLeft);
    connect(deleteRate_, &QPushButton::clicked, this, [this] {
        const QModelIndex i = rates_->currentIndex();
        // With no current rate, row 0 is passed to the model.
        model_->deleteRate(i.isValid() ? i.row() : 0);
    });
    currencies_->rowExit = [this](int) { return model_->postCurrency(); };
    currencies_->rowEntered = [this](int row) {
        // A currency that is already selected isn't selected again when its row is entered.
        if (row != model_->selectedCurrency()) model_->selectCurrency(row);
    };
    rates_->rowExit = [this](int) { return model_->postRate(); };
    // Going down to the rates writes the currency first.
    rates_->installEventFilter(this);
    resize(560, 480);
}

TValiuta::~TValiuta() = default;

// Acts only when the rates get the focus while a currency row is in edit. A row that can't be
// posted sends the user back, and returning true keeps the event from the rates grid.
bool TValiuta::eventFilter(QObject *o, QEvent *e) {
    if (o == rates_ && e->type() == QEvent::FocusIn && model_->currencies().rowInEdit() >= 0) {
        if (!model_->postCurrency()) {
            // Deferred to the event loop, because the focus change that brought us here is still
            // under way.
            QTimer::singleShot(0, currencies_, [this] { currencies_->setFocus(); });
            return true;
        }
        // After posting, the current row is selected again so the rates belong to the currency
        // just written.
        const QModelIndex i = currencies_->currentIndex();
        if (i.isValid()) model_->selectCurrency(i.row());
    }
    return QWidget::eventFilter(o, e);
}

// Deletes currencies only, and does nothing without a current row; a rate goes through its own
// button.
void TValiuta::recordDelete() {
    const QModelIndex i = currencies_->currentIndex();
    if (i.isValid()) model_->deleteCurrency(i.row());
}

std::array<bool, core::RecordActionCount> TValiuta::offeredActions() const {
    return core::offeredOnly({core::ActionPasalinti});
}

core::ToolbarState TValiuta::toolbarState() const {
    return core::availableOnly({core::ActionPasalinti});
}

void TValiuta::closeEvent(QCloseEvent *e) {
    if (!model_->close()) {
        e->ignore();
        return;
    }
    e->accept();
}

// The data folder is read when a window is opened, not at registration, so a later change of
// folder is picked up.
void registerGridWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TPVMForm"), core::FormKind::F, [](const core::OpenRequest &) {
        return makeVatRatesWindow(core::session().dataFolder);
    });
    core::registerShownForm(registry, QStringLiteral("TValiuta"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TValiuta(core::session().dataFolder); });
}

}  // namespace refdata
