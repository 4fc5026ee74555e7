/*
 * Runs two pop-up choosers, one for lots or dated balances and one for sale prices. A request
 * comes in through reopen, which remembers the asking window, loads the chooser model and opens
 * the window; fill turns the model's rows into grid rows. chooseCurrent takes the values, hides
 * the window and passes them back by reopening the asking window. Losing activation closes a
 * chooser too, and in the lot chooser a typed quantity then counts as the choice. The windows are
 * kept between uses, so reopen has to replace what the last use left.
 */
#include "stock/ui/chooser_windows.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/widgets/sort_grid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace stock {

namespace {

// A QPointer becomes null when its window is deleted, so the next call makes a new one instead of
// using a dead pointer.
QPointer<TfPasKain> gLots;
QPointer<TPoFPasir> gPrices;

template <class W>
W &cwSingleton(QPointer<W> &p) {
    if (!p) {
        p = new W;
        // The window has no parent to delete it, so its deletion is tied to the application's end.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, p.data(), &QObject::deleteLater);
    }
    return *p;
}

// The choice goes back to the window that asked, as a reopen.
void cwHandBack(QWidget *target, const ChosenValues &values) {
    // A window is both a QWidget and a ReopenableWindow through separate bases, hence the dynamic
    // cast across them. A target that cannot be reopened gets nothing.
    auto *taker = dynamic_cast<core::ReopenableWindow *>(target);
    if (!taker)
        return;
    core::OpenRequest back(target->objectName());
    back.carry(values);
    taker->reopen(back);
}

}  // namespace

// ---------------------------------------------------------------- lots

TfPasKain::TfPasKain() : PickerWindowBase(QStringLiteral("fPasKain"), QStringLiteral("Prekės(atsargos) likutis")) {
    resize(420, 380);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_, 1);
    auto *bar = new QHBoxLayout;
    lay->addLayout(bar);
    bar->addWidget(new QLabel(QStringLiteral("Nurašyti:"), this));
    EditKiekis = new QLineEdit(this);
    EditKiekis->setObjectName(QStringLiteral("EditKiekis"));
    // The filter lets Return and Escape typed in the quantity act on the whole window.
    EditKiekis->installEventFilter(this);
    bar->addWidget(EditKiekis);
    bar->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    TotalLabel = new QLabel(this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    bar->addWidget(TotalLabel);
}

void TfPasKain::reopen(const core::OpenRequest &request) {
    setTarget(qobject_cast<QWidget *>(request.PickTarget.data()));
    // Cleared at each opening, because a leftover quantity would be taken as a choice when the
    // window loses activation.
    EditKiekis->clear();
    const QString data = core::session().dataFolder, work = core::session().workFolder;
    // The chooser is tied to its folders, so it is made anew when either one differs from the
    // session's and reused otherwise.
    if (!chooser_ || chooser_->dataFolder() != data || chooser_->workFolder() != work)
        chooser_ = std::make_unique<LotChooserModel>(data, work);
    chooser_->ChooseLot(request.RecordKey.toInt(), request.DocumentToOpen, request.RequestedWindowKind == 1);
    // Without lot mode the quantity is hidden and empty, so leaving the window just hides it.
    EditKiekis->setVisible(chooser_->lotMode());
    open();
}

// Cells are matched to fields by position, so the pushed values must follow the order of fields:
// three in lot mode, two without the price otherwise. Needs the chooser that reopen makes.
void TfPasKain::fill() {
    const core::CompanySettings &cs = core::companySettings();
    std::vector<QVariantList> rows;
    QStringList fields;
    QList<core::GridColumn> columns;
    if (chooser_->lotMode()) {
        fields = {QStringLiteral("Data"), QStringLiteral("Kaina"), QStringLiteral("Likutis")};
        columns = {{fields[0], QStringLiteral("Data"), {}},
                   {fields[1], QStringLiteral("Kaina"), cs.purchasePriceFormat},
                   {fields[2], QStringLiteral("Likutis"), cs.quantityFormat}};
        for (const LotChooserRow &r : chooser_->rows())
            rows.push_back({r.Data, r.Kaina, r.Likutis});
    } else {
        fields = {QStringLiteral("Data"), QStringLiteral("Likutis")};
        columns = {{fields[0], QStringLiteral("Data"), {}}, {fields[1], QStringLiteral("Likutis"), cs.quantityFormat}};
        for (const LotChooserRow &r : chooser_->rows())
            rows.push_back({r.Data, r.Likutis});
    }
    model_->setColumns(columns);
    model_->setRows(fields, std::move(rows));
    TotalLabel->setText(chooser_->totalText());
}

void TfPasKain::chooseCurrent() {
    // Hiding takes the activation away, and the typed quantity is still in the edit. The flag
    // keeps changeEvent from taking the same choice a second time.
    if (taking_)
        return;
    taking_ = true;
    const ChosenValues v = chooser_->TakeChoice(currentRow(), EditKiekis->text());
    // Goes null if the asking window is destroyed in the meantime; the choice is then dropped.
    const QPointer<QWidget> target = target_;
    hide();
    taking_ = false;
    if (target)
        cwHandBack(target, v);
}

