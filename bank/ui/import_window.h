// "Įplaukų importas" (TfIplaukosLK): in bank mode a bank file (statement
// layout or fixed columns) staged with an income account typed per row; in
// sheet mode a workbook matched against open invoices. Receipts are formed
// from the ticked rows.
#pragma once

#include "bank/receipts/receipt_import.h"
#include "core/open_request.h"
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

class TfIplaukosLK : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfIplaukosLK(ImportMode mode, const QString &dataFolder, const QString &workFolder, const QString &pdbPath,
                 QWidget *parent = nullptr);
    ~TfIplaukosLK() override;

    ImportMode mode() const { return mode_; }
    QComboBox *bankCombo() const { return bank_; }
    QLineEdit *methodEdit() const { return method_; }
    QLineEdit *fileEdit() const { return file_; }
    QCheckBox *newFormatBox() const { return newFormat_; }
    QPushButton *readButton() const { return read_; }
    QPushButton *formButton() const { return form_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QLabel *warningLabel() const { return warning_; }
    QTableView *grid() const { return grid_; }
    QPlainTextEdit *errorLines() const { return errors_; }
    StagedRowsModel *model() const { return model_; }

    void Button2Click();           // "Atrinkti"
    void IplaukuFormavBtnClick();  // "Suformuoti įplaukas"

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfIplaukosLK"); }

    std::function<std::unique_ptr<core::WorkProgress>()> progress;
    std::function<QString(const QString &start)> chooseFile;
    // The rate window's modal run (tests type the rate); empty: shown modally.
    std::function<void(core::TValiutDlg &)> askRate;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ComboBoxBChange();
    void writeSettings();
    void closeWindow();

    ImportMode mode_;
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
    QCheckBox *newFormat_ = nullptr;
    QPushButton *read_ = nullptr;
    QPushButton *form_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QLabel *warning_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableView *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
    StagedRowsModel *model_ = nullptr;
};

void registerImportWindow(core::FormRegistry &registry);

}  // namespace bank
