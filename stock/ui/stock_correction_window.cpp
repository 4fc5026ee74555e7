/*
 * Lets the user un-confirm and re-confirm stock documents over two separate periods and rebuild
 * the stock lots. Seven of the buttons go through run(), which reads both period edits into a
 * fresh StockCorrection, calls the button's command on it and then reports the end or opens the
 * document it stopped at. The remaining button starts the lot rebuild and does not read the
 * periods. The event filter and run() share normalize(), so a period is tidied the same way when
 * focus leaves it and when a command starts.
 */
#include "stock/ui/stock_correction_window.h"

#include "core/commands.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "core/ui/mdi_area.h"
#include "core/widgets/period_keys.h"
#include "platform/db/date_text.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace stock {

namespace {

// Gives the registered window name for a document kind, used by run() to open the document a
// command stopped at. The switch has no default, so a compiler can warn about a new kind left out;
// the empty text answers a value outside the listed ones.
const char *windowOf(CorrectionDocument kind) {
    switch (kind) {
    case CorrectionDocument::Invoice: return "TPardavimas";
    case CorrectionDocument::WriteOff: return "TNurasymas";
    case CorrectionDocument::Movement: return "TVidinis";
    }
    return "";
}

}  // namespace

TfPardFaktPertvirt::TfPardFaktPertvirt(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfPardFaktPertvirt"));
    setWindowTitle(QStringLiteral("Atsargų koregavimas"));
    auto *grid = new QGridLayout(this);
    // Qt's default tab order follows creation, so making Edit2 first leads the focus from the left
    // period to the right one.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    grid->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this), 0, 0);
    grid->addWidget(Edit2, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this), 0, 1);
    grid->addWidget(Edit1, 1, 1);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    // Left: un-confirm and rebuild; right: re-confirm.
    const struct {
        // Serves as both the object name's number and the index into SpeedButton, so it must be
        // unique and stay within 1 to 8. For example, 7 gives "SpeedButton7", stored in
        // SpeedButton[7] and placed at row 2, column 0.
        int n;
        const char *caption;
        int row, column;
        // An empty function marks the button that rebuilds the lots instead of running a
        // correction.
        std::function<void(StockCorrection &)> command;
    } buttons[] = {
        {7, "Atitvirtinti pardavimus", 2, 0, [](StockCorrection &c) { c.unconfirmSales(); }},
        {2, "Atitvirtinti atsargų nurašymus", 3, 0, [](StockCorrection &c) { c.unconfirmWriteOffs(); }},
        {3, "Atitvirtinti vidinius judėjimus", 4, 0, [](StockCorrection &c) { c.unconfirmMovements(); }},
        {4, "Perskaičiuoti atsargų likučius", 5, 0, {}},
        {1, "Patvirtinti tik pardavimus", 2, 1, [](StockCorrection &c) { c.reconfirmSales(); }},
        {6, "Patvirtinti vidinius ir nurašymus", 3, 1, [](StockCorrection &c) { c.reconfirmMovementsAndWriteOffs(); }},
        {8, "Patvirtinti tik nurašymus", 4, 1, [](StockCorrection &c) { c.reconfirmWriteOffs(); }},
        {5, "Patvirtinti viską", 5, 1, [](StockCorrection &c) { c.reconfirmAll(); }},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(b.n));
        SpeedButton[b.n] = button;
        grid->addWidget(button, b.row, b.column);
        if (b.command) {
            // The command is copied into the lambda because buttons[] is gone once the constructor
            // returns.
            connect(button, &QPushButton::clicked, this, [this, command = b.command] { run(command); });
        } else {
            // rebuildLots is looked at on each click, so it can be set or replaced after the
            // window is built.
            connect(button, &QPushButton::clicked, this, [this] {
                if (rebuildLots)
                    rebuildLots();
                else
                    core::commands().run(QStringLiteral("recalculateStockLots"));
            });
        }
    }
}

// Writes the normalized text back into the edit in every case. The dates are converted only when a
// period is given; the focus-out call passes null and wants just the text.
void TfPardFaktPertvirt::normalize(QLineEdit *edit, CorrectionPeriod *period) {
    QString text = edit->text(), from, to;
    core::NormalizePeriodEdit(&text, &from, &to);
    edit->setText(text);
    if (period) {
        period->from = db::textToDate(from);
        period->to = db::textToDate(to);
    }
}

bool TfPardFaktPertvirt::eventFilter(QObject *watched, QEvent *event) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && (edit == Edit1 || edit == Edit2)) {
        // Comparing the text rather than the key code accepts the plus of the keypad too. A key
        // nulled by the picker has been used up and is kept from the edit; otherwise the plus goes
        // on as ordinary input.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("+")) {
            QChar key = u'+';
            core::PickPeriodOnKey(edit, &key);
            return key.isNull();
        }
        if (event->type() == QEvent::FocusOut)
            normalize(edit, nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

// Both periods are read afresh at each press, so a command works with what the edits show now and
// carries nothing over from the previous one.
void TfPardFaktPertvirt::run(const std::function<void(StockCorrection &)> &command) {
    StockCorrection correction;
    normalize(Edit2, &correction.unconfirmPeriod);
    normalize(Edit1, &correction.reconfirmPeriod);
    // Only CorrectionStopped is caught; any other exception leaves run() without the closing
    // message.
    try {
        command(correction);
    } catch (const CorrectionStopped &stop) {
        // Nothing of the command stayed; the document it stopped at is shown.
        core::ShowErrorByCode(0, stop.text());
        // The kind picks the window and the number picks the document: a stop at a write-off opens
        // "TNurasymas" on stop.number(). The return below keeps the closing message for commands
        // that ran to their end.
        core::OpenRequest request(QString::fromLatin1(windowOf(stop.kind())));
        request.DocumentToOpen = stop.number();
        core::FormRegistry::instance().open(request, core::enclosingMdiArea(this));
        return;
    }
    core::ShowErrorByCode(0, QStringLiteral("Pabaiga."), core::MessageKind::Information);
}

void TfPardFaktPertvirt::registerWindow(core::FormRegistry &registry) { registerStockCorrectionWindow(registry); }

void registerStockCorrectionWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfPardFaktPertvirt"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // Created without a parent; showWindow() is given the area to show
                              // it in.
                              auto *w = new TfPardFaktPertvirt;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
