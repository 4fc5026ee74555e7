// "Pardavimų importas" by contracts (TfImportEksKom): the workbook and its
// month ("kovas" reads the sheet of that name), the service, the department,
// the start number, the document number of the series and the invoice date;
// "Atrinkti" and "Suformuoti dokumentus" as the service-invoice import's.
#pragma once

#include "exchange/ui/excel_sales_window.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "documents/forward.h"
#include "platform/forward.h"

namespace exchange {

class ContractSalesImport;

class TfImportEksKom : public SalesWorkbookWindow {
    Q_OBJECT
public:
    TfImportEksKom(const QString &dataFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportEksKom() override;

    QLineEdit *serviceEdit() const { return EditPreke; }
    QLineEdit *documentNumberEdit() const { return EditDokumentoNr; }
    QLineEdit *dateEdit() const { return EditData; }
    QComboBox *monthBox() const { return ComboBox1; }
    ContractSalesImport &model() const { return *import_; }

    void AtrinktiButtonClick() override;
    void DokumentuFormavBtnClick() override;
    void EditDataExit();

    QString recordFormName() const override { return QStringLiteral("TfImportEksKom"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void settingsChanges(ini::IniFile::Changes &c) override;

    QLineEdit *EditPreke = nullptr;
    QLineEdit *EditDokumentoNr = nullptr;
    QLineEdit *EditData = nullptr;
    QComboBox *ComboBox1 = nullptr;
    std::unique_ptr<ContractSalesImport> import_;
};

void registerContractSalesWindow(core::FormRegistry &registry);

}  // namespace exchange
