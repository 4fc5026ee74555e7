// "Dokumentų importas iš CSV" (TfImportCSV): the file, the check box for
// confirmed purchases, "Importuoti"; pages with the purchases and sales read
// and the error protocol "Klaidos".
#pragma once

#include "core/ui/record_toolbar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace core {
class FormRegistry;
class WorkProgress;
}

namespace exchange {

class TfImportCSV : public QWidget, public core::RecordWindow {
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
    void ImportuotiButtonClick();

    core::ToolbarState toolbarState() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("TfImportCSV"); }

    std::function<QString(const QString &start)> chooseFile;
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void writeSettings();

    QString dataFolder_;
    QString pdbPath_;
    bool settingsWritten_ = false;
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
