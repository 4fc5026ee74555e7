// TfNuomFaktForm: the rent invoices of a month proposed, looked at and
// written, over rent::RentInvoiceForming.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace rent {

class RentInvoiceForming;
class ProposedInvoicesModel;
class ProposedLinesModel;

// Apart from text being typed, the state lives in model_. The table models and the totals are
// views of it, so a change made through model() shows only after they are refreshed.
class TfNuomFaktForm : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfNuomFaktForm(const QString &dataFolder, QWidget *parent = nullptr);
    ~TfNuomFaktForm() override;

    // Valid only while the window exists, which ends when it is closed.
    RentInvoiceForming &model() { return *model_; }
    QLineEdit *EditData, *EditPadalinys, *EditFaktData, *EditNr;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QTableView *SMDBGrid1, *DBGrid1;
    QTabWidget *PageControl1;
    QPushButton *sbXLS, *PerNumeruotiButton;
    QLabel *LabelSuma, *LabelPVM, *LabelBsuma;

    // The fill on entering the grid (when not filled).
    void SMDBGrid1Enter();
    void PerNumeruotiButtonClick();
    // The workbook written.
    QString sbXLSClick();

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfNuomFaktForm"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ShowTotals();
    void showCurrentInvoice();
    void refreshList();

    std::unique_ptr<RentInvoiceForming> model_;
    // Both table models are children of the window, so Qt deletes them.
    ProposedInvoicesModel *invoices_ = nullptr;
    ProposedLinesModel *lines_ = nullptr;
    // Set while SMDBGrid1Enter runs. The progress window and the focus calls can send the grid
    // another FocusIn, and this keeps a second fill from starting inside the first.
    bool filling_ = false;
};

void registerInvoiceFormingWindow(core::FormRegistry &registry);

}  // namespace rent
