#include "production/ui/window_parts.h"

#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "production/open_requests.h"
#include "core/asks.h"
#include "production/production_document.h"
#include "production/production_helpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidgetItem>
#include <QToolButton>

namespace production {

QMdiArea *areaOf(QWidget *w) {
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *a = qobject_cast<QMdiArea *>(p)) return a;
    return nullptr;
}

QString quantityText(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}

QTableWidgetItem *cell(const QString &text, bool editable, bool number) {
    auto *item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QToolButton *addRowButton(QWidget *window, QBoxLayout *row, const char *name, const QString &text,
                          const QString &hint, const std::function<void()> &run) {
    auto *b = new QToolButton(window);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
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
        b.moves[size_t(i)] = addRowButton(window, row, names[i], QString::fromLatin1(glyphs[i]),
                                          QString::fromUtf8(hints[i]), [moveTo, i] { moveTo(i + 1); });
        b.moves[size_t(i)]->setMinimumWidth(32);
    }
    b.del = addRowButton(window, row, "DelBtn", deleteHint, deleteHint, del);
    return b;
}

void showHeaderCodes(const ProductionHeader &h, const std::vector<QLineEdit *> &edits,
                     const std::vector<QLabel *> &names, const HeaderNameLookup &name) {
    const int codes[] = {h.issuingDepartment, h.issuingPerson, h.receivingDepartment, h.receivingPerson};
    for (int i = 0; i < 4; ++i) {
        edits[size_t(2 + i)]->setText(codes[i] ? QString::number(codes[i]) : QString());
        bool found = false;
        names[size_t(i)]->setText(codes[i] == 0 ? QString() : name(i % 2 == 0, codes[i], found));
    }
}

bool takeHeaderCode(int index, QLineEdit *edit, QLabel *name, ProductionHeader &h, const HeaderNameLookup &lookup,
                    const core::Answers &answers) {
    const bool isDepartment = index % 2 == 0;
    const int code = TrimBlanks(edit->text()).toInt();
    bool found = false;
    name->setText(lookup(isDepartment, code, found));
    int *field[] = {&h.issuingDepartment, &h.issuingPerson, &h.receivingDepartment, &h.receivingPerson};
    *field[index] = code;
    if (found) return true;
    answers.show(core::Ask::refusal(0, ProductionMessage(isDepartment ? 7 : 8)));
    edit->setFocus();
    edit->setModified(true);
    return false;
}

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
    return head;
}

void wireHeaderEdits(QWidget *window, const std::vector<QLineEdit *> &edits, QCheckBox *confirm, QWidget *pages,
                     ProductionHeader &header, const std::function<void()> &touched) {
    QWidget::setTabOrder(edits[0], edits[1]);
    QWidget::setTabOrder(edits[1], confirm);
    QWidget::setTabOrder(confirm, edits[2]);
    for (size_t i = 2; i < 5; ++i) QWidget::setTabOrder(edits[i], edits[i + 1]);
    QWidget::setTabOrder(edits[5], pages);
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
    if (auto *line = qobject_cast<QLineEdit *>(control); line && !leave(line)) return true;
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
    const bool coded = row < lineCount;
    if (column < 2) {
        grid->setCurrentCell(row, coded ? 2 : 0);  // the name is skipped
        return;
    }
    if (!coded) {
        grid->setCurrentCell(row, 0);
        return;
    }
    newLine();
    grid->setCurrentCell(lineCount, 0);
}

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
    int at = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].TfaktNr == purchaseNumber) at = i;
    const int last = int(rows.size()) - 1;
    const int to = direction == 1 ? 0 : direction == 4 ? last : direction == 2 ? qMax(at - 1, 0) : qMin(at + 1, last);
    return rows[size_t(to)].TfaktNr;
}

void setDeleteHint(QToolButton *del, const QString &hint) {
    del->setToolTip(hint);
    del->setText(hint);
}

void showInEditorsArea(QWidget *w, QWidget *editor) {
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
    transfer.addProducts = [self, add](const std::vector<TransferredProduct> &products) {
        if (self) add(products);
    };
    r.carry(transfer);
    QWidget *w = core::FormRegistry::instance().open(r, areaOf(window));
    if (!w) return;
    window->setEnabled(false);
    QObject::connect(w, &QObject::destroyed, window, [window, focusAfter] {
        window->setEnabled(true);
        focusAfter->setFocus();
    });
}

}  // namespace production
