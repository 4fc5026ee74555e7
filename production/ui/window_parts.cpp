/*
 * Supplies the parts that production editors are put together from: header edits, product grid,
 * record buttons, key handling, questions and the opening of further windows. The functions keep
 * no state of their own; the window passes in its widgets, its ProductionHeader and callbacks, and
 * some connections hold references to its header and flags, which must therefore live as long as
 * the window. The header edits have fixed places that the functions index by: 0 number, 1 date, 2
 * to 5 the issuing department and person, then the receiving department and person. Key handlers
 * return true when they have used the key up.
 */
#include "production/ui/window_parts.h"

#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "production/document_printouts.h"
#include "production/open_requests.h"
#include "core/asks.h"
#include "production/production_document.h"
#include "production/production_helpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QAbstractItemDelegate>
#include <QGridLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidgetItem>
#include <QToolButton>

#include <algorithm>

namespace production {

// Starts at the parent, so w itself is not considered. Null means w is not inside an MDI area.
QMdiArea *areaOf(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p)) return a;
    return nullptr;
}

QString quantityText(double v) {
    // 17 significant digits carry a double without loss, so rounding is left to FormatNumberText
    // and its format.
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}

QTableWidgetItem *cell(const QString &text, bool editable, bool number) {
    auto *item = new QTableWidgetItem(text);
    // Clears just the editable flag, so the cell can still be selected and made current. The item
    // has no owner until the caller puts it into a table.
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter.
bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QToolButton *addRowButton(QWidget *window, QBoxLayout *row, const char *name, const QString &text,
                          const QString &hint, const std::function<void()> &run) {
    auto *b = new QToolButton(window);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // A click leaves the focus in the edit or grid where it was, so a button's action can still
    // see which control the user was in.
    b->setFocusPolicy(Qt::NoFocus);
    // With the window as context, the connection ends when the window is destroyed.
    QObject::connect(b, &QToolButton::clicked, window, [run] { run(); });
    row->addWidget(b);
    return b;
}

RecordButtons addRecordButtons(QWidget *window, QBoxLayout *row, const std::function<void(int)> &moveTo,
                               const QString &deleteHint, const std::function<void()> &del) {
    static const char *const names[] = {"SBtn1", "SBtn2", "SBtn3", "SBtn4"};
    static const char *const glyphs[] = {"|<", "<", ">", ">|"};
    static const char *const hints[] = {"Pirmas įrašas", "Ankstesnis įrašas", "Kitas įrašas", "Paskutinis įrašas"};
    RecordButtons b;
    for (int i = 0; i < 4; ++i) {
        // The buttons send 1 to 4 for first, previous, next and last, the numbering that
        // productionDocumentToMoveTo expects.
        b.moves[size_t(i)] = addRowButton(window, row, names[i], QString::fromLatin1(glyphs[i]),
                                          QString::fromUtf8(hints[i]), [moveTo, i] { moveTo(i + 1); });
        b.moves[size_t(i)]->setMinimumWidth(32);
    }
    b.del = addRowButton(window, row, "DelBtn", deleteHint, deleteHint, del);
    return b;
}

QString editorMoneyText(double v) { return QString::number(v, 'f', 2); }

QTableWidget *editorGrid(QWidget *parent, const QStringList &captions, const char *name) {
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(captions);
    // The grid starts out not editable; for the product grid setEditorReadOnly switches the
    // triggers on.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Names count from 1 and the vector from 0, so Edit1 is edits[0]. Other functions here reach up to
// edits[5], so editCount must be at least 6.
EditorHeader makeEditorHeader(QWidget *window, int editCount) {
    EditorHeader c;
    for (int i = 1; i <= editCount; ++i) {
        auto *e = new QLineEdit(window);
        e->setObjectName(QStringLiteral("Edit%1").arg(i));
        e->installEventFilter(window);
        // Edits from Edit7 on just display values: they cannot be typed in or focused.
        if (i >= 7) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            e->setAlignment(Qt::AlignRight);
        }
        c.edits.push_back(e);
    }
    // The order matters: showHeaderCodes fills these four with the names of the issuing department
    // and person, then the receiving department and person.
    for (const char *n : {"Label5", "Label6", "Label10", "Label12"}) {
        auto *l = new QLabel(window);
        l->setObjectName(QString::fromLatin1(n));
        l->setMinimumWidth(160);
        c.names.push_back(l);
    }
    c.purchaseNumber = new QLabel(window);
    c.purchaseNumber->setObjectName(QStringLiteral("Label17"));
    c.confirm = new QCheckBox(QStringLiteral("Patvirtinti"), window);
    c.confirm->setObjectName(QStringLiteral("CheckBox1"));
    c.confirm->installEventFilter(window);
    return c;
}

void showEditorHeader(const EditorHeader &c, const ProductionHeader &h, int purchaseNumber,
                      const HeaderNameLookup &names) {
    c.edits[0]->setText(h.numberText);
    c.edits[1]->setText(h.date);
    showHeaderCodes(h, c.edits, c.names, names);
    // Values put in from the header start as unmodified, including edits this function does not
    // fill itself.
    for (QLineEdit *e : c.edits) e->setModified(false);
    // setChecked emits toggled when the state really changes, so a slot connected to it also runs
    // while a document is merely being shown.
    c.confirm->setChecked(h.confirm);
    c.purchaseNumber->setText(purchaseNumber ? QString::number(purchaseNumber) : QString());
}

void setEditorReadOnly(const EditorHeader &c, QTableWidget *products, QToolButton *del, int page, bool readOnly) {
    // Stops at the sixth edit, because those from Edit7 on must stay read-only even in an editable
    // document.
    for (int i = 0; i < 6; ++i) c.edits[size_t(i)]->setReadOnly(readOnly);
    c.confirm->setEnabled(!readOnly);
    products->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed);
    // Deleting a line needs both an editable document and page 0, the page with the products.
    del->setEnabled(!readOnly && page == 0);
}

