/*
 * Holds the behaviour the receipt and payment windows have in common, as free functions that take
 * the window's grid, model and callbacks. Cell edits and header steps go into the
 * MoneyDocumentModel first, and the window's show callback then redraws everything from it.
 * Redrawing reloads the grid, so an open cell editor has to be committed before it, and the cursor
 * has to be put back after it. Closing, browsing and rate questions follow the same pattern, with
 * the window passing in what to save or show.
 */
#include "payments/ui/document_window_parts.h"

#include "core/currency_rates.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/window_parts.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/field_captions.h"
#include "documents/amounts.h"
#include "payments/open_requests.h"
#include "payments/money_document.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

namespace payments {

namespace {

// The returned function keeps a reference to the model and a copy of show, so the model must
// outlive the grid that uses it. It returns false to refuse an edit, and then no redraw is queued.
PaidRowEdit rowEditor(QWidget *window, MoneyDocumentModel &model, const std::function<void()> &show) {
    return [window, &model, show](const PaidRow &row, const QString &field, const QString &text) {
        if (field == QLatin1String(kMokSumaField)) {
            // An emptied cell means an amount of 0; only text that is not a number is refused.
            double v = 0;
            if (!text.trimmed().isEmpty() && !core::parseRateText(text, &v)) {
                core::ShowErrorByCode(5, text);
                return false;
            }
            model.setPaidAmount(row.Nr, v);
            model.BuildAccountLines();
        } else if (field == QLatin1String("Tfaktnr")) {
            if (!model.setRowCode(row.Nr, text)) return false;
        } else if (field == QLatin1String("Tekstas")) {
            model.setRowText(row.Nr, text);
        } else {
            // setRowDimensions takes all four values, so the three not edited are passed on from
            // the row. Typing 12 in Projekt sends the row's own Pkodas, Objekt and IStraipsnis
            // with Projekt 12. Text that is no whole number becomes 0.
            const int n = text.trimmed().toInt();
            model.setRowDimensions(row.Nr, field == QLatin1String("Pkodas") ? n : row.Pkodas,
                                   field == QLatin1String("Projekt") ? n : row.Projekt,
                                   field == QLatin1String("Objekt") ? n : row.Objekt,
                                   field == QLatin1String("IStraipsnis") ? text.trimmed() : row.IStraipsnis);
        }
        // After the grid has finished its own edit.
        QTimer::singleShot(0, window, show);
        return true;
    };
}

void gridEnter(QAbstractItemView *grid, PaidRowsGrid *documents, MoneyDocumentModel &model, const QString &field,
               const std::function<void()> &show) {
    // Return typed in the cell editor reaches the grid before the editor's
    // own commit, which Qt queues: written now, as showing the model again
    // would close the editor with its text unwritten.
    if (core::hasOpenCellEditor(grid) && !core::commitOpenCellEditor(grid)) {
        grid->setFocus();  // refused: the message was shown, the cursor stays
        return;
    }
    const QModelIndex at = grid->currentIndex();
    const int amountColumn = documents->columnOf(QString::fromLatin1(kMokSumaField));
    // With no current cell the cursor goes to the first row. Outside the amount column the row
    // stays and only the column changes.
    int row = at.isValid() ? at.row() : 0;
    int column = amountColumn;
    if (field == QLatin1String(kMokSumaField)) {
        // Take three rows with the cursor on the last, so row becomes 3. By code a fourth row is
        // appended and the cursor lands on its code; otherwise row 3 does not exist and the last
        // test leaves the cursor alone.
        model.BuildAccountLines();
        ++row;
        if (model.byCode && row >= documents->rowCount()) model.appendCodeRow();
        column = model.byCode ? documents->columnOf(QStringLiteral("Tfaktnr")) : amountColumn;
        // Shown before the cursor is set, because the reload would lose the new position and
        // rowCount has to include an appended row.
        show();
    } else if (model.byCode && documents->rowCount() == 0) {
        model.appendCodeRow();
        show();
        column = documents->columnOf(QStringLiteral("Tfaktnr"));
    }
    if (row < documents->rowCount()) grid->setCurrentIndex(documents->index(row, column));
}

}  // namespace


PaidRowEdit paidRowEditor(QWidget *window, MoneyDocumentModel &model, const std::function<void()> &show) {
    return rowEditor(window, model, show);
}

void paidGridEnter(QAbstractItemView *grid, PaidRowsGrid *documents, MoneyDocumentModel &model, const QString &field,
                   const std::function<void()> &show) {
    gridEnter(grid, documents, model, field, show);
}

void showPaidRows(QAbstractItemView *grid, PaidRowsGrid *documents, const QList<PaidColumn> &columns) {
    // The position is kept as plain numbers, since a model index does not survive the reload.
    // Without a current cell row is -1 and nothing is restored.
    const QModelIndex at = grid->currentIndex();
    const int row = at.row(), column = at.column();
    documents->setColumns(columns);
    documents->reload();
    if (row >= 0 && row < documents->rowCount() && column < documents->columnCount())
        grid->setCurrentIndex(documents->index(row, column));
}

QString paddedAmountText(double value) { return documents::paddedAmount(value, 12); }

QLineEdit *namedEdit(QWidget *parent, const char *name, bool readOnly) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QLabel *putCaptioned(QGridLayout *grid, const char *caption, QWidget *edit, int row, int column, const char *name) {
    // The label's parent is the widget the grid layout belongs to, so the layout must already be
    // part of that widget's layout. The caption takes the given column and the edit the next one:
    // column 2 fills columns 2 and 3.
    auto *l = new QLabel(QString::fromUtf8(caption), grid->parentWidget());
    if (name) l->setObjectName(QString::fromLatin1(name));
    // The '&' key of a caption works only through the buddy.
    l->setBuddy(edit);
    grid->addWidget(l, row, column);
    grid->addWidget(edit, row, column + 1);
    return l;
}

bool stepThroughHeader(const QList<QWidget *> &order, QObject *from, const QKeyEvent *key,
                       const std::function<void()> &onPastLast) {
    const int at = order.indexOf(qobject_cast<QWidget *>(from));
    if (at < 0) return false;
    int step = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down) step = 1;
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up) step = -1;
    if (step == 0) return false;
    // Controls that cannot take typing are passed over: hidden, disabled, without focus, or
    // read-only edits. From index 0 with a read-only edit at 1, Enter goes to 2.
    for (int i = at + step; i >= 0 && i < order.size(); i += step) {
        QWidget *next = order[i];
        if (!next->isVisible() || !next->isEnabled() || next->focusPolicy() == Qt::NoFocus) continue;
        if (auto *e = qobject_cast<QLineEdit *>(next); e && e->isReadOnly()) continue;
        next->setFocus();
        return true;
    }
    // Escape or Up on the first usable control also ends here: the focus stays, but the key still
    // counts as handled.
    if (step > 0 && onPastLast) onPastLast();
    return true;
}

