// "Operacijų importas iš EXCEL" (TfOperIsEXCEL): the workbook, the credit
// account ('+' or '*' opens the chart of accounts), the corner cell of the
// amounts and the number of account rows; "Importuoti" runs the import and
// shows the error list when anything was refused.
#pragma once

#include "core/forward.h"
#include "core/ui/widgets_forward.h"
#include "exchange/ui/import_window.h"
#include "exchange/ui/operations_import_window.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfOperIsEXCEL : public OperationsImportWindow {
    Q_OBJECT
public:
    TfOperIsEXCEL(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfOperIsEXCEL() override;

    QLineEdit *cornerEdit() const { return EditKampas; }
    QSpinBox *rowsEdit() const { return SpinEdit1; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfOperIsEXCEL"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QLineEdit *EditKampas = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
};

void registerLedgerWorkbookWindow(core::FormRegistry &registry);

}  // namespace exchange