// Number, date and purchase number are read as they stand on screen, but the four codes come from
// h. A code typed and not yet taken by takeHeaderCode is therefore not included.
ProductionPrintValues headerPrintValues(const EditorHeader &c, const ProductionHeader &h) {
    ProductionPrintValues v;
    v.number = c.edits[0]->text();
    v.date = c.edits[1]->text();
    v.purchaseNumber = c.purchaseNumber->text();
    v.issuingDepartment = h.issuingDepartment;
    v.issuingPerson = h.issuingPerson;
    v.receivingDepartment = h.receivingDepartment;
    v.receivingPerson = h.receivingPerson;
    return v;
}

// showing and closing are captured by reference and read at each signal, so they must be members
// of the window or live as long; a temporary would dangle. The callbacks are copied.
QTableWidget *makeProductGrid(QWidget *window, const QStringList &captions, const bool &showing, const bool &closing,
                              const std::function<void(int row, int column, const QString &text)> &edited,
                              const std::function<void()> &step) {
    QTableWidget *g = editorGrid(window, captions, "DBGrid1");
    g->installEventFilter(window);
    QObject::connect(g, &QTableWidget::itemChanged, window, [&showing, edited](QTableWidgetItem *item) {
        // itemChanged also fires when the program fills cells, so the window must hold showing
        // true while it does that, or its own output would be handled as typing.
        if (!showing) edited(item->row(), item->column(), item->text());
    });
    QObject::connect(g->itemDelegate(), &QAbstractItemDelegate::closeEditor, window,
                     [window, &closing, step](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                         // Enter closes a cell editor with SubmitModelCache. Tab, Escape and a
                         // lost focus bring other hints and so do not step.
                         if (closing || hint != QAbstractItemDelegate::SubmitModelCache) return;
                         // Put off until Qt has finished closing the editor, because step may move
                         // the current cell.
                         QTimer::singleShot(0, window, step);
                     });
    return g;
}

void showProductRows(QTableWidget *grid, int lineCount, bool typingRow, bool readOnly,
                     const std::function<QStringList(int line)> &texts) {
    // One blank row is added for typing when asked for or when there are no lines: 3 lines with
    // typingRow give 4 rows, 0 lines give 1. A read-only grid gets exactly its lines, so possibly
    // none.
    const int rows = lineCount + (typingRow || lineCount == 0 ? 1 : 0);
    grid->setRowCount(readOnly ? lineCount : rows);
    const int columns = grid->columnCount();
    for (int i = 0; i < grid->rowCount(); ++i) {
        const QStringList t = i < lineCount ? texts(i) : QStringList();
        // value(c) gives an empty string past the end of the list, which is how the typing row
        // comes out blank. Columns 0 and 2 can be edited; 2, 4 and 5 are aligned right. Each
        // setItem deletes the old item and sets off itemChanged.
        for (int c = 0; c < columns; ++c) grid->setItem(i, c, cell(t.value(c), c == 0 || c == 2, c == 2 || c == 4 || c == 5));
    }
}