QList<PaidColumn> paidColumns(bool contracts, bool expenseItems, const QString &currencySign) {
    // The number column starts as not editable; the window turns editing on when rows are entered
    // by code. The optional columns shift those after them, so positions are looked up with
    // columnOf and not fixed.
    QList<PaidColumn> c{{QStringLiteral("Data"), QStringLiteral("Data")},
                        {QStringLiteral("Tfaktnr"), QStringLiteral("TfaktNr.")}};
    if (contracts) c << PaidColumn{QStringLiteral("Sutartis"), QStringLiteral("Sutartis")};
    c << PaidColumn{QStringLiteral("Skola"), QStringLiteral("Skola")}
      << PaidColumn{QString::fromLatin1(kMokSumaField), QString::fromLatin1(kMokSumaField), true}
      << PaidColumn{QStringLiteral("Pkodas"), core::FieldCaption(QStringLiteral("Pkodas")), true};
    if (expenseItems) c << PaidColumn{QStringLiteral("IStraipsnis"), QStringLiteral("IStraipsnis"), true};
    c << PaidColumn{QStringLiteral("Projekt"), QStringLiteral("Projektas"), true}
      << PaidColumn{QStringLiteral("Objekt"), QStringLiteral("Objektas"), true}
      << PaidColumn{QStringLiteral("Tekstas"), QStringLiteral("Tekstas"), true}
      << PaidColumn{QStringLiteral("Bsask"), core::FieldCaption(QStringLiteral("Bsask"))}
      << PaidColumn{QStringLiteral("MokamaSumaLt"), QStringLiteral("MokamaSuma") + currencySign};
    return c;
}

int gridPickKind(const QString &field) {
    if (field == QLatin1String("Pkodas")) return 16;
    if (field == QLatin1String("IStraipsnis")) return 4;
    if (field == QLatin1String("Projekt")) return 22;
    if (field == QLatin1String("Objekt")) return 23;
    // For 0 the window opens no pick list and leaves the key to the grid.
    return 0;
}

