// "Importas iš telefonų apskaitos programos" (TfTelefonImp): page "Importas"
// with the workbooks' folder, the supplier, the invoice date, the payment
// method, the check box of confirmed receipts and the two import buttons;
// page "Prekių kodai" with the folder's code table, edited in place; page
// "Klaidos" with the protocol.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <functional>
#include <memory>

namespace exchange {

class PhoneBillingImport;
struct PhoneRun;

class TfTelefonImp : public ImportWindow {
    Q_OBJECT
public:
    TfTelefonImp(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfTelefonImp() override;

    QTabWidget *pages() const { return PageControl1; }
    QLineEdit *folderEdit() const { return EditFailas; }
    QLineEdit *supplierEdit() const { return EditTiekejas; }
    QLabel *supplierName() const { return Label2; }
    QLineEdit *dateEdit() const { return EditData; }
    QLineEdit *methodEdit() const { return EditMkodas; }
    QCheckBox *confirmBox() const { return CheckBoxTvirtinti; }
    QPushButton *salesButton() const { return ImportuotiButton; }
    QPushButton *receiptsButton() const { return SpeedButton2; }
    QPushButton *deleteButton() const { return DelBtn; }
    QPlainTextEdit *protocol() const { return Memo1; }
    core::GridEditView *codeGrid() const { return Grid; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();
    void SpeedButton2Click();
    void DelBtnClick();
    void EditTiekejasExit();
    void EditDataExit();
    // The code table of the folder opened in the grid (made when missing).
    void OpenCodeTable();

    QString recordFormName() const override { return QStringLiteral("TfTelefonImp"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    bool finish(const PhoneRun &r, const QString &notAll);
    bool leaveCodeRow();

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditTiekejas = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *EditData = nullptr;
    QLineEdit *EditMkodas = nullptr;
    QCheckBox *CheckBoxTvirtinti = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QWidget *codesPage_ = nullptr;
    QVBoxLayout *codesLayout_ = nullptr;
    QWidget *noFolder_ = nullptr;
    core::GridEditModel *codes_ = nullptr;
    core::GridEditView *Grid = nullptr;
    QPushButton *DelBtn = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    std::unique_ptr<PhoneBillingImport> model_;
};

void registerPhoneBillingWindow(core::FormRegistry &registry);

}  // namespace exchange
