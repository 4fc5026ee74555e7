#include "production/ui/window_parts.h"

#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "production/open_requests.h"
#include "production/production_helpers.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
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

void setDeleteHint(QToolButton *del, const QString &hint) {
    del->setToolTip(hint);
    del->setText(hint);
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
