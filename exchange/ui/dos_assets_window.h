// "IT (DOS)" programos duomenų importas (TfrmImportITDOS, hub import item 4):
// three rows (cards, departments, persons), each ticked on or off with its
// file chosen in the folder dialog, the balance date, "Importuoti" and the
// pages of the file's lines and of the errors.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace exchange {

class TfrmImportITDOS : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmImportITDOS(QWidget *parent = nullptr);
    ~TfrmImportITDOS() override;
    core::ToolbarState toolbarState() const override { return {}; }
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("frmImportITDOS"); }

    QLabel *Label1 = nullptr;  // "DB katalogas: "
    QCheckBox *cbKort = nullptr, *cbPad = nullptr, *cbAsm = nullptr;
    QLineEdit *ebKort = nullptr, *ebPad = nullptr, *ebAsm = nullptr;
    QPushButton *BitBtn11 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QLabel *lbKort = nullptr, *lbPad = nullptr, *lbAsm = nullptr;  // the chosen folders
    QLineEdit *ebLD = nullptr;
    QPushButton *BitBtn4 = nullptr, *BitBtn1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QListWidget *lbDuomenys = nullptr, *lbKlaidos = nullptr;

    void BitBtn4Click();  // "Importuoti"
    // The folder-and-file dialog (tests replace it): the chosen file's full path, empty when cancelled.
    std::function<QString(const QString &folder)> chooseFile;

private:
    struct Row {
        QCheckBox *check;
        QWidget *panel;
        QLineEdit *file;
        QLabel *folder;
    };
    Row row(int i) const;
    void chooseFor(int i);
    QString lastFolder_;
    QWidget *panels_[3] = {};
};

void registerDosAssetsWindow(core::FormRegistry &registry);

}  // namespace exchange
