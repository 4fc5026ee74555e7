// The windows of the sales returns and the sales prepayment invoice, thin
// over their models: the return TfPardGraz, the invoice picker
// TfPasirinkGrazFaktura (shared with the purchase return), the prepayment
// invoice TPardUzsa, and the lists TfPardGrazSar and TParUzsSar.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "documents/ui/prepayment_form.h"
#include "documents/ui/return_form.h"
#include "sales/prepayment/prepayment_model.h"
#include "sales/returns/return_model.h"
#include "sales/ui/prepayment_print.h"
#include "core/ui/widgets_forward.h"

namespace sales {

class TfPardGraz : public documents::ReturnForm {
public:
    explicit TfPardGraz(const core::OpenRequest &request, QWidget *parent = nullptr);
    SalesReturnModel &model() { return model_; }

    QLineEdit *EditPirk, *EditTpPad, *EditDok, *EditNuol;
    QLabel *LabelPirk;

    void recordPrint() override;
    QString recordFormName() const override { return QStringLiteral("PardGraz"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    std::optional<int> lineNrAt(int row) const override;
    void showOwn(bool readOnly) override;

private:
    bool setCell(int row, const QString &field, const QString &text);
    SalesReturnModel model_;
    core::RowsGridModel *lines_;
    QList<SalesReturnLine> shown_;
    QList<SalesReturnAccount> shownAccounts_;
};

class TPardUzsa : public documents::PrepaymentForm {
public:
    explicit TPardUzsa(const core::OpenRequest &request, QWidget *parent = nullptr);
    SalesPrepaymentModel &model() { return model_; }

    QLineEdit *Edit9, *Edit10, *NuolEdit;
    QLabel *Label12;
    QPushButton *ValLt;
    QComboBox *CBox1;  // "Bankas": the company's bank entry printed
    // The print job's outcome and the workbook of the last "Faktūrą į EXCEL".
    core::OwnLayoutPrint lastPrint;
    QString lastWorkbook;

    void reopen(const core::OpenRequest &request) override;
    void recordCopy() override;
    void recordPrint() override;
    QString recordFormName() const override { return QStringLiteral("PardUzsa"); }

protected:
    void showOwn(bool readOnly) override;

private:
    SalesPrepaymentModel model_;
};

// The picker of the invoices a return may be made against.
class TfPasirinkGrazFaktura : public QWidget, public core::ReopenableWindow {
public:
    explicit TfPasirinkGrazFaktura(const core::OpenRequest &request, QWidget *parent = nullptr);
    void reopen(const core::OpenRequest &request) override;
    QTableWidget *grid() const { return grid_; }
    // Enter or a double click: the row's number into the target (on the
    // title row the number chosen last).
    void choose();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fill();
    QTableWidget *grid_;
    int mode_ = 1, client_ = 0, department_ = -1;
    QString latestDate_, chosenLast_;
    QPointer<QObject> target_;
};

// Registers the windows and lists above.
void registerReturnWindows(core::FormRegistry &registry);

}  // namespace sales
