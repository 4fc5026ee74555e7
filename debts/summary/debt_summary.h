// The client debt summary (TfKlientoSkola without its window): the
// parameters its query window or a caller builds, the collection of every
// confirmed invoice, settling document, advance usage, advance return and
// settlement act of the clients into the document work table, and the
// summary table with document lines, client and grand totals per currency
// and the correspondent accounts. The result keeps its document rows and
// lines in memory and its account table in the work folder (named per
// instance, dropped with it) for the window, its outputs, the act forming
// and the containers that read it. Qt Core only.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace debts {

// "Ataskaita": what the query window chose.
enum class SummaryReport {
    ByAccounts = 0,   // "Detali pagal balansines sąskaitas"
    ByDocuments = 1,  // "Detali pagal dokumentus"
    TotalsOnly = 2,   // "Trumpa (tik galutinės sumos)"
    ByServices = 3,   // "Pagal paslaugas"
    TotalBalance = 4  // "Likutis bendra suma"
};
// The layout the summary is built in.
enum class SummaryLayout { ByAccounts = 0, ByDocuments = 1, TotalsOnly = 2 };
// "Visa informacija", "Prekybinės skolos", "Avansiniai mokėjimai".
enum class SummaryContent { All = 0, TradeDebts = 1, Advances = 2 };

struct DebtSummaryParams {
    QString dataFolder;
    QString workFolder;
    bool buyers = true;             // the side; false: suppliers
    bool bothSides = false;         // PirkPardBox: the other side's documents too
    bool documentCurrency = false;  // ValiutaBox "Sumos valiuta"
    SummaryReport report = SummaryReport::ByAccounts;
    SummaryContent content = SummaryContent::All;
    bool splitBalances = false;  // "Debeto ir kredito"; false: "Debetas - kreditas"
    // The period as typed after normalising, and its two ends (yyyy.mm.dd).
    QString periodText;
    QString periodFrom, periodTo;
    // The ranges as typed: "a-b" or one code; empty: all.
    QString clientRange, categoryRange, accountRange, departmentRange, agentRange;
    bool showDueDate = false;  // " Rodyti faktūros atsiskaitymo termino data"
    // The budget general ledger's run: the slot-1 totals go to DKSkoluSask.db.
    bool ledgerHandOff = false;
    // [SYSTEM] SkoluCentai: false raises the balance threshold to 0.02.
    bool showCents = true;

    // The layout of the report and currency chosen.
    SummaryLayout layout() const;
};

// The ends of a code range as the summary reads them: a missing or
// non-numeric end is 0 below and the upper default above.
struct CodeRange {
    qint64 from = 0;
    qint64 to = 0;
    bool contains(qint64 v) const { return v >= from && v <= to; }
};
CodeRange clientRangeOf(const QString &typed);
CodeRange smallRangeOf(const QString &typed);  // categories, departments, agents: 0 to 32760
// The account range compared as texts: empty gives "" to "zzz".
struct TextRange {
    QString from;
    QString to = QStringLiteral("zzz");
    bool contains(const QString &v) const { return v >= from && v <= to; }
    bool single() const { return from == to; }
};
TextRange accountRangeOf(const QString &typed);

// The balances of a debt account the budget general ledger reads from
// DKSkoluSask.db: the row (account, 1, from) with the opening sums and the
// turnovers, the row (account, 2, to) with the closing sums; each found or
// added, both in one transaction. Creditors' sums are written as given.
struct DebtAccountBalances {
    double debitOpening = 0, creditOpening = 0, debit = 0, credit = 0, debitClosing = 0, creditClosing = 0;
};
void WriteDebtAccountBalances(const QString &dataFolder, const QString &account, const QString &from,
                              const QString &to, const DebtAccountBalances &b);

