// "Duomenų eksportas sutarčių analizei" (TfEksportSutart, export item 13):
// the folder (the work folder at first) and the income period ('+' the
// period picker); "Eksportuoti" writes the nine files, says so and closes.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"
#include "platform/forward.h"

namespace exchange {

class TfEksportSutart : public ImportWindow {
    Q_OBJECT
public:
    TfEksportSutart(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportSutart() override;
    QString recordFormName() const override { return QStringLiteral("TfEksportSutart"); }

    QLineEdit *folderEdit() const { return EditAdresas; }
    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QPushButton *exportButton() const { return AtrinktiButton; }

    void AtrinktiButtonClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizePeriod();

    QString from_, to_;
    QLineEdit *EditAdresas = nullptr;
    QLineEdit *EditLaikotarpis = nullptr;
    QPushButton *AtrinktiButton = nullptr;
};

void registerContractAnalysisWindow(core::FormRegistry &registry);

}  // namespace exchange