void reshowProductCell(QWidget *window, QTableWidget *grid, int row, int column, const std::function<void()> &showLines) {
    // Deferred because showLines replaces the grid's items, and the caller may still be inside the
    // signal of the very cell being edited.
    QTimer::singleShot(0, window, [grid, row, column, showLines] {
        showLines();
        // The row is limited to what is left after the redraw: row 4 of a grid now holding 3 rows
        // becomes row 2.
        if (grid->rowCount() > 0) grid->setCurrentCell(qMin(row, grid->rowCount() - 1), column);
    });
}

bool productGridKey(QTableWidget *grid, const QKeyEvent *k, QLineEdit *first, bool readOnly,
                    const std::function<void()> &step, const std::function<void()> &transfer) {
    // While a cell editor is open the focus is in the editor, not the grid; that Enter is handled
    // through closeEditor, so the step is not taken twice.
    if (isEnter(k) && grid->hasFocus()) {
        step();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        first->setFocus();
        return true;
    }
    // Just the keypad plus jumps to the code column; the plus of the main keys falls through. With
    // no current row, -1 becomes row 0.
    if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
        grid->setCurrentCell(qMax(grid->currentRow(), 0), 0);
        return true;
    }
    // In a read-only document Ctrl+Insert is not used up here and goes on to the caller as
    // unhandled.
    if (k->key() == Qt::Key_Insert && (k->modifiers() & Qt::ControlModifier) && !readOnly) {
        transfer();
        return true;
    }
    return false;
}

// Supplies headerKey with the sixth edit as the last one, so Enter there goes on to the products.
bool editorHeaderKey(QObject *control, const QKeyEvent *k, const EditorHeader &c, QTabWidget *pages,
                     QTableWidget *products, const std::function<bool(QLineEdit *)> &leave,
                     const std::function<void(bool next)> &move) {
    return headerKey(
        control, k, c.edits[5], leave,
        [pages, products] {
            // The page is switched first, so that the grid is visible when it takes the focus.
            pages->setCurrentIndex(0);
            products->setFocus();
            products->setCurrentCell(qMax(products->currentRow(), 0), 0);
        },
        move);
}

// Lets an action started elsewhere check the edit being typed in first. When the focus is on
// something other than a header edit there is nothing to leave, and the answer is true.
bool leaveFocusedHeaderEdit(QWidget *window, const EditorHeader &c, const std::function<bool(QLineEdit *)> &leave) {
    if (auto *e = qobject_cast<QLineEdit *>(window->focusWidget()); e && std::count(c.edits.begin(), c.edits.end(), e))
        return leave(e);
    return true;
}

bool confirmLineRemoval(const core::Answers &answers, const QString &code) {
    const QString question = QStringLiteral("Ar tikrai norite išmesti eilutę") + u' ' + code + u'?';
    // Anything but a plain Yes keeps the line.
    return answers.answer(core::Ask::question(0, question)) == core::Answer::Yes;
}

std::array<bool, core::RecordActionCount> editorOfferedActions() {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionSpausdinti, core::ActionNutraukti});
}

// The six actions are the ones editorOfferedActions lists; without changes ActionGerai alone drops
// out, as there is nothing to save.
core::ToolbarState editorToolbarState(bool modified) {
    if (modified)
        return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                                    core::ActionSpausdinti, core::ActionNutraukti});
    return core::availableOnly({core::ActionNaujas, core::ActionKopija, core::ActionPasalinti, core::ActionSpausdinti,
                                core::ActionNutraukti});
}

void showHeaderCodes(const ProductionHeader &h, const std::vector<QLineEdit *> &edits,
                     const std::vector<QLabel *> &names, const HeaderNameLookup &name) {
    const int codes[] = {h.issuingDepartment, h.issuingPerson, h.receivingDepartment, h.receivingPerson};
    for (int i = 0; i < 4; ++i) {
        edits[size_t(2 + i)]->setText(codes[i] ? QString::number(codes[i]) : QString());
        bool found = false;
        // Even places are departments, odd ones persons. A code of 0 leaves both the edit and the
        // name blank and is not looked up; the found result is not used, since this just displays.
        names[size_t(i)]->setText(codes[i] == 0 ? QString() : name(i % 2 == 0, codes[i], found));
    }
}

