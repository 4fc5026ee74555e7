/*
 * Prints a batch of payment orders chosen by payment method, period and numbers. The fields start
 * from settings read out of the ini file, and the print action turns them into a request for
 * BatchPaymentOrders, shows the messages that come back and passes the orders found to a
 * replaceable print function. An event filter on the four fields handles pick lists, period keys
 * and moving the focus by keyboard.
 */
#include "bank/ui/batch_print_window.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace bank {

TfEkstraSpausd::TfEkstraSpausd(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), settings_(ReadBatchPrintSettings(pdbPath)) {
    setObjectName(QStringLiteral("fEkstraSpausd"));
    setWindowTitle(QStringLiteral("Mokėjimo pavedimų spausdinimas"));
    auto *form = new QFormLayout(this);
    method_ = new QLineEdit(settings_.method, this);
    method_->setObjectName(QStringLiteral("EditMokBudas"));
    // The saved date is entered as both ends, so the period starts out as a single day.
    date_ = new QLineEdit(settings_.date + QLatin1Char('-') + settings_.date, this);
    date_->setObjectName(QStringLiteral("EditData"));
    copies_ = new QSpinBox(this);
    copies_->setObjectName(QStringLiteral("SpinEdit1"));
    copies_->setRange(1, 99);
    numbers_ = new QLineEdit(this);
    numbers_->setObjectName(QStringLiteral("EditNumeriai"));
    form->addRow(QStringLiteral("Mokėjimo būdas"), method_);
    form->addRow(QStringLiteral("Data"), date_);
    form->addRow(QStringLiteral("&Egzempliorių skaičius"), copies_);
    form->addRow(QStringLiteral("Numeriai"), numbers_);
    for (QWidget *w : {static_cast<QWidget *>(method_), static_cast<QWidget *>(date_), static_cast<QWidget *>(copies_),
                       static_cast<QWidget *>(numbers_)})
        w->installEventFilter(this);
    connect(date_, &QLineEdit::editingFinished, this, [this] {
        // An empty period is left empty, because it means that the orders are not chosen by date.
        if (date_->text().trimmed().isEmpty()) return;
        QString text = date_->text(), from, to;
        core::NormalizePeriodEdit(&text, &from, &to);
        date_->setText(text);
    });
    // Printing goes through this member so that it can be replaced; if it is emptied, the orders
    // are still gathered and returned.
    print = [](const QList<payments::PaymentOrderValues> &orders) { payments::PrintPaymentOrdersJob(orders, true); };
}

QList<payments::PaymentOrderValues> TfEkstraSpausd::SpausdintiPavedimus() {
    // With neither a period nor numbers there is nothing to choose by, so no orders are read, even
    // if a method is given.
    if (date_->text().trimmed().isEmpty() && numbers_->text().trimmed().isEmpty()) return {};
    BatchPrintRequest r;
    r.methodText = method_->text();
    r.numbersText = numbers_->text();
    r.copies = copies_->value();
    if (!date_->text().trimmed().isEmpty()) {
        QString text = date_->text();
        // Repeated here because editingFinished comes only on Enter or loss of focus, and the
        // action may be started while the field still holds raw text.
        core::NormalizePeriodEdit(&text, &r.from, &r.to);
        date_->setText(text);
        r.byDate = true;
    }
    const BatchOrders out = BatchPaymentOrders(dataFolder_, r, settings_);
    // Messages do not stop the run: the orders that were found are still printed.
    for (const QString &m : out.messages) core::ShowErrorByCode(0, m);
    if (!out.orders.isEmpty() && print) print(out.orders);
    return out.orders;
}

std::array<bool, core::RecordActionCount> TfEkstraSpausd::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

// Matches offeredActions: printing is the one action given a state, and the rest keep their zero
// value.
core::ToolbarState TfEkstraSpausd::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

bool TfEkstraSpausd::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true swallows the plus sign, so it opens the list and does not end up in the
        // method text.
        if (o == method_ && k->text() == QStringLiteral("+")) {
            core::ShowPickList(13, method_);
            return true;
        }
        if (o == date_ && !k->text().isEmpty()) {
            QChar key = k->text().at(0);
            // The key is passed by address and comes back null once it has been used up; any other
            // key goes on to the checks below.
            core::PickPeriodOnKey(date_, &key);
            if (key.isNull()) return true;
        }
        // Comes after the field keys, so those take precedence. The step's sign gives the
        // direction, and 0 leaves the key to the field.
        if (const int step = FocusStepOfKey(k)) {
            focusNextPrevChild(step > 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerBatchPrintWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfEkstraSpausd"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfEkstraSpausd(core::session().dataFolder, core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
