// "Krovinio važtaraščių eksportas į AAPJP" (TfVaztarEkspAAPJP, export item
// 10): the period, "Atrinkti" lists its excise waybills ticked (the rows in
// a work table of the window's own), the ticks chosen, "Eksportuoti" writes
// the file the settings name and says message 35.
#pragma once

#include "exchange/exports/excise_waybills.h"
#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"
#include "documents/forward.h"

#include <memory>

namespace exchange {

class TfVaztarEkspAAPJP : public ImportWindow {
    Q_OBJECT
public:
    TfVaztarEkspAAPJP(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfVaztarEkspAAPJP() override;
    QString recordFormName() const override { return QStringLiteral("TfVaztarEkspAAPJP"); }

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *fileEdit() const { return EditAdresas; }
    QLineEdit *daaEdit() const { return EditDokumentoNr; }
    QLineEdit *warehouseEdit() const { return EditSandelys; }
    QLineEdit *statusEdit() const { return EditBukle; }
    QLineEdit *operationEdit() const { return EditOperacija; }
    QTableWidget *grid() const { return DBGrid1; }
    QPushButton *selectButton() const { return Button1; }
    QPushButton *exportButton() const { return Button2; }
    // The selection's rows as the work table holds them.
    QList<ExciseWaybillRow> rows() const;
    QString workTableName() const;

    void Button1Click();
    void Button2Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizePeriod();

    QString from_, to_;      // the period as typed
    QString selFrom_, selTo_;  // the period of the listed rows
    std::unique_ptr<documents::WorkTable> rows_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditAdresas = nullptr;
    QLineEdit *EditDokumentoNr = nullptr;
    QLineEdit *EditSandelys = nullptr;
    QLineEdit *EditBukle = nullptr;
    QLineEdit *EditOperacija = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

void registerExciseWaybillWindow(core::FormRegistry &registry);

}  // namespace exchange
