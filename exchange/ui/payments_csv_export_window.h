// "Mokėjimų ir įplaukų eksportas į CSV formatą" (TfEksportMok, export item
// 17): the period ('+' the period picker), "Failų katalogas" with its folder
// button, "Eksportuoti" writes the file.
#pragma once

#include "exchange/ui/import_window.h"

#include <functional>

class QLineEdit;
class QToolButton;

namespace exchange {

class TfEksportMok : public ImportWindow {
    Q_OBJECT
public:
    TfEksportMok(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportMok() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *folderEdit() const { return EditKatalogas; }
    QToolButton *folderButton() const { return SpeedButton1; }
    QPushButton *exportButton() const { return ButtonEksportuoti; }
    QString lastFile() const { return lastFile_; }

    void SpeedButton1Click();
    void ButtonEksportuotiClick();

    QString recordFormName() const override { return QStringLiteral("TfEksportMok"); }

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizePeriod();

    QString from_, to_;
    QString lastFile_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditKatalogas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *ButtonEksportuoti = nullptr;
};

void registerPaymentsCsvExportWindow(core::FormRegistry &registry);

}  // namespace exchange