core::ToolbarState paidDocumentToolbar(bool isNew, bool modified, bool deletable) {
    // A new document with changes gets "Gerai" and "Nutraukti" but no copy, delete or print, as
    // nothing is stored yet. Actions not set here stay 0.
    core::ToolbarState s{};
    s[core::ActionGerai] = modified ? 1 : 0;
    s[core::ActionNaujas] = 1;
    s[core::ActionKopija] = isNew ? 0 : 1;
    s[core::ActionPasalinti] = !isNew && deletable ? 1 : 0;
    s[core::ActionSpausdinti] = isNew ? 0 : 1;
    s[core::ActionAnkstesnis] = 1;
    s[core::ActionKitas] = 1;
    s[core::ActionNutraukti] = modified ? 1 : 0;
    return s;
}

namespace {

bool closeChangedDocument(bool modified, int rows, const std::function<bool()> &save) {
    // A document without rows closes unasked, even when its header was changed.
    if (!modified || rows == 0) return true;
    switch (core::AskByCode(2)) {
    // A save that fails returns false, which keeps the window open.
    case core::Answer::Yes: return save();
    case core::Answer::No: return true;
    default: return false;
    }
}

void step(MoneyDocumentModel &model, int step) {
    const core::Answers answers = core::promptAnswers();
    if (step == -2) model.Pirmas(answers);
    else if (step == -1) model.Ankstesnis(answers);
    else if (step == 1) model.Kitas(answers);
    else model.Paskutinis(answers);
}

}  // namespace

void closePaidDocument(QCloseEvent *e, bool discard, bool modified, int rows, const std::function<bool()> &save,
                       const std::function<void()> &show) {
    // discard is tested first, so neither the question nor the save runs after it.
    if (discard || closeChangedDocument(modified, rows, save)) {
        e->accept();
        return;
    }
    e->ignore();
    show();
}

QPushButton *ButtonRow::add(const char *name, const char *text, const char *hint,
                            const std::function<void()> &run) const {
    QPushButton *b = core::addPlainButton(window, row, QString::fromUtf8(text), run);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
}

void addRecordButtons(const ButtonRow &b, QPushButton *&first, QPushButton *&prior, QPushButton *&next,
                      QPushButton *&last, QPushButton *&save, const std::function<void(int)> &move,
                      const std::function<void()> &saveRun) {
    // The lambdas hold copies of move, so the function passed in may be a temporary.
    first = b.add("SBtn1", "|<", "Pirmas įrašas", [move] { move(-2); });
    prior = b.add("SpeedButton1", "<", "Ankstesnis įrašas", [move] { move(-1); });
    next = b.add("SBtn3", ">", "Kitas įrašas", [move] { move(1); });
    last = b.add("SBtn4", ">|", "Paskutinis įrašas", [move] { move(2); });
    save = b.add("SBtn5", "Gerai", nullptr, saveRun);
}

void stepDocument(MoneyDocumentModel &model, int s) { step(model, s); }

std::function<bool(int currency, const QString &date)> rateAsker(QWidget *window) {
    return [window](int currency, const QString &date) {
        core::TValiutDlg dialog(window);
        dialog.GetRate(currency, date, true);
        // The answer comes from the shared currency state, read once the dialog's GetRate has
        // returned.
        return core::currencyState().RateKnown;
    };
}

bool takeTypedRate(const QString &text, double &rate) {
    double typed = 0;
    // Zero and negative numbers are refused like text; rate is written only on success, so the
    // caller's old rate survives.
    if (core::parseRateText(text, &typed) && typed > 0) {
        rate = typed;
        return true;
    }
    core::ShowErrorByCode(5, text);
    return false;
}

void openDocumentChooser(QWidget *window, int client, int kind, int currency, const QString &date) {
    core::OpenRequest r(QStringLiteral("TfPasDok"));
    DocumentChooserRequest p;
    p.client = client;
    p.kind = kind;
    p.currency = currency;
    p.date = date;
    r.carry(p);
    // The chooser casts this target to DocumentChooserHost; a window that is not one would receive
    // nothing.
    r.PickTarget = window;
    QMdiArea *area = nullptr;
    // The nearest MDI area above the window hosts the chooser; outside one the area stays null.
    for (QWidget *w = window->parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QMdiArea *>(w);
    core::FormRegistry::instance().open(r, area);
}

}  // namespace payments
