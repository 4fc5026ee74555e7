/*
 * Defines the goods list for the generic dictionary windows and runs its print dialog. Printing
 * goes from the list's print callback to the dialog, and on acceptance the dialog's texts and
 * check boxes decide the layout and the rows. Export skips the dialog and takes its order from the
 * list. Company settings are read when a print or export runs, not when the definition is built.
 */
#include "refdata/ui/goods_list_window.h"

#include "core/company_settings.h"
#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/goods_card.h"
#include "refdata/goods_list.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace refdata {

namespace {
QString lw(const char *name) { return QString::fromLatin1(name); }
}  // namespace

core::DictionaryListDef goodsListDef() {
    using namespace ddf::prekes;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TPrek");
    s.caption = QStringLiteral("Atsargos ir paslaugos");
    s.cardClass = QStringLiteral("TNprek");
    s.table = lw(table_);
    // There are five columns, and the orders below keep one place for each, which puts the group
    // order sixth, where Ctrl+6 expects it. A column added here needs its own place there too.
    s.columns = {{lw(PrKodas), QStringLiteral("Kodas")},
                 {lw(PrPav), QStringLiteral("Pavadinimas")},
                 {lw(Artikulas), QStringLiteral("Artikulas")},
                 {lw(Paieska), QStringLiteral("Paieška")},
                 {lw(Vienet), QStringLiteral("M.vnt.")}};
    // Beyond the columns' orders, group then code (Ctrl+6): no column shows the group.
    s.orders = {lw(PrKodas), lw(PrPav), lw(Artikulas), lw(Paieska), QString(), lw(LNr) + u';' + lw(PrKodas)};
    s.description = [] {
        core::DictionaryDescription d;
        d.table = lw(table_);
        d.keyField = lw(PrKodas);
        return d;
    };
    // The list's current order is deliberately left unnamed: it has no effect on the printout.
    // Cancelling the dialog prints nothing.
    s.print = [](const QString &folder, const QString &) {
        GoodsPrintDialog dialog;
        if (dialog.exec() == QDialog::Accepted) printGoodsFromDialog(folder, dialog);
    };
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &order) {
        ExportGoods(folder, caption, core::companySettings().company.Pard_Kain, order);
    };
    // The list's delete follows the card's: prices and foreign names go too.
    s.deleteRow = [](const QString &folder, const QVariant &key) { return DeleteGoodsItem(folder, key.toLongLong()); };
    return s;
}

GoodsPrintDialog::GoodsPrintDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSpDlg"));
    setWindowTitle(QStringLiteral("Spausdinti"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    code_ = new QLineEdit(this);
    group_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Kodas"), code_);
    form->addRow(QStringLiteral("Grupė"), group_);
    layout->addLayout(form);
    sale_ = new QCheckBox(QStringLiteral("  Pardavimo kaina"), this);
    cost_ = new QCheckBox(QStringLiteral("  Savikaina"), this);
    sale_->setChecked(true);
    cost_->setChecked(true);
    layout->addWidget(sale_);
    layout->addWidget(cost_);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&Gerai"), this);
    auto *cancel = new QPushButton(QStringLiteral("Nutraukti"), this);
    // Qt makes push buttons in a dialog auto-default, so Enter on a check box would press one of
    // them. With that off, Enter is left to the event filter.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The filter sees the keys of these two edits before the edits and the dialog do; the check
    // boxes and buttons keep their usual keys.
    code_->installEventFilter(this);
    group_->installEventFilter(this);
}

// Moves between the two edits by keyboard: Enter in the code edit goes to the group edit, and a
// second Enter accepts the dialog. Returning true stops the key there. Without it, Escape in the
// group edit would go on to close the dialog instead of just stepping back; Escape in the code
// edit does close it.
bool GoodsPrintDialog::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int k = static_cast<QKeyEvent *>(e)->key();
    const bool forward = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (o == code_ && (forward || k == Qt::Key_Down)) {
        group_->setFocus();
        return true;
    }
    if (o == group_ && (k == Qt::Key_Escape || k == Qt::Key_Up)) {
        code_->setFocus();
        return true;
    }
    if (o == group_ && forward) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Reads the widgets after the dialog has closed, so the caller must keep the dialog object alive
// until this returns.
void printGoodsFromDialog(const QString &folder, const GoodsPrintDialog &dialog) {
    const core::CompanySettings &c = core::companySettings();
    const bool sale = dialog.salePriceBox()->isChecked();
    const bool cost = dialog.costBox()->isChecked();
    const GoodsPrintRange range = goodsPrintRange(dialog.codeEdit()->text(), dialog.groupEdit()->text());
    // The layout reads the same two check boxes that are passed to the rows as flags, so both
    // sides agree on which price columns exist.
    core::PrintTextList(goodsPrintLayoutForDialog(dialog),
                        goodsPrintRows(folder, range, sale, cost, c.company.Pard_Kain, c.company.Pirk_Kain));
}

// The head lines repeat the typed text, not the range parsed from it, and an empty edit adds no
// line. With 12 as the code and no group, the only line added is "Kodas  : 12".
core::TextListLayout goodsPrintLayoutForDialog(const GoodsPrintDialog &dialog) {
    core::TextListLayout l = goodsPrintLayout(dialog.salePriceBox()->isChecked(), dialog.costBox()->isChecked());
    if (!dialog.codeEdit()->text().isEmpty()) l.headLines << QStringLiteral("Kodas  : ") + dialog.codeEdit()->text();
    if (!dialog.groupEdit()->text().isEmpty()) l.headLines << QStringLiteral("Grupė : ") + dialog.groupEdit()->text();
    return l;
}

}  // namespace refdata
