// "Įplaukų importos iš AIVA" (TfImportAiva): an AIVA file imported whole:
// its client cards, checked receipts and their forming in one transaction;
// the protocol lists what was not imported.
#pragma once

#include "bank/receipts/aiva_import.h"
#include "bank/receipts/statement_staging.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class TfImportAiva : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfImportAiva(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportAiva() override;

    QLineEdit *fileEdit() const { return file_; }
    QToolButton *browseButton() const { return browse_; }
    QPushButton *importButton() const { return import_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QPlainTextEdit *protocolText() const { return protocol_; }

    // "Importuoti": a clean import closes the window.
    AivaImport ImportuotiButtonClick();

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfImportAiva"); }

    std::function<QString(const QString &start)> chooseFile;
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString dataFolder_;
    QString pdbPath_;
    StatementTable table_;
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QPushButton *import_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QPlainTextEdit *protocol_ = nullptr;
};

void registerAivaWindow(core::FormRegistry &registry);

}  // namespace bank
