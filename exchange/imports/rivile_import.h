// "Importas iš Rivilės" (TImportIsRiviles1, hub import item 12): the text
// files the departments' Rivilė program exports, one per settings row of
// KelbPVM.db, read and checked into the window's own staging table (every
// line a row, its problems in Klaida), then the error-free rows written as
// purchase and sales invoices with one line each, the purchase journal
// entries, the ledger operations and the monthly turnovers: all in one write
// transaction while the eleven tables are held, their state before the
// writing kept in the work folder's subfolder "1".
#pragma once

#include "documents/forward.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace exchange {

// The staging row's values, in the table's order (the file's 16 values, what
// the checks add, and the client's own code the look-up found).
enum RivileField {
    RvDokData, RvDokNr, RvDokTipas, RvRegTipas, RvTpKodas, RvPKodas, RvVKodas, RvDSuma, RvKSuma, RvPvmProc,
    RvPvmSuma, RvMTerm, RvPrekePasl, RvVKursas, RvPardSavik, RvKasosKort, RvGrazinimas, RvPvmKodas,
    RvPrekesKodas, RvTiekSkolSask, RvPvmSask, RvPajamuSask, RvIrasoNr, RvTPav, RvKlaida, RvFailas,
    RvKlientas, RvFieldCount
};
// The staging field names, in that order.
const QStringList &rivileFieldNames();
inline constexpr int kRivileFileValues = 16;

// The text with its first "," made "." (only the first).
QString KablelisTaskas(const QString &text);

// The five views of the staging rows: four kinds without errors, and errors.
enum class RivileView { Purchases, Sales, PurchaseReturns, SalesReturns, Errors };
bool rivileRowInView(const QStringList &row, RivileView view);

// The staging table KelbImportas: a work table of the window, dropped with it.
class RivileStaging {
public:
    explicit RivileStaging(const QString &workFolder);
    ~RivileStaging();
    RivileStaging(const RivileStaging &) = delete;
    RivileStaging &operator=(const RivileStaging &) = delete;

    // Empties the table for a new reading.
    void SukurtiKelbImportas();
    // Every row (RvFieldCount texts) in the order read.
    QList<QStringList> rows() const;
    void replace(const QList<QStringList> &rows);
    QString tableName() const;

private:
    std::unique_ptr<documents::WorkTable> table_;
};

inline constexpr char kRivileAsk[] =
    "Prieš pradedant importą įsitikinkite ar padarėte DUOMENŲ KOPIJĄ. Ar tikrai norite pradėti duomenų importą?";
inline constexpr char kRivileNoSettings[] = "Parametrų lentelėje nėra įrašų.";
inline constexpr char kRivileNoFile[] = "Nerastas failas iš kurio turi būti vykdomas importas.";
inline constexpr char kRivileReading[] = "Vyksta duomenų nuskaitymas iš tekstinio failo.";
inline constexpr char kRivileRead[] = "Duomenų importavimas baigtas.";
inline constexpr char kRivileDone[] = "Importas baigtas.";
inline constexpr char kRivileAlreadyDone[] = "Importas jau buvo įvykdytas.";
inline constexpr char kRivileViewsClosed[] = "Neaktyvuotos duomenų lentelės.";
inline constexpr char kRivileNothing[] = "Nėra įrašų.";
inline constexpr char kRivileBusy[] = "Kažkas kitas dirba su duomenų baze. Operacija nutraukiama.";
inline constexpr char kRivileCopyFailed[] = "Nepavyko nukopijuoti duomenų failų.";

struct RivileReadResult {
    bool complete = false;  // every department read: the views may open
    QString message;        // why the run stopped; empty when complete
    int rows = 0;           // rows staged
};

// Reads the files of the settings rows (in department order; only the row of
// department onlyDepartment when given) into the staging table, replaced.
// Nothing of the company is written. progress gets 0..100.
RivileReadResult ReadRivileFiles(const QString &dataFolder, RivileStaging &staging,
                                 const QString &onlyDepartment = QString(),
                                 const std::function<void(int)> &progress = {});

// Deletes the first settings row without a department code; true when one went.
bool RemoveBlankRivileSetting(const QString &dataFolder);

struct RivileWriteResult {
    QString error;  // nothing written when set
    int purchases = 0, sales = 0;
};

// The eleven tables the writing holds and keeps a copy of.
const QStringList &rivileWrittenTables();

// Writes the staged rows without errors (purchases, then sales). today is the
// entry date; beforeCommit runs last inside the transaction (tests).
RivileWriteResult WriteRivileDocuments(const QString &dataFolder, const QString &workFolder,
                                       const QList<QStringList> &rows, const QDate &today,
                                       const std::function<void(int)> &progress = {},
                                       const std::function<void()> &beforeCommit = {});

}  // namespace exchange
