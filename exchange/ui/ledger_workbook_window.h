// "Operacijų importas iš EXCEL" (TfOperIsEXCEL): the workbook, the credit
// account ('+' or '*' opens the chart of accounts), the corner cell of the
// amounts and the number of account rows; "Importuoti" runs the import and
// shows the error list when anything was refused.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfOperIsEXCEL : public ImportWindow {
    Q_OBJECT
public:
    TfOperIsEXCEL(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfOperIsEXCEL() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QLineEdit *accountEdit() const { return EditSaskaita; }
    QLineEdit *cornerEdit() const { return EditKampas; }
    QSpinBox *rowsEdit() const { return SpinEdit1; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPlainTextEdit *errorList() const { return Memo1; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfOperIsEXCEL"); }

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
    QLineEdit *EditKampas = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

void registerLedgerWorkbookWindow(core::FormRegistry &registry);

}  // namespace exchange
