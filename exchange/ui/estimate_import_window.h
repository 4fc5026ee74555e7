// "Operacijų importas" (TfImportSamatOp): the estimate file, the credit
// account prefix ('+' or '*' opens the chart of accounts), the operations'
// date; "Importuoti" runs the import and shows the error list when a line
// was refused.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfImportSamatOp : public ImportWindow {
    Q_OBJECT
public:
    TfImportSamatOp(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportSamatOp() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *accountEdit() const { return EditSaskaita; }
    QLineEdit *dateEdit() const { return EditData; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPlainTextEdit *errorList() const { return Memo1; }

    void SpeedButton1Click();
    // Completes the typed date; false (message 18, the text kept) for no date.
    bool EditDataExit();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportSamatOp"); }

    // The open-file dialog (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QString lastFolder_;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditSaskaita = nullptr;
    QLineEdit *EditData = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

void registerEstimateImportWindow(core::FormRegistry &registry);

}  // namespace exchange
