/*
 * Asks for a balance date and an inventory number range and opens the print form list for the
 * cards in it. "Gerai" and "Spausdinti" both run StartPrintout(), which copies the edits into
 * request_, checks the date and looks for at least one card before showing the list. The window is
 * itself the printout's data source: it hands out folder_ and request_, not the live edits, so
 * request_ must be filled first.
 */
#include "fixedassets/ui/reports/card_printout_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "platform/db/date_text.h"
#include "printforms/printing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fixedassets {

namespace {
constexpr int kCardPrintoutType = 67;
}

TfrmITKortSp::TfrmITKortSp(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITKortSp"));
    setWindowTitle(QStringLiteral("IT kortelių spausdinimas"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Likučiai datai"), this);
    Edit3 = new QLineEdit(db::dateToText(core::today()), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    dateLabel->setBuddy(Edit3);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(Edit3, 0, 1);
    layout->addLayout(grid);
    auto *range = new QGroupBox(QStringLiteral("Inventorinių Nr intervalas :"), this);
    auto *rangeLayout = new QGridLayout(range);
    auto *fromLabel = new QLabel(QStringLiteral("Nuo"), range);
    Edit1 = new QLineEdit(range);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    fromLabel->setBuddy(Edit1);
    auto *toLabel = new QLabel(QStringLiteral("Iki"), range);
    Edit2 = new QLineEdit(range);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    toLabel->setBuddy(Edit2);
    rangeLayout->addWidget(fromLabel, 0, 0);
    rangeLayout->addWidget(Edit1, 0, 1);
    rangeLayout->addWidget(toLabel, 0, 2);
    rangeLayout->addWidget(Edit2, 0, 3);
    layout->addWidget(range);
    layout->addStretch(1);
    for (QLineEdit *e : {Edit3, Edit1, Edit2}) e->installEventFilter(this);
    // The event filter swallows Enter before the edit sees it, so this signal comes from the loss
    // of focus that focusNextChild() causes.
    connect(Edit3, &QLineEdit::editingFinished, this, &TfrmITKortSp::expandDate);
    resize(420, 160);
}

// Text that cannot be expanded stays as typed, which leaves it for StartPrintout() to reject.
void TfrmITKortSp::expandDate() {
    if (const std::optional<QString> d = core::ExpandTypedDate(Edit3->text())) Edit3->setText(*d);
}

bool TfrmITKortSp::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool TfrmITKortSp::StartPrintout() {
    // The destructor offers "Gerai" again on every way out, the early returns included.
    const struct Reenable {
        ~Reenable() { core::EnableOkAction(true); }
    } reenable;
    // The action can start with the focus still in Edit3, before editingFinished has expanded the
    // date.
    expandDate();
    // Filled before the checks, so after a refused start request_ holds the refused values; later
    // typing does not reach it until the next start.
    request_.date = Edit3->text().trimmed();
    request_.from = Edit1->text().trimmed();
    request_.to = Edit2->text().trimmed();
    if (!db::textToDate(request_.date).isValid()) {
        core::ShowTranslatedException(core::ConvertError(request_.date.toStdString()));
        Edit3->setFocus();
        return false;
    }
    bool any = false;
    try {
        any = AnyCardToPrint(folder_, request_);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    // An empty range gives no message, only the focus back on "Nuo".
    if (!any) {
        Edit1->setFocus();
        return false;
    }
    printforms::ShowPrintFormList(kCardPrintoutType, 1, this);
    return true;
}

void TfrmITKortSp::recordCancel() { core::closeInFrame(this); }

// The same three actions are named here and in toolbarState(), so none of them depends on what the
// window holds.
std::array<bool, core::RecordActionCount> TfrmITKortSp::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

core::ToolbarState TfrmITKortSp::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

void registerCardPrintoutWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITKortSp"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folder is copied into the window when it opens; a later change
                              // of the session's folder does not affect it.
                              auto *w = new TfrmITKortSp(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
