// The batch printing of receipts TfIplSpausd "Įplaukų spausdinimas" over
// ReceiptBatch: the period and object, "Atrinkti" with the progress window,
// the list with its ticks ("Spausdinti" column, the space key or a click)
// and their count, the stored forms of type 4, the copies, the preview of
// the current row and the list's printout. The toolbar's "Spausdinti"
// prints the ticked receipts.
#pragma once

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "payments/receipt_batch.h"
#include "printforms/form_lists.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <QWidget>

namespace payments {

class TfIplSpausd : public QWidget, public core::RecordWindow {
public:
    explicit TfIplSpausd(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfIplSpausd() override;

    ReceiptBatch &batch() { return batch_; }

    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *AtrinktiBtn = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *PreviewBtn = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *SMDBGrid1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr;
    QPushButton *SpeedButton2 = nullptr;

    // Print and preview entries (tests record them); the engine's by default.
    std::function<bool(int type, int form, int count, int copies, const printforms::PrintSource *)> printDocument;
    std::function<void(int type, int form, int copies, const printforms::PrintSource *)> showPreview;
    QString printPdfPath;
    core::PageDescription lastList;

    void AtrinktiBtnClick();
    void PrintTickedReceipts();
    void PreviewBtnClick();
    void SpeedButton2Click();
    // The tick of the grid's current row turned over.
    void toggleCurrent();
    void showList();

    void recordPrint() override { PrintTickedReceipts(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int currentForm() const;
    bool toCurrentRow();

    ReceiptBatch batch_;
    core::GridModel *grid_ = nullptr;
    QList<printforms::FormHeader> forms_;
    QList<QWidget *> order_;
};

void registerReceiptBatchWindow(core::FormRegistry &registry);

}  // namespace payments
