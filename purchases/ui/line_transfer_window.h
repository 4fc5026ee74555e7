// "Duomenų perkėlimas" (TfPirkIns): goods lines carried into the purchase
// invoice open on screen from a workbook, from the goods list window active
// last or from the write-off window active last; the code map of outside
// goods codes and the codes that named no goods.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace purchases {

class PurchaseInvoiceModel;

class TfPirkIns : public QWidget {
    Q_OBJECT
public:
    // area: where the source windows are looked for.
    TfPirkIns(PurchaseInvoiceModel &invoice, QMdiArea *area, QWidget *parent = nullptr);
    ~TfPirkIns() override;

    QTabWidget *PageControl1;
    QListWidget *LBox1;
    core::GridEditView *DBGrid1 = nullptr;
    QToolButton *DelBtn;
    QPlainTextEdit *Memo1;

    // Runs the selected source; afterwards the window hides when every code
    // was found, else shows "Klaidos".
    void RunTransfer();
    void DelBtnClick();

    // The workbook to read (a dialog; tests replace it): the start folder in,
    // the file out, empty when cancelled.
    std::function<QString(const QString &start)> chooseWorkbook;
    // After each source (the invoice window shows its lines again).
    std::function<void()> transferred;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fromWorkbook();
    void fromGoodsList();
    void fromWriteOff();
    template <class Offer>
    Offer *lastActive() const;

    PurchaseInvoiceModel &invoice_;
    QMdiArea *area_;
    core::GridEditModel *codes_ = nullptr;
};

}  // namespace purchases