// One row of the document work table SkoluDokum.
struct DebtDocumentRow {
    int Enr = 0;
    qint64 Tpkodas = 0;
    QString DokumentNr;
    QString DokumentData;
    int DokumentTipas = 0;
    QString MokejimNr;
    QString MokejimData;
    QString Saskaita;
    double DebetoLikutis = 0, KreditoLikutis = 0;
    double DebetoApyvarta = 0, KreditoApyvarta = 0;
    double AvansoSuma = 0;
    QString Dpoz;
    int Vkodas = 0;
    QString OperData;
    int Pkodas = 0;
    QString DokumentoNr;
    int Dienos = 0;
    int Sutartis = 0;
    QString SutNumeris;
    double opening() const { return DebetoLikutis - KreditoLikutis; }
};

// One line of the summary table SkoluSuvest; an amount not written is null.
struct SummaryRow {
    int Enr = 0;
    qint64 Tpkodas = 0;
    QString Tekstas;
    QString DokumentNr;
    QString DokumentData;
    int DokumentTipas = 0;
    QString Saskaita;
    std::optional<double> DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, DebetoGalutLikutis,
        KreditoGalutLikutis;
    QString Dpoz;
    int Sutartis = 0;
    QString SutNumeris;
};

// The six sums of one currency.
struct SummarySums {
    double debitOpening = 0, creditOpening = 0;
    double debitTurnover = 0, creditTurnover = 0;
    double debitClosing = 0, creditClosing = 0;
};

// The texts of the window's caption and labels.
struct SummaryLabels {
    QString caption;
    QString company;  // Label1
    QString period;   // Label2
    QString filter;   // Label3
    QString rows;     // Label4, after the build
};

// The collected document rows of a summary, packed in memory in the order
// written (a busy company's year is half a million rows; a work table took
// a tenth of the build to write). Each text is kept as the document table
// kept it: cut to its field's length.
class DebtDocumentStore;
// The summary's lines, packed in memory likewise: each value as the summary
// table gives it back (texts cut to their fields, an amount not written null).
class SummaryLineStore;

class DebtSummary {
public:
    explicit DebtSummary(DebtSummaryParams params);
    ~DebtSummary();
    DebtSummary(const DebtSummary &) = delete;
    DebtSummary &operator=(const DebtSummary &) = delete;

    // Collects the documents and builds the summary table. A cancel ends the
    // build: the lines written so far stay, without the totals and the
    // account list. False when cancelled.
    bool build(core::WorkProgress *progress = nullptr);

    const DebtSummaryParams &params() const { return p_; }
    SummaryLayout layout() const { return layout_; }
    bool cancelled() const { return cancelled_; }
    SummaryLabels labels() const;

    // The work tables of this summary in the work folder. The lines are
    // kept in memory: their table is written when first asked for.
    QString summaryTable() const;                                // SkoluSuvest
    QString accountsTable() const { return accountsTable_; }    // SkoluBuh

    // Lines of the summary table (Enr 1 ... rowCount, in the shown order).
    int rowCount() const { return rowCount_; }
    // The line number of the first grand total ("V"); rowCount + 1 when none.
    int firstGrandTotalRow() const { return firstGrandTotal_; }
    // The six grand sums of currency slot 1 (code 0).
    SummarySums grandSums() const { return grandSlot1_; }
    // Lines first .. first + count - 1 (1-based).
    std::vector<SummaryRow> summaryRows(int first, int count) const;
    // The collected rows of one client in the order of client, date,
    // number and kind (numbers and kinds without regard to case), then as
    // written.
    std::vector<DebtDocumentRow> documentRows(qint64 client) const;
    // Every collected row in that order.
    std::vector<DebtDocumentRow> allDocumentRows() const;

private:
    struct Impl;
    DebtSummaryParams p_;
    SummaryLayout layout_;
    QString summaryTable_, accountsTable_;
    std::unique_ptr<DebtDocumentStore> documents_;
    std::unique_ptr<SummaryLineStore> lines_;
    mutable bool summaryWritten_ = false;
    int rowCount_ = 0;
    int firstGrandTotal_ = 1;
    SummarySums grandSlot1_;
    bool cancelled_ = false;
    bool tablesMade_ = false;
};

}  // namespace debts
