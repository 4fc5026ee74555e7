// "Dokumentų importas iš CSV" (TfImportCSV): the file, the check box for
// confirmed purchases, "Importuoti"; pages with the purchases and sales read
// and the error protocol "Klaidos".
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace exchange {

// Keeps the file, the options and the results of the last run in its widgets. The constructor
// creates them all, so the getters return usable pointers for as long as the window lives.
class TfImportCSV : public ImportWindow {
    Q_OBJECT
public:
    TfImportCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportCSV() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QCheckBox *confirmBox() const { return CheckBox1; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QTabWidget *pages() const { return pages_; }
    QTableWidget *purchasesGrid() const { return purchases_; }
    QTableWidget *salesGrid() const { return sales_; }
    QPlainTextEdit *errorMemo() const { return errors_; }

    void SpeedButton1Click();
    // Runs the whole import before returning, so a direct caller can read the grids and the error
    // memo straight afterwards.
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportCSV"); }

    // Gets the folder to start in and returns the chosen path; an empty string means cancelled.
    std::function<QString(const QString &start)> chooseFile;
    // Asked once per import. The click owns the returned object, and an unset function or a null
    // result means running without progress.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableWidget *purchases_ = nullptr;
    QTableWidget *sales_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
};

void registerCsvImportWindow(core::FormRegistry &registry);

}  // namespace exchange
