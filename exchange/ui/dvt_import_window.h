// "Importas iš DVT failo" (TfImportDvt): page "Importas" with the file, the
// check box of confirmed receipts, "Importuoti" and the protocol; page
// "Prekių kodai" with the code table, edited in place.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfImportDvt : public ImportWindow {
    Q_OBJECT
public:
    TfImportDvt(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportDvt() override;

    QLineEdit *fileEdit() const { return EditFailas; }
    QCheckBox *confirmBox() const { return CheckBox1; }
    QPushButton *importButton() const { return ImportuotiButton; }
    QPlainTextEdit *protocol() const { return Memo1; }
    QTabWidget *pages() const { return PageControl1; }
    core::GridEditView *codeGrid() const { return Grid; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();

    QString recordFormName() const override { return QStringLiteral("TfImportDvt"); }

    // The file dialog (tests answer it); empty: cancelled.
    std::function<QString(const QString &start)> chooseFile;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QTabWidget *PageControl1 = nullptr;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *ImportuotiButton = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    core::GridEditModel *codes_ = nullptr;
    core::GridEditView *Grid = nullptr;
};

void registerDvtImportWindow(core::FormRegistry &registry);

}  // namespace exchange
