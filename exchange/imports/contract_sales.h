// "Pardavimų importas" by contracts (TfImportEksKom, hub import item 23): a
// monthly worksheet of amounts per sales contract (from row 13: A the end
// mark, C the contract, E its point, F net, G with VAT) added up per
// contract into one invoice of one service each. The buyer comes from the
// contract's version valid on the invoice date, the document numbers
// continue the series of the sales documents (param.db row 106 and
// DokumentNr.db, raised in each invoice's transaction), the contract's
// number goes into the invoice and its line. The staging tables, the
// service check and the forming are the service-invoice import's.
#pragma once

#include "exchange/imports/excel_sales.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

inline constexpr char kContractSalesSection[] = "ImportasEksKom";

// The month list: an empty item, then "sausis" ... "gruodis".
QStringList contractSalesMonths();

// The sales documents' numbering (param.db row 106): the series, the length
// of the number part and the next document number proposed ("PF00042");
// nothing proposed when the row or its last number is missing.
struct SalesDocumentNumbering {
    QString series;
    int length = 0;
    QString proposed;
};
SalesDocumentNumbering salesDocumentNumbering(const QString &dataFolder);

struct ContractSalesInput {
    QString path;
    QString service;         // "Prekės (paslaugos) kodas"
    QString department;      // "Padalinys"
    QString month;           // the month item: the sheet's name; empty: the active sheet
    QString startNumber;     // "Pradėti nuo numerio"
    QString documentNumber;  // "Dokumento Nr."
    QString date;            // "Faktūrų data"
};

struct ContractSalesSelection {
    int fileErrorCode = 0;   // 22: the workbook is missing
    QStringList stops;       // the message that ended the click; nothing staged
    QStringList notices;     // said on the way (a start number already used)
    ImportReport report;     // rows and contracts refused, contracts staged
    int staged = 0;
    int counter = 0;         // the start number used, as the box shows it after
    bool stopped() const { return fileErrorCode != 0 || !stops.isEmpty(); }
};

class ContractSalesImport {
public:
    ContractSalesImport(const QString &dataFolder, const QString &workFolder);
    ~ContractSalesImport();
    ContractSalesImport(const ContractSalesImport &) = delete;
    ContractSalesImport &operator=(const ContractSalesImport &) = delete;

    int counter() const { return counter_; }

    ContractSalesSelection AtrinktiButtonClick(const ContractSalesInput &input, core::WorkProgress *progress = nullptr);
    excelsales::SalesForming DokumentuFormavBtnClick(const excelsales::FormingOptions &options);

    QString workFolder() const;
    QString headers() const;
    QString contracts() const;

private:
    QString dataFolder_;
    int counter_ = 1;
    QString series_;  // of the last selection
    int length_ = 0;
    std::unique_ptr<documents::WorkTable> pard1_, pard2_, sutart_;
};

}  // namespace exchange
