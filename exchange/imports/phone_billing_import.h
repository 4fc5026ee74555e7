// "Importas iš telefonų apskaitos programos" (TfTelefonImp, hub import item
// 9): the phone-billing program's two workbooks of one folder. The month's
// charges (Tel_pardavimas.xls) become one unconfirmed sales invoice per
// client, a line per service and department; the month's payments
// (Tel_Iplauka.xls) one receipt per client paying the client's confirmed
// open invoices oldest first. Each workbook is read and checked whole into
// the window's staging tables, then every invoice and every receipt is
// written in a write transaction of its own, its number taken inside it.
// The charge accounts map to services through the code table PrekiuKodai.db
// that the engine keeps in the workbooks' folder.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kPhoneBillingSection[] = "TelefonuImportas";
inline constexpr char kPhoneCodeTable[] = "PrekiuKodai.db";

struct PhoneRun {
    int fileErrorCode = 0;  // 22: the workbook is missing
    QString stop;           // a stopping check's message (the reader's, a method's); nothing read
    int stopCode = 0;       // the catalogue code of stop (7, 8), 0 for a plain text
    ImportReport report;    // the protocol: refusals, and each document formed
    QString supplierWarning;  // "Klaidingas tiekėjo kodas: ..." (not an error)
    int formed = 0;
    bool cancelled = false;
    bool failed() const { return report.anyRefused(); }
};

struct PhoneOptions {
    QString date;                  // "Faktūrų data", yyyy.mm.dd
    bool confirmReceipts = false;  // "Formuoti patvirtintas įplaukas"
    core::WorkProgress *progress = nullptr;
    // A test hook run before each document's commit (its number).
    std::function<void(int)> beforeCommit;
};

// The folder's workbook of that name, found without regard to case, the
// ".xlsx" of its base name also taken; empty when there is none.
QString phoneWorkbook(const QString &folder, const QString &name);

// The VAT of a charge: the billing program's when it gave one, else the VAT
// contained in the VAT-inclusive sum at the code's rate.
double phoneChargeVat(double sum, double givenVat, double ratePvmPr2);

// Makes PrekiuKodai.db in the workbooks' folder when missing (its indexes
// when they are); the company's own folders are refused (runtime_error with
// the message).
void OpenPhoneCodeTable(const QString &folder, const QStringList &ownFolders);

// Inside the invoice's transaction: n when free, else the first free of the
// nine after it, else the highest invoice number + 1.
qint64 NextFreeInvoiceNumber(const QString &dataFolder, qint64 n);

class PhoneBillingImport {
public:
    // The staging tables PardavTelef, PirkimTelef and IplTelef in the work folder.
    PhoneBillingImport(const QString &dataFolder, const QString &workFolder);
    ~PhoneBillingImport();
    PhoneBillingImport(const PhoneBillingImport &) = delete;
    PhoneBillingImport &operator=(const PhoneBillingImport &) = delete;

    // "Importuoti pardavimus".
    PhoneRun ImportSales(const QString &pdbPath, const QString &folder, const QString &supplier,
                         const PhoneOptions &options);
    // "Importuoti įplaukas".
    PhoneRun ImportReceipts(const QString &pdbPath, const QString &folder, const QString &method,
                            const PhoneOptions &options);

    QString workFolder() const;
    QString saleRows() const;
    QString purchaseRows() const;
    QString receiptRows() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> pardav_, pirkim_, ipl_;
};

}  // namespace exchange
