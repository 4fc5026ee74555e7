// The window TfFakturuSpausd over InvoiceBatch: the period, the work list
// with its marks, the forms of the sales invoice (print mode) or the e-mail
// settings (e-mail modes), and the buttons. The model does the work.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "sales/batch/invoice_batch.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <array>

namespace sales {

class BatchRowsModel;

inline constexpr char kInvoiceBatchWindowClass[] = "TfFakturuSpausd";

class TfFakturuSpausd : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfFakturuSpausd(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfFakturuSpausd() override;

    InvoiceBatch &batch() { return batch_; }

    QLineEdit *EditLaikotarpis = nullptr;
    QLabel *LabelEgz = nullptr;
    QSpinBox *SpinEgz = nullptr;
    QTabWidget *Pages = nullptr;
    QTableView *Grid = nullptr;          // page "Faktūros"
    QTreeWidget *FormGrid = nullptr;     // page "Dokumentų formos"
    QLabel *LabelKatalogas = nullptr;
    QLineEdit *EditKatalogas = nullptr;
    QToolButton *FolderButton = nullptr;
    QGroupBox *FormatGroup = nullptr;
    QButtonGroup *Formatas = nullptr;
    QCheckBox *CheckGervalda = nullptr, *CheckSkola = nullptr, *CheckEur = nullptr;
    QLineEdit *EditIsrase = nullptr;
    QPushButton *PreviewButton = nullptr;
    QToolButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr;
    QToolButton *RecountButton = nullptr;
    QPushButton *EmailButton = nullptr;
    QLabel *CountLabel = nullptr;

    // The chosen form of the sales invoice; 0 when the list is empty.
    int chosenForm() const;
    // Handlers of the buttons.
    void PerziuraClick();
    void PrintList(bool onlyMarked);
    void ChooseFolder();
    void PeriodLeft();

    // Record toolbar: only "Spausdinti".
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void showCount();
    void updateToolbar();
    void refreshRows();
    void storeSettings();
    InvoiceBatch batch_;
    BatchRowsModel *rows_ = nullptr;
};

void registerInvoiceBatchWindow(core::FormRegistry &registry);

}  // namespace sales
