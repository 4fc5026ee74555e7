// "Importas iš Lotus Notes programos" (TfImportLotus, hub import item 14):
// purchase and sales invoices of service goods from a ";"-separated file.
// "Atrinkti" reads and checks the whole file into the window's own staging
// tables; "Suformuoti dokumentus" forms every staged document still to be
// formed, with its ledger operation, in one write transaction for the run:
// all of them or none. The staged flags are cleared only after the commit.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kLotusSection[] = "LotusImportasPirkimai";

// The staging tables of staged invoices (ImportPirkim1/ImportPard1 headers,
// ImportPirkim2/ImportPard2 lines; the Auksas import stages its sales alike)
// and their rows' field positions.
namespace staging {
enum Header { hNr, hFaktNr, hData, hTpKodas, hPavadinimas, hDokumentoNr, hVkodas, hSuma, hPVMSuma, hFormuoti,
              hKomentaras, hPkodas, hVSuma, hBsask, hVKursas, hMterm, hCount };
enum Line { lNr, lFaktNr, lPrKodas, lKaina, lKiekis, lSuma, lPVM, lVKaina, lVSuma, lPkodas, lPVMSuma, lBsask,
            lPVMsask, lCount };
db::TableDef headerDef();
db::TableDef lineDef();

// Writes a staged sales invoice under its number inside the caller's write
// transaction: pard1 (the total with VAT), pard2, the pard3 account rows
// and the ledger operation of type 2, posted whatever the date.
class SaleWriter {
public:
    // heldTurnovers: the turnovers of every invoice written are held and
    // written by flushTurnovers() before the commit (a run that forms all
    // its invoices in one transaction); otherwise each write writes its own.
    explicit SaleWriter(const QString &folder, bool heldTurnovers = false);
    ~SaleWriter();
    SaleWriter(const SaleWriter &) = delete;
    SaleWriter &operator=(const SaleWriter &) = delete;
    void write(int number, const QVariantList &header, const QList<QVariantList> &lines);
    void flushTurnovers();

private:
    struct Tables;
    QString folder_;
    bool held_ = false;
    std::unique_ptr<Tables> t_;
};
}  // namespace staging

struct LotusSelection {
    ImportReport report;  // the refusals ("Klaidos") and the staged headers
    int fileErrorCode = 0;  // 22: the file is missing
    QString fileError;      // the file refused unread
    int purchases = 0, sales = 0;  // staged headers, formed or not
    double purchaseTotal = 0, salesTotal = 0;
    QString label1, label2;  // the totals as the window shows them
};

struct LotusForming {
    int purchases = 0, sales = 0;  // documents formed
    QString error;                 // the forming rolled back with this message
    bool cancelled = false;        // rolled back at the user's cancel
};

class LotusImport {
public:
    // The four staging tables, made in the work folder and dropped with the object.
    LotusImport(const QString &dataFolder, const QString &workFolder);
    ~LotusImport();
    LotusImport(const LotusImport &) = delete;
    LotusImport &operator=(const LotusImport &) = delete;

    // "Atrinkti": the staging tables emptied and filled from the file.
    LotusSelection Atrinkti(const QString &path, QChar decimalSeparator = QLatin1Char('.'));
    // "Suformuoti dokumentus": one transaction; beforeCommit is a test hook.
    LotusForming IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress = nullptr,
                                       const std::function<void()> &beforeCommit = {});
    bool selected() const { return selected_; }

    // The staging tables (the grids show the header ones).
    QString workFolder() const;
    QString purchaseHeaders() const;
    QString purchaseLines() const;
    QString salesHeaders() const;
    QString salesLines() const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> pirkim1_, pirkim2_, pard1_, pard2_;
    bool selected_ = false;
};

}  // namespace exchange
