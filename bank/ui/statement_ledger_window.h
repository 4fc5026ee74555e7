// "Mokėjimų importas į d.knygą iš banko išrašo" (TfImportUzBendrabuti): a
// bank statement posted straight into the general ledger.
#pragma once

#include "bank/imports/statement_ledger.h"
#include "bank/ui/import_window_frame.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class TfImportUzBendrabuti : public QWidget, public ImportWindowFrame {
    Q_OBJECT
public:
    TfImportUzBendrabuti(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return file_; }
    QLineEdit *methodEdit() const { return method_; }
    QPushButton *importButton() const { return import_; }
    QPlainTextEdit *memo() const { return memo_; }

    StatementLedgerOutcome ImportuotiButtonClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString folder_;  // ImportoKatalogas
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QLineEdit *method_ = nullptr;
    QPushButton *import_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
};

void registerStatementLedgerWindow(core::FormRegistry &registry);

}  // namespace bank
