// "Įplaukos iš elektroninio banko" (TfElBankIpl): a bank statement, tuition
// or voucher file read into the window's staging table with the payers
// recognised, checked and ticked in a grid, and formed into receipts.
#pragma once

#include "bank/receipts/receipt_forming.h"
#include "core/open_request.h"
#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class StagedRowsModel;
class StatementTable;

class TfElBankIpl : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfElBankIpl(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfElBankIpl() override;

    QComboBox *bankCombo() const { return bank_; }
    QLabel *bankCodeLabel() const { return bankCode_; }
    QLabel *accountLabel() const { return account_; }
    QLineEdit *methodEdit() const { return method_; }
    QLineEdit *fileEdit() const { return file_; }
    QRadioButton *kindButton(int i) const { return kinds_[i]; }
    QPushButton *readButton() const { return read_; }
    QPushButton *formButton() const { return form_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QCheckBox *confirmMarkedBox() const { return confirmMarked_; }
    QLineEdit *defaultClientEdit() const { return defaultClient_; }
    QLabel *warningLabel() const { return warning_; }
    QTabWidget *pages() const { return pages_; }
    QTableView *grid() const { return grid_; }
    QPlainTextEdit *errorLines() const { return errors_; }
    StagedRowsModel *model() const { return model_; }

    void Button2Click();            // "Atrinkti"
    void IplaukuFormavBtnClick();   // "Suformuoti įplaukas"
    // "Spausdinti": the staged rows and the error lines as a text list, a new
    // page when the page is full. pdfPath forces a PDF there.
    core::PageDescription PrintList(const QString &pdfPath = QString());
    void recordPrint() override { PrintList(); }

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfElBankIpl"); }

    // The progress of a forming run; by default the progress window.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ComboBoxBChange();
    void writeSettings();
    void closeWindow();

    QString dataFolder_;
    QString pdbPath_;
    std::unique_ptr<StatementTable> table_;
    bool settingsWritten_ = false;
    QComboBox *bank_ = nullptr;
    QLabel *bankCode_ = nullptr;
    QLabel *account_ = nullptr;
    QLineEdit *method_ = nullptr;
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QRadioButton *kinds_[3] = {};
    QPushButton *read_ = nullptr;
    QPushButton *form_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QCheckBox *confirmMarked_ = nullptr;
    QLineEdit *defaultClient_ = nullptr;
    QLabel *warning_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableView *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
    StagedRowsModel *model_ = nullptr;
};

void registerStatementWindow(core::FormRegistry &registry);

}  // namespace bank
