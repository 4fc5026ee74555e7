// "Įplaukų importas iš ITELLA" (TfImportItela): an ITELLA file read into
// the window's staging table and the receipts formed from the ticked rows.
#pragma once

#include "bank/receipts/receipt_forming.h"
#include "bank/receipts/statement_staging.h"
#include "bank/ui/receipt_window_parts.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class StagedRowsModel;

// The accessors below read through files_ and run_, which are plain structs of pointers that start
// as null, so they return null until both structs have been filled.
class TfImportItela : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfImportItela(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportItela() override;

    QLineEdit *methodEdit() const { return files_.method; }
    QLineEdit *fileEdit() const { return files_.file; }
    QPushButton *readButton() const { return run_.read; }
    QPushButton *formButton() const { return run_.form; }
    QCheckBox *confirmBox() const { return run_.confirm; }
    QPlainTextEdit *errorsText() const { return run_.errors; }
    StagedRowsModel *model() const { return model_; }

    // "Atrinkti".
    void Button2Click();
    // "Suformuoti įplaukas": the window closes after a forming.
    FormingOutcome IplaukuFormavBtnClick();

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfImportItela"); }

    // Both callbacks are std::function members that may be empty, and calling an empty one throws
    // std::bad_function_call, so test before the call.
    std::function<QString(const QString &start)> chooseFile;
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString dataFolder_;
    QString pdbPath_;
    QString bankAccount_;
    // Held by value, so it is destroyed before the QWidget base deletes the child objects. A child
    // that keeps a pointer to this table must not use it in its own destructor.
    StatementTable table_;
    StagedRowsModel *model_ = nullptr;
    BankFileControls files_;
    ReceiptRunControls run_;
};

void registerItellaWindow(core::FormRegistry &registry);

}  // namespace bank