// Returning true stops the key here, so neither the edit nor the base window acts on it again.
bool TfPasKain::eventFilter(QObject *o, QEvent *e) {
    if (o == EditKiekis && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return PickerWindowBase::eventFilter(o, e);
}

void TfPasKain::changeEvent(QEvent *e) {
    if (e->type() != QEvent::ActivationChange) {
        PickerWindowBase::changeEvent(e);
        return;
    }
    // Calls QWidget directly, passing over the picker base for activation changes, because this
    // window decides for itself what leaving means.
    QWidget::changeEvent(e);
    if (isActiveWindow()) {
        wasActive_ = true;
        return;
    }
    // Leaving the window (once it had been active) with a quantity typed
    // takes the choice; otherwise it hides.
    if (!wasActive_ || !isVisible() || taking_)
        return;
    // Reset before the window closes, so a further deactivation is ignored until it has been
    // active again. With 5 typed, a click on another window hands back the choice; with blanks it
    // hides and hands back nothing.
    wasActive_ = false;
    if (!EditKiekis->text().trimmed().isEmpty())
        chooseCurrent();
    else
        hide();
}

// ---------------------------------------------------------------- sale prices

TPoFPasir::TPoFPasir() : PickerWindowBase(QStringLiteral("PoFPasir"), QStringLiteral("Pasirinkti pardavimo kainą")) {
    resize(420, 320);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_, 1);
    auto *bar = new QHBoxLayout;
    lay->addLayout(bar);
    BasicLabel = new QLabel(QStringLiteral("Pagrindinė kaina:"), this);
    bar->addWidget(BasicLabel);
    EditBasic = new QLineEdit(this);
    EditBasic->setObjectName(QStringLiteral("EditBasic"));
    // The price cannot be typed over, but the edit still takes focus, and that focus is how the
    // basic price is picked.
    EditBasic->setReadOnly(true);
    EditBasic->installEventFilter(this);
    bar->addWidget(EditBasic);
}

void TPoFPasir::reopen(const core::OpenRequest &request) {
    setTarget(qobject_cast<QWidget *>(request.PickTarget.data()));
    chooser_.show(request.DocumentToOpen);
    open();
}

void TPoFPasir::fill() {
    const core::CompanySettings &cs = core::companySettings();
    const QStringList fields{QStringLiteral("Kainorastis"), QStringLiteral("Pavadinimas"), QStringLiteral("Kaina")};
    model_->setColumns({{fields[0], QStringLiteral("Kodas"), {}},
                        {fields[1], QStringLiteral("Pavadinimas"), {}},
                        {fields[2], QStringLiteral("Kaina"), cs.salePriceFormat}});
    std::vector<QVariantList> rows;
    for (const PriceListRow &r : chooser_.rows())
        rows.push_back({r.Kainorastis, r.Pavadinimas, r.Kaina});
    model_->setRows(fields, std::move(rows));
    // A negative decimals setting is raised to 0. With 2 decimals a price of 3.5 shows as 3.50.
    EditBasic->setText(QString::number(chooser_.basicPrice(), 'f', std::max(0, cs.company.Pard_Kain)));
}

void TPoFPasir::chooseCurrent() {
    // Taken before hide, since hiding can move the focus out of the basic price and clear
    // basicFocused_.
    const ChosenValues v = chooser_.TakeChoice(currentRow(), basicFocused_);
    const QPointer<QWidget> target = target_;
    hide();
    // Unlike the lot chooser, this one leaves the asking window alone when no price was chosen.
    if (target && v.SalePriceChosen)
        cwHandBack(target, v);
}

// Focus in the basic price decides what chooseCurrent takes: the basic price while it is there,
// the grid's current row otherwise. The bold label shows which one applies.
bool TPoFPasir::eventFilter(QObject *o, QEvent *e) {
    if (o == EditBasic) {
        QFont f = BasicLabel->font();
        if (e->type() == QEvent::FocusIn) {
            basicFocused_ = true;
            f.setBold(true);
            BasicLabel->setFont(f);
            EditBasic->selectAll();
        } else if (e->type() == QEvent::FocusOut) {
            basicFocused_ = false;
            f.setBold(false);
            BasicLabel->setFont(f);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key came to the basic price: it is the choice.
                basicFocused_ = true;
                chooseCurrent();
                return true;
            }
            if (key == Qt::Key_Escape) {
                hide();
                return true;
            }
        }
    }
    return PickerWindowBase::eventFilter(o, e);
}

// There is nothing typed to keep here, so leaving the window hides it without a choice.
// Deactivation before the window was first active is ignored.
void TPoFPasir::changeEvent(QEvent *e) {
    if (e->type() != QEvent::ActivationChange) {
        PickerWindowBase::changeEvent(e);
        return;
    }
    QWidget::changeEvent(e);
    if (isActiveWindow()) {
        wasActive_ = true;
    } else if (wasActive_ && isVisible()) {
        // Leaving the window hides it.
        wasActive_ = false;
        hide();
    }
}

TfPasKain &lotChooser() { return cwSingleton(gLots); }
TPoFPasir &salePriceChooser() { return cwSingleton(gPrices); }

// Both factories return the one shared window, brought up to date by reopen, and make no use of
// the MDI area.
void registerChooserWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kLotChooserClass), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              TfPasKain &w = lotChooser();
                              w.reopen(request);
                              return &w;
                          });
    registry.registerForm(QString::fromLatin1(kSalePriceChooserClass), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              TPoFPasir &w = salePriceChooser();
                              w.reopen(request);
                              return &w;
                          });
}

}  // namespace stock
