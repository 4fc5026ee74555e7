// The windows of the purchase return, the purchase bill and the purchase
// prepayment invoice, thin over their models: TfPirkgraz (its radio group
// "Grąžinimas"), TPirkFakt, TPirkUzsa, and the lists TfPirkGrazSar and
// TPirUzsSar.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "documents/ui/prepayment_form.h"
#include "documents/ui/return_form.h"
#include "purchases/bill/bill_model.h"
#include "purchases/prepayment/prepayment_model.h"
#include "purchases/returns/return_model.h"
#include "core/ui/widgets_forward.h"

namespace purchases {

class TfPirkgraz : public documents::ReturnForm {
public:
    explicit TfPirkgraz(const core::OpenRequest &request, QWidget *parent = nullptr);
    PurchaseReturnModel &model() { return model_; }

    // Plain pointers, with no destructor declared here to free them: the widgets need a Qt parent,
    // and outside code may use them only while the window lives.
    QLineEdit *EditTiek, *EditTfakt;
    QLabel *LabelTiek;
    QRadioButton *ByInvoice, *ByFifo;
    QPushButton *WaybillButton;  // "Suformuoti važtaraštį"

    void recordPrint() override;
    // A literal independent of the class name: TfPirkgraz reports "PirkGraz", so renaming the
    // class leaves it unchanged.
    QString recordFormName() const override { return QStringLiteral("PirkGraz"); }
    // The waybill card for this return, with its date, supplier and lines as
    // they stand.
    void WaybillButtonClick();

protected:
    // Qt calls this for objects on which the window was installed as event filter; returning true
    // stops the event before the object sees it.
    bool eventFilter(QObject *o, QEvent *e) override;
    std::optional<int> lineNrAt(int row) const override;
    void showOwn(bool readOnly) override;

private:
    // The row is a grid position, not a line number; lineNrAt makes that translation and may
    // answer with no number at all.
    bool setCell(int row, const QString &field, const QString &text);
    // A member, so built after the ReturnForm base and destroyed before it: the base's constructor
    // and destructor must not reach the model.
    PurchaseReturnModel model_;
    core::RowsGridModel *lines_;
    // Held by value, apart from model_: a later change in the model does not show here until the
    // list is filled again.
    QList<PurchaseReturnLine> shown_;
    QList<PurchaseReturnAccount> shownAccounts_;
};

// Built straight on DocumentForm, so it declares the record actions itself, where the other two
// windows override a few and inherit the rest.
class TPirkFakt : public core::DocumentForm, public core::ReopenableWindow {
public:
    explicit TPirkFakt(const core::OpenRequest &request, QWidget *parent = nullptr);
    PurchaseBillModel &model() { return model_; }

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit8, *Edit7, *Edit9, *Edit6, *Edit10, *Edit11, *Edit12;
    QLabel *Label5, *Label14;
    QCheckBox *Box1, *Box3;
    core::RowsGridView *Grid;

    void showModel();
    void reopen(const core::OpenRequest &request) override;
    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordPrevious() override;
    void recordNext() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("PirkFakt"); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void apply(const core::OpenRequest &request);
    bool setCell(int row, const QString &field, const QString &text);
    PurchaseBillModel model_;
    core::RowsGridModel *lines_;
    QList<BillLine> shown_;
    bool discard_ = false;
};

class TPirkUzsa : public documents::PrepaymentForm {
public:
    explicit TPirkUzsa(const core::OpenRequest &request, QWidget *parent = nullptr);
    PurchasePrepaymentModel &model() { return model_; }

    QLineEdit *Edit9;
    QLabel *Pavad;
    // The outcome of the last print and "Faktūrą į EXCEL".
    bool lastPrintDrawn = false;
    // Zero pages, with false above and an empty workbook name below, is the state before the first
    // print or export.
    int lastPrintPages = 0;
    QString lastWorkbook;

    void reopen(const core::OpenRequest &request) override;
    void recordCopy() override;
    void recordPrint() override;
    QString recordFormName() const override { return QStringLiteral("PirkUzsa"); }

protected:
    void showOwn(bool readOnly) override;

private:
    PurchasePrepaymentModel model_;
};

void registerReturnWindows(core::FormRegistry &registry);

}  // namespace purchases
