// "Importas iš RKeeper programos" (TfRKeeperImport): page "Importas" with the
// dBase file, the period, "Importuoti" and the protocol; page "Prekių kodai"
// with the code table RKeeperPrekKod.db, edited in place; page "Kita" with
// the remembered buyer code.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

class RKeeperDocumentsImport;

class TfRKeeperImport : public ImportWindow {
    Q_OBJECT
public:
    TfRKeeperImport(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfRKeeperImport() override;

    QTabWidget *pages() const { return PageControl1; }
    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *buyerEdit() const { return EditPirkejas; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPlainTextEdit *protocol() const { return Memo1; }
    core::GridEditView *codeGrid() const { return Grid; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfRKeeperImport"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    bool leaveCodeRow();

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditLaikotarpis = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *EditPirkejas = nullptr;
    core::GridEditModel *codes_ = nullptr;
    core::GridEditView *Grid = nullptr;
    std::unique_ptr<RKeeperDocumentsImport> model_;
};

void registerRKeeperDocumentsWindow(core::FormRegistry &registry);

}  // namespace exchange
