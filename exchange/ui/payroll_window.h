// "Importas" (TfBuhImport): the payroll folder, the year and month of the
// accruals (import item 5) and "Importuoti"; "Perkodavimo lentelės" opens the
// recoding tables of that folder. Item 7 (the payroll payments) opens the
// same window without the year and month.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>

namespace exchange {

class TfBuhImport : public ImportWindow {
    Q_OBJECT
public:
    // mode: the ledger type the import writes, 15 the accruals, 5 the payments.
    TfBuhImport(const QString &dataFolder, const QString &pdbPath, int mode, QWidget *parent = nullptr);
    ~TfBuhImport() override;

    int mode() const { return mode_; }
    QLineEdit *folderEdit() const { return EditFailas; }
    QLineEdit *yearEdit() const { return EditMetai; }
    QSpinBox *monthEdit() const { return EditMenuo; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPushButton *codesButton() const { return SpeedButton2; }
    QPlainTextEdit *errorMemo() const { return Memo1; }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfBuhImport"); }

    // The file whose folder becomes the import folder (the dialog by default).
    std::function<QString(const QString &start)> chooseFile;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    QStringList ownFolders() const;
    // Item 7: the payments of KFIuzm.db; the error list in Memo1.
    void ImportPayments();

    int mode_;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *EditMetai = nullptr;
    QLabel *Label2 = nullptr;
    QSpinBox *EditMenuo = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
};

void registerPayrollWindow(core::FormRegistry &registry);

}  // namespace exchange