// Takes one typed code, index 0 to 3 in the order of the header codes, into h and shows its name.
// It returns false after a refusal, which callers use to stay on the edit.
bool takeHeaderCode(int index, QLineEdit *edit, QLabel *name, ProductionHeader &h, const HeaderNameLookup &lookup,
                    const core::Answers &answers) {
    const bool isDepartment = index % 2 == 0;
    // Empty or non-numeric text becomes 0 and is looked up like any other code, so lookup decides
    // whether a blank is accepted.
    const int code = TrimBlanks(edit->text()).toInt();
    bool found = false;
    name->setText(lookup(isDepartment, code, found));
    // The code is stored before found is tested, so after a refusal h holds the same code that the
    // edit still shows.
    int *field[] = {&h.issuingDepartment, &h.issuingPerson, &h.receivingDepartment, &h.receivingPerson};
    *field[index] = code;
    if (found) return true;
    answers.show(core::Ask::refusal(0, ProductionMessage(isDepartment ? 7 : 8)));
    // Follows the message, so the focus ends up on the refused edit. Marking it modified keeps it
    // counted as changed.
    core::takeFocusInOwnWindow(edit);
    edit->setModified(true);
    return false;
}

// Finds the control that belongs to a document field, for example to focus it; fields without a
// header edit give the fallback.
QWidget *fieldWidget(int field, const std::vector<QLineEdit *> &edits, QWidget *fallback) {
    switch (ProductionDocument::Field(field)) {
    case ProductionDocument::NumberField: return edits[0];
    case ProductionDocument::DateField: return edits[1];
    case ProductionDocument::IssuingDepartmentField: return edits[2];
    case ProductionDocument::IssuingPersonField: return edits[3];
    case ProductionDocument::ReceivingDepartmentField: return edits[4];
    case ProductionDocument::ReceivingPersonField: return edits[5];
    default: return fallback;
    }
}

