// The period closing: the ledger before a date turned into opening balances,
// the documents before it closed or carried forward, and the rebuilds. It
// runs on a copy of the data folder's catalog in the work folder and puts
// the copy in place at the end, so the folder holds either its state before
// the closing or the finished closing, never a mix.
#pragma once

#include "maintenance/closing/recalc_common.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace closing {

struct PreClosingRows;
struct LotsAtDate;

inline constexpr char kClosingSection[] = "KlientSkolLik";
inline constexpr char kClosingGoodsKey[] = "PardKodas";
inline constexpr char kClosingDone[] = "Laikotarpio uždarymas baigtas.";

struct ClosingOptions {
    QString date;            // "yyyy.mm.dd": what is dated before it is closed
    bool CheckBox1 = false;  // renumber the remaining documents from one
    bool CheckBox2 = false;  // opening balances per department
    bool CheckBox3 = false;  // carried debts split by department, project, object
    int PardKodas = 1;       // the goods code on the line of a carried sales invoice
    QString dataFolder;      // empty: the open database
    QString workFolder;      // empty: the session's work folder
    // With CheckBox3: the payment and advance rows as they stood before the
    // closing; a step run alone reads them from the folder when it starts.
    std::shared_ptr<const PreClosingRows> preClosing;
    // The lots as the documents before the date leave them (RebuildLotsAtDate),
    // read by the carry-forwards of purchases and movements; a step without
    // them rebuilds them when it starts.
    std::shared_ptr<const LotsAtDate> lotsAtDate;
};

// PardKodas of the settings file; 1 when missing or not a whole number.
int ReadClosingGoodsCode(const QString &pdbPath);

// One step of the closing, run on the staging folder.
struct ClosingStep {
    QString caption;
    std::function<void(const QString &folder, const ClosingOptions &options, WorkProgress &progress)> run;
};

// The steps in their order, as far as they are built: the ledger closing,
// the paid amounts as at the date and afterwards, the dates of the purchase
// and sales settings, the stock lots emptied; the rebuilds follow the pack.
QList<ClosingStep> ClosingSteps(const ClosingOptions &options);

enum class ClosingOutcome { Closed, TableBusy, Cancelled, Failed };

struct ClosingResult {
    ClosingOutcome outcome = ClosingOutcome::Failed;
    QString message;  // the busy table's or the engine's message
};

// Holds the data folder (a table in use elsewhere refuses the run, nothing
// changed), snapshots it into a staging folder under the work folder (one a
// killed run left is removed first), runs the steps there, packs it, checks
// it and puts it in place while the hold lasts. A cancel or an engine error
// drops the staging folder and leaves the data folder as it was.
ClosingResult PeriodClosing(const ClosingOptions &options, WorkProgress *progress = nullptr,
                            const QList<ClosingStep> &steps = {});

// The staging folder of the closings of a work folder.
QString ClosingStagingFolder(const QString &workFolder);

// The ledger closing (UzdarytiDK): opening balances at the date from the
// balances up to it, the turnovers of the months before its month and the
// entry lines of its month before it; then the operations and the history
// before the date deleted. Balances dated after the date stay as they are.
void UzdarytiDK(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The lots rebuilt as at the date, in memory (PrekJud.db stays as it is until
// the rebuild after the pack); the problem log goes to the work folder. A
// cancel stops the closing.
std::shared_ptr<const LotsAtDate> RebuildLotsAtDate(const QString &folder, const ClosingOptions &options,
                                                    WorkProgress &progress);

// The purchase invoices before the date (UzdarytiPirkim): the lots rebuilt
// as at the date; an invoice with no lot left is deleted, the others keep one
// line per remaining lot at its cost (opening stock in the base currency,
// without VAT or payment links; option 3 keeps the lines' projects). Account
// lines, advances used and additional costs go in both cases.
void UzdarytiPirkim(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The internal movements before the date (UzdarytiAtsjud), run after the
// purchases with the same lots at the date: one line per origin of the remaining receiver lots,
// the header marked as an opening stock (Siuntejas and Rpoz -99); a movement
// with next to no quantity left is deleted. Account lines go in both cases.
void UzdarytiAtsjud(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The purchase book (UzdarytiPirkSask) and the sales invoices (UzdarytiPard)
// before the date, with the paid amounts as at the date: an open document is
// rewritten as an opening debt (its unpaid remainder in both currencies,
// nothing paid, not posted, a recalculated rate taken); a paid one, an
// advance, a cash-term or unconfirmed one, or one of a client of kind 10 or
// 11 is deleted. A sales invoice that a confirmed return after the date names
// stays even when paid; a kept one gets one line of the goods PardKodas
// holding the remainder, and every closed one loses its lines, lot links,
// advances used and account lines. A kept purchase bill keeps its account
// lines.
void UzdarytiPirkSask(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiPard(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The payments (UzdarytiMok) and receipts (UzdarytiIpl) before the date: an
// open advance keeps what is left of it on its first line (account lines
// stay); any other document keeps only its plain lines, with a client, whose
// paid document (purchase bill by supplier and supplier number, or sales
// invoice by number) does not exist, and loses its account lines; with no
// such line it is deleted. The payments step also deletes the currency
// revaluations dated before the date.
void UzdarytiMok(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiIpl(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The documents that carry nothing forward, deleted with their lines when
// dated before the date: purchase and sales prepayment invoices, cash orders,
// write-offs, settlement acts (lines and totals), production recipe rows,
// advance reports and waybills (their goods lines stay). A table the folder
// does not have is passed over.
void UzdarytiIsPirk(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiKasosOrd(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiIsPard(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiAtsnur(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiSuderAkt(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiGamyba(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiAvansoApysk(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
void UzdarytiVaztar(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// An employee's balance on one account: positive while the employee holds an
// advance.
struct EmployeeBalance {
    int Kodas = 0;
    QString Bsask;
    double Suma = 0;
    QString Pavadinimas;
};
using EmployeeBalances = QList<EmployeeBalance>;

// The employees' balances per account (DarbuotojuSkolos) from the confirmed
// purchases, sales, approved advance reports, payments and receipts dated
// before the date that name an employee of asmenys.db, by employee and
// account. A cancel stops the closing.
EmployeeBalances DarbuotojuSkolos(const QString &folder, const ClosingOptions &options, WorkProgress &progress);
// Every balance beyond 0.009 written as a payment "Avanso likutis" dated the
// day before the date, numbered after the last payment, with the first
// payment's method (UzrasytiDarbuotojuSkolas).
void UzrasytiDarbuotojuSkolas(const QString &folder, const ClosingOptions &options, const EmployeeBalances &balances);

// The remaining documents numbered again from one in date order, family by
// family (operations entered by hand, purchase book, purchase prepayments,
// payments, cash orders, sales prepayments, receipts, write-offs), each
// taking the first number that no header, line or operation of its type
// holds; whatever names a document (lines, uses, operation, history)
// follows it, and the counters get the last number given.
void KeistiNr(const QString &folder, const ClosingOptions &options, WorkProgress &progress);

// The dates of the purchase and sales settings (pirksask.db, pardsask.db
// FData and MData) moved forward to the closing date.
void DatuKontrole(const QString &folder, const ClosingOptions &options);

}  // namespace closing
