// The buyers' debt exports of the export list: "Pirkėjų skolų eksportas į
// DAISELA" (TfEksportSkoluDaisela, item 19: a folder, the file written, message
// 35) and "Neapmokėtų pardavimo faktūrų eksportas į CRM" (TfEksportSkoluCRM,
// item 15: the service, user and password, the calls' results in the log).
// The CRM password is the user's own (Tarvel.ini), never the company's .pdb.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

#include <functional>
#include <memory>

namespace exchange {

class CrmDebtSink;

class TfEksportSkoluDaisela : public ImportWindow {
    Q_OBJECT
public:
    TfEksportSkoluDaisela(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportSkoluDaisela() override;
    QString recordFormName() const override { return QStringLiteral("TfEksportSkoluDaisela"); }

    QLineEdit *folderEdit() const { return EditAdresas; }
    QToolButton *folderButton() const { return SpeedButton1; }
    QPushButton *exportButton() const { return ButtonEksportuoti; }
    QString lastFile() const { return lastFile_; }

    void SpeedButton1Click();
    void ButtonEksportuotiClick();

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QString lastFile_;
    QLineEdit *EditAdresas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *ButtonEksportuoti = nullptr;
};

class TfEksportSkoluCRM : public ImportWindow {
    Q_OBJECT
public:
    TfEksportSkoluCRM(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportSkoluCRM() override;
    QString recordFormName() const override { return QStringLiteral("TfEksportSkoluCRM"); }

    QLineEdit *addressEdit() const { return EditAdresas; }
    QLineEdit *userEdit() const { return EditVartotojas; }
    QLineEdit *passwordEdit() const { return EditSlaptazodis; }
    QPlainTextEdit *log() const { return Memo1; }
    QPushButton *exportButton() const { return ButtonEksportuoti; }

    // The service the calls go to: the recording simulator over the work
    // folder until a real client is given.
    CrmDebtSink &sink() const { return *sink_; }
    void setSink(std::unique_ptr<CrmDebtSink> sink);

    void ButtonEksportuotiClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QString keyField_, debtField_;
    std::unique_ptr<CrmDebtSink> sink_;
    QLineEdit *EditAdresas = nullptr;
    QLineEdit *EditVartotojas = nullptr;
    QLineEdit *EditSlaptazodis = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *ButtonEksportuoti = nullptr;
};

void registerDebtExportWindows(core::FormRegistry &registry);

}  // namespace exchange