QGridLayout *addHeaderRows(QWidget *window, const std::vector<QLineEdit *> &edits, const std::vector<QLabel *> &names,
                           QCheckBox *confirm, QLabel *purchaseNumber) {
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Dokum.Nr"), window), 0, 0);
    head->addWidget(edits[0], 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Data"), window), 0, 2);
    head->addWidget(edits[1], 0, 3);
    head->addWidget(confirm, 0, 4);
    head->addWidget(new QLabel(QStringLiteral("Pirkimo Nr."), window), 0, 5);
    head->addWidget(purchaseNumber, 0, 6);
    // Both rows follow one pattern: side 0 takes edits 2 and 3 with names 0 and 1, side 1 takes
    // edits 4 and 5 with names 2 and 3.
    for (int side = 0; side < 2; ++side) {
        const int row = 1 + side;
        head->addWidget(new QLabel(side == 0 ? QStringLiteral("Pagamino:  Padalinys") : QStringLiteral("Priėmė:  Padalinys"),
                                   window),
                        row, 0);
        head->addWidget(edits[size_t(2 + 2 * side)], row, 1);
        head->addWidget(names[size_t(2 * side)], row, 2, 1, 2);
        head->addWidget(new QLabel(QStringLiteral("Mat.atsak."), window), row, 4);
        head->addWidget(edits[size_t(3 + 2 * side)], row, 5);
        head->addWidget(names[size_t(1 + 2 * side)], row, 6, 1, 3);
    }
    // The layout has no parent yet; the caller has to add it to the window's own layout.
    return head;
}

void wireHeaderEdits(QWidget *window, const std::vector<QLineEdit *> &edits, QCheckBox *confirm, QWidget *pages,
                     ProductionHeader &header, const std::function<void()> &touched) {
    // Tab runs number, date, confirm box, the four codes, then the pages, so the box comes before
    // the codes as it does on screen.
    QWidget::setTabOrder(edits[0], edits[1]);
    QWidget::setTabOrder(edits[1], confirm);
    QWidget::setTabOrder(confirm, edits[2]);
    for (size_t i = 2; i < 5; ++i) QWidget::setTabOrder(edits[i], edits[i + 1]);
    QWidget::setTabOrder(edits[5], pages);
    // textEdited fires for typing but not for setText, so showing a document does not count as a
    // change. The codes are not connected here; they reach the header through takeHeaderCode.
    QObject::connect(edits[0], &QLineEdit::textEdited, window, [&header, touched](const QString &t) {
        header.numberText = t;
        touched();
    });
    QObject::connect(edits[1], &QLineEdit::textEdited, window, [&header, touched](const QString &t) {
        header.date = t;
        touched();
    });
}

bool headerKey(QObject *control, const QKeyEvent *k, QLineEdit *last, const std::function<bool(QLineEdit *)> &leave,
               const std::function<void()> &toGrid, const std::function<void(bool next)> &move) {
    const bool back = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up;
    if (!isEnter(k) && !back) return false;
    // A refused value uses the key up and keeps the focus in place, for going back as well as
    // forward. Controls that are not line edits, such as the confirm box, have nothing to check.
    if (auto *line = qobject_cast<QLineEdit *>(control); line && !leave(line)) return true;
    // Enter on the last control enters the grid; otherwise Enter moves to the next control and
    // Escape or Up to the previous one.
    if (!back && control == last)
        toGrid();
    else
        move(!back);
    return true;
}

void stepInProductGrid(QTableWidget *grid, int lineCount, const std::function<void()> &newLine) {
    const int row = grid->currentRow();
    const int column = grid->currentColumn();
    if (row < 0) return;
    // Rows below lineCount hold a line; the row after them is the blank one for typing.
    const bool coded = row < lineCount;
    if (column < 2) {
        grid->setCurrentCell(row, coded ? 2 : 0);  // the name is skipped
        return;
    }
    // A row without a line cannot be completed from its later columns, so the step returns to the
    // code.
    if (!coded) {
        grid->setCurrentCell(row, 0);
        return;
    }
    // lineCount was taken before the new line, so it is that line's row: with 3 lines, Enter in
    // column 2 of any of them adds one and goes to row 3, column 0. newLine must have shown the
    // row by then.
    newLine();
    grid->setCurrentCell(lineCount, 0);
}

// True means the caller may go on. A failed save stops it just as an answer other than Yes or No
// does.
bool askSaveChanges(const core::Answers &answers, bool modified, const std::function<bool()> &save) {
    if (!modified) return true;
    switch (answers.answer(core::Ask::question(0, ProductionMessage(2)))) {
    case core::Answer::Yes: return save();
    case core::Answer::No: return true;
    default: return false;
    }
}

int productionDocumentToMoveTo(const QString &dataFolder, int purchaseNumber, int direction) {
    const std::vector<ProductionListRow> rows = productionDocumentList(dataFolder);
    if (rows.empty()) return 0;
    // Stays -1 when the document is not in the list, for example a new one; previous and next then
    // both lead to the first row.
    int at = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].TfaktNr == purchaseNumber) at = i;
    const int last = int(rows.size()) - 1;
    // The ends are clamped, not wrapped. With documents 5, 8 and 9 and 8 open, at is 1: first and
    // previous give 5, next and last give 9. On 9, next gives 9 again.
    const int to = direction == 1 ? 0 : direction == 4 ? last : direction == 2 ? qMax(at - 1, 0) : qMin(at + 1, last);
    return rows[size_t(to)].TfaktNr;
}

void setDeleteHint(QToolButton *del, const QString &hint) {
    del->setToolTip(hint);
    del->setText(hint);
}

void showInEditorsArea(QWidget *w, QWidget *editor) {
    // The widget, and below it its frame in the area, are both deleted on close, so no empty frame
    // stays behind.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea *area = areaOf(editor)) {
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        w->show();
    }
}

void openProductTransfer(QWidget *window, QWidget *focusAfter,
                         const std::function<void(const std::vector<TransferredProduct> &)> &add) {
    core::OpenRequest r(QString::fromLatin1(kProductTransferWindow));
    ProductTransferRequest transfer;
    QPointer<QWidget> self(window);
    // The products arrive later, from another window, so the callback checks that the asking
    // window still exists before calling add.
    transfer.addProducts = [self, add](const std::vector<TransferredProduct> &products) {
        if (self) add(products);
    };
    r.carry(transfer);
    QWidget *w = core::FormRegistry::instance().open(r, areaOf(window));
    // When no window opens, this one is left enabled.
    if (!w) return;
    window->setEnabled(false);
    // Runs after a transfer and after a cancel alike. Enabling must come first, since a disabled
    // widget cannot take the focus. focusAfter is a plain pointer and has to live as long as the
    // window.
    QObject::connect(w, &QObject::destroyed, window, [window, focusAfter] {
        window->setEnabled(true);
        focusAfter->setFocus();
    });
}

}  // namespace production
