// "Pardavimo faktūrų eksportas į CSV" (TfEksportPardCSV, export item 18):
// the period, "Atrinkti" lists its invoices ticked, the ticks chosen,
// "Formuoti" writes the file into the folder of the settings.
#pragma once

#include "exchange/exports/sales_csv_export.h"
#include "exchange/ui/import_window.h"
#include "core/ui/widgets_forward.h"

namespace exchange {

class TfEksportPardCSV : public ImportWindow {
    Q_OBJECT
public:
    TfEksportPardCSV(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfEksportPardCSV() override;

    QLineEdit *periodEdit() const { return EditLaikotarpis; }
    QLineEdit *addressEdit() const { return EditAdresas; }
    QLineEdit *countEdit() const { return EditViso; }
    QTableWidget *grid() const { return DBGrid1; }
    QPushButton *selectButton() const { return Button1; }
    QPushButton *formButton() const { return Button2; }
    const QList<SalesExportInvoice> &invoices() const { return rows_; }
    QString lastFile() const { return lastFile_; }

    void Button1Click();
    void Button2Click();

    QString recordFormName() const override { return QStringLiteral("TfEksportPardCSV"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;
    void normalizePeriod();
    void showCount();

    QString folder_;  // "Adresas": its edit is hidden, only the stored value counts
    QString from_, to_;
    QList<SalesExportInvoice> rows_;
    QString lastFile_;
    QLineEdit *EditLaikotarpis = nullptr;
    QLineEdit *EditAdresas = nullptr;
    QLineEdit *EditViso = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

void registerSalesCsvExportWindow(core::FormRegistry &registry);

}  // namespace exchange
