// "Operacijų importas" (TfImportSamatOp): the estimate file, the credit
// account prefix ('+' or '*' opens the chart of accounts), the operations'
// date; "Importuoti" runs the import and shows the error list when a line
// was refused.
#pragma once

#include "core/forward.h"
#include "core/ui/widgets_forward.h"
#include "exchange/ui/import_window.h"
#include "exchange/ui/operations_import_window.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfImportSamatOp : public OperationsImportWindow {
    Q_OBJECT
public:
    TfImportSamatOp(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportSamatOp() override;

    QLineEdit *dateEdit() const { return EditData; }

    void SpeedButton1Click();
    // Completes the typed date; false (message 18, the text kept) for no date.
    bool EditDataExit();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportSamatOp"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QLineEdit *EditData = nullptr;
};

void registerEstimateImportWindow(core::FormRegistry &registry);

}  // namespace exchange
