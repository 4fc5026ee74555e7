// "Mokėjimų importas į d.knygą iš banko išrašo" (TfImportUzBendrabuti): a
// bank statement posted straight into the general ledger.
#pragma once

#include "bank/imports/statement_ledger.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

// The window keeps its own copies of the paths, so a later change of the session does not reach a
// window already open.
class TfImportUzBendrabuti : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfImportUzBendrabuti(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return file_; }
    QLineEdit *methodEdit() const { return method_; }
    QPushButton *importButton() const { return import_; }
    QPlainTextEdit *memo() const { return memo_; }

    // Runs the same import as the button, with the path and method now in the fields, so set these
    // before calling it directly.
    StatementLedgerOutcome ImportuotiButtonClick();

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfImportUzBendrabuti"); }

    // Set by the constructor to a file dialog that starts in the given folder. An empty answer
    // means nothing was chosen.
    std::function<QString(const QString &start)> chooseFile;
    // May stay empty: the import then runs without a progress object.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString dataFolder_;
    QString pdbPath_;
    QString folder_;  // ImportoKatalogas
    // The controls are created in the constructor and deleted by Qt with the window.
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QLineEdit *method_ = nullptr;
    QPushButton *import_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
};

void registerStatementLedgerWindow(core::FormRegistry &registry);

}  // namespace bank
