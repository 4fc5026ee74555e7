// "Pardavimų importas" from a workbook of service invoices
// (TfImportPardKordiva, hub import item 29): every row of the active sheet
// one sales invoice to one buyer, up to five net amounts in columns K to O,
// each column bound to a service chosen in the window. "Atrinkti" reads and
// checks the whole sheet into the window's staging tables (ImportPard1/2);
// "Suformuoti dokumentus" writes each staged invoice in a write transaction
// of its own: its number taken inside it (a number in use moves on), a new
// buyer made in that of its first invoice, the ledger operation when the
// invoices are formed confirmed. The invoices by contracts
// (contract_sales.h) share the staging layout, the service check and the
// forming.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace exchange {

inline constexpr char kExcelSalesSection[] = "ImportasKordiva";

namespace excelsales {

// A cell of a number column as Excel's Value converts it (core::ReadFileNumber):
// empty reads 0; none when the text is no number ("12,5x") or none an amount
// field keeps.
std::optional<double> CellNumber(const QString &text);
// "Eilutė 6, laukas K: „12,5x“ – ne skaičius": a row's cell refused, its
// column by letter.
QString CellRefusal(int row, int column, const QString &text);

// The staged headers: the shared sales staging layout, then the contract's
// number and the buyer's company code (a new buyer is made when formed).
enum Extra { hSutartis = 16, hIkodas, hExtraCount };
db::TableDef headerDef();

// A service bound to an amount column: its goods code, VAT code and rate
// (none when the code is not in the VAT table) and its two accounts.
struct ServiceSlot {
    int goods = 0;
    int vatCode = 0;
    std::optional<double> rate;
    QString revenueAccount, vatAccount;
};

// The service check of a code as typed: the slot, or the message (the
// goods missing, stocked, or its accounts not in the chart). noCodeInMessage:
// "Klaidingas prekės kodas!" without the code after it.
struct ServiceCheck {
    std::optional<ServiceSlot> slot;
    QString message;
};
ServiceCheck CheckService(const QString &dataFolder, const QString &codeText, bool noCodeInMessage = false);

// A staged line of the slot with the net amount a and the VAT given (the
// rate's VAT when none is given).
QVariantList StageLine(const ServiceSlot &slot, int invoice, int department, double amount,
                       std::optional<double> vat = std::nullopt);

struct FormingOptions {
    bool confirm = false;  // "Formuoti patvirtintas faktūras": "T", BuhPoz and the ledger operation
    core::WorkProgress *progress = nullptr;
    // Test hook run inside each invoice's transaction before its commit (its number).
    std::function<void(int)> beforeCommit;
    // Run inside each invoice's transaction after its rows (the staged header).
    std::function<void(const QVariantList &)> alsoWrite;
};

struct SalesForming {
    int formed = 0;
    int lastNumber = 0;    // the last invoice number formed; 0 when none
    ImportReport report;   // each invoice formed, refused or moved to another number
    bool cancelled = false;
    int finishingCode() const { return report.finishingCode(); }
};

// Forms the staged headers still to be formed, in table order; a formed
// header gets the number it was written under and its flag cleared.
SalesForming FormStagedSales(const QString &dataFolder, documents::WorkTable &headers,
                             documents::WorkTable &lines, const FormingOptions &options);

}  // namespace excelsales

struct ExcelSalesSelection {
    int fileErrorCode = 0;  // 22: the workbook is missing
    QStringList stops;      // the messages that ended the click, in order; nothing read
    ImportReport report;    // refused rows ("Klaidos") and the rows staged
    int staged = 0;
    bool stopped() const { return fileErrorCode != 0 || !stops.isEmpty(); }
};

class ExcelSalesImport {
public:
    // The staging tables in the work folder; the counter from the sales invoices.
    ExcelSalesImport(const QString &dataFolder, const QString &workFolder);
    ~ExcelSalesImport();
    ExcelSalesImport(const ExcelSalesImport &) = delete;
    ExcelSalesImport &operator=(const ExcelSalesImport &) = delete;

    // The number the next staged invoice gets ("Pradėti nuo numerio").
    int counter() const { return counter_; }

    // "Atrinkti": the five service codes as typed, the department as typed.
    ExcelSalesSelection AtrinktiButtonClick(const QString &path, const std::array<QString, 5> &services,
                                            const QString &department, core::WorkProgress *progress = nullptr);
    // "Suformuoti dokumentus".
    excelsales::SalesForming DokumentuFormavBtnClick(const excelsales::FormingOptions &options);

    QString workFolder() const;
    QString headers() const;
    QString lines() const;
    documents::WorkTable &headerTable() { return *pard1_; }

private:
    QString dataFolder_;
    int counter_ = 1;
    std::unique_ptr<documents::WorkTable> pard1_, pard2_;
};

}  // namespace exchange
