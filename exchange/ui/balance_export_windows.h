// Two one-step exports of the export list: "Prekių likučių eksportas į XML"
// (TfEksportPrekLikutXML, item 21: a folder, a department range ('+' the
// department list) and the price, "Prekes.xml" written) and "Eksportas į
// Michelin" (TfEksportMichelin, item 12: a file and a date, the ledger
// balances written). Each closes itself after a finished export.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

#include <functional>

namespace exchange {

class TfEksportPrekLikutXML : public ImportWindow {
    Q_OBJECT
public:
    TfEksportPrekLikutXML(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportPrekLikutXML() override;
    QString recordFormName() const override { return QStringLiteral("TfEksportPrekLikutXML"); }

    QLineEdit *folderEdit() const { return EditFailas; }
    QLineEdit *departmentEdit() const { return EditPadal; }
    QRadioButton *saleButton() const { return RadioPardavimo; }
    QRadioButton *costButton() const { return RadioSavikaina; }
    QToolButton *folderButton() const { return SpeedButton1; }
    QPushButton *exportButton() const { return ImportuotiButton; }
    QString lastFile() const { return lastFile_; }

    void SpeedButton1Click();
    void ImportuotiButtonClick();

    // The folder chooser (tests replace it); empty cancels.
    std::function<QString(const QString &start)> chooseFolder;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QString lastFile_;
    QLineEdit *EditFailas = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *EditPadal = nullptr;
    QRadioButton *RadioPardavimo = nullptr;
    QRadioButton *RadioSavikaina = nullptr;
    QPushButton *ImportuotiButton = nullptr;
};

class TfEksportMichelin : public ImportWindow {
    Q_OBJECT
public:
    TfEksportMichelin(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportMichelin() override;
    QString recordFormName() const override { return QStringLiteral("TfEksportMichelin"); }

    QLineEdit *fileEdit() const { return EditAdresas; }
    QLineEdit *dateEdit() const { return EditData; }
    QPushButton *exportButton() const { return AtrinktiButton; }
    QString lastFile() const { return lastFile_; }

    void AtrinktiButtonClick();

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizeDate();

    QString separator_;  // SYSTEM/EksportMichelin
    QString lastFile_;
    QLineEdit *EditAdresas = nullptr;
    QLineEdit *EditData = nullptr;
    QPushButton *AtrinktiButton = nullptr;
};

void registerBalanceExportWindows(core::FormRegistry &registry);

}  // namespace exchange
