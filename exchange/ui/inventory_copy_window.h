// "Atsargų buhalterijos importas" (TfAtsarguBuhImport), opened by the hub
// over the other database it checked: the period ('+' opens the period
// picker), the goods codes of the amount and VAT lines, "Importuoti" and
// "Nutraukti". The window closes itself after an import.
#pragma once

#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace exchange {

class TfAtsarguBuhImport : public ImportWindow {
    Q_OBJECT
public:
    TfAtsarguBuhImport(const QString &dataFolder, const QString &pdbPath, const QString &otherFolder,
                       QWidget *parent = nullptr);
    ~TfAtsarguBuhImport() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *goodsCodeEdit() const { return EditPrekesKodas; }
    QLineEdit *vatCodeEdit() const { return EditPVMKodas; }
    QPushButton *importButton() const { return ButtonImp; }
    QString otherFolder() const { return otherFolder_; }

    void ButtonImpClick();

    QString recordFormName() const override { return QStringLiteral("TfAtsarguBuhImport"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void ReadPeriod();

    QString otherFolder_;
    QString from_, to_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditPrekesKodas = nullptr;
    QLineEdit *EditPVMKodas = nullptr;
    QPushButton *ButtonImp = nullptr;
    QPushButton *ButtonNutraukti = nullptr;
};

void registerInventoryCopyWindow(core::FormRegistry &registry);

}  // namespace exchange
