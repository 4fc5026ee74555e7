// The invoice journal: the sales invoices (pard1.db) or the purchase-book
// documents (pirknyg1.db) of a period, one row a document with the amount
// to pay and the VAT, grouped by one of the journal's groupings with group
// totals; the detailed form adds each document's account lines and a
// summary by account. Window-free: the parameters its query window fills on
// "Gerai", the computation and its result.
#pragma once

#include "core/work_progress.h"
#include "reports/trade/journal_rows.h"

#include <QString>
#include <QStringList>

namespace trade {

// The groupings of the query window's list, by caption.
inline constexpr char kGroupKlientas[] = "Klientas";
inline constexpr char kGroupKategorija[] = "Kliento kategorija";
inline constexpr char kGroupKlientoPadalinys[] = "Kliento padalinys";
inline constexpr char kGroupSkolosSask[] = "Skolos sąskaita";
inline constexpr char kGroupPadalinys[] = "Padalinys";
inline constexpr char kGroupAgentas[] = "Agentas";
inline constexpr char kGroupVairuotojas[] = "Vairuotojas";
inline constexpr char kGroupSutartRusis[] = "Sutarties rūšis";
inline constexpr char kGroupUzsakRusis[] = "Užsakymo rūšis";
inline constexpr char kGroupMarsrutas[] = "Maršrutas";
inline constexpr char kGroupProjektasIstraipsnis[] = "Projektas+Istraipsnis";
inline constexpr char kGroupValiuta[] = "Valiuta";
inline constexpr char kGroupPadalMarsrutas[] = "Kliento padal.maršrutas";
inline constexpr char kGroupIstraipsnis[] = "Išlaidų straipsnis";
inline constexpr char kGroupProjektas[] = "Projektas";
inline constexpr char kGroupObjektas[] = "Objektas";

// The grouping list of the query window of the mode (1 sales, 2 purchases),
// "Išlaidų straipsnis" last when expense items are enabled.
QStringList invoiceJournalGroupings(int mode, bool expenseItems);

// What the invoice journal is asked for: the query window's values when
// "Gerai" was pressed.
struct InvoiceJournalParams {
    QString dataFolder;
    int mode = 1;      // 1 sales, 2 purchases
    int form = 0;      // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    int status = 0;    // 0 confirmed, 1 unconfirmed, 2 all, 3 paid, 4 returns
    int vatPayer = 0;  // 0 all, 1 the company pays the VAT, 2 the buyer does
    bool numberChoice = true;     // sales DokumentoNr, purchases TFaktNr instead of FaktNr
    bool subDepartments = false;  // the departments' sub-departments too
    bool entryDateBasis = false;    // the period bounds KData
    bool receiptDateBasis = false;  // purchases: the period bounds Fondas
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    QString cashDateFrom, cashDateTo;      // sales: the cash receipt's date, when given
    QString grouping;                      // the caption chosen
    int sortOrder = 0;  // 0 "Data", 1 "Numeris", 2 "Dokumento nr." (sales)
    // The filter edits as typed.
    QString client, category, clientDepartment, department, debtAccount, agent, driver;
    QString contractKind, contractNumber, orderKind, cashRegister, series, currency, expenseItem;
};

// The name of the query window and of the journal of the mode.
QString invoiceJournalCaption(int mode);

// The first item of a numeric filter list that is neither a number nor a
// range; empty when every list is good.
QString invoiceJournalBadItem(const InvoiceJournalParams &p);

// Builds the journal. Cancelled, it keeps the rows so far without the
// totals and the count.
JournalResult BuildJournal(const InvoiceJournalParams &p, core::WorkProgress *progress = nullptr);

}  // namespace trade
