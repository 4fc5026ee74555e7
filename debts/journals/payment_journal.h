// The payment and receipt journal (TfMokZurnalAtask without its window): the
// payments to suppliers (mode 2) or the receipts from buyers (mode 1) of a
// period, one row a payment (or a paid document), optionally grouped with
// group totals, with the account lines of each payment and their sums in the
// detailed form. Rows held as values; the cells padded as the grid shows
// them. Qt Core only.
#pragma once

#include "printforms/container.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace debts {

// The groupings of the query window's list (after its empty first item).
QStringList paymentJournalGroupings();
inline constexpr char kGroupProjectItem[] = "Projektas+Istraipsnis";

// What the journal is asked for: the query window's values on "Gerai".
struct PaymentJournalParams {
    QString dataFolder;
    int mode = 1;  // 1 receipts (ipl), 2 payments (mok)
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    // The edits as typed: value lists (the department, project and object
    // also ranges), the one settlement account.
    QString client, method, debtAccount, currency, settlementAccount, expenseItem, department, agent, project,
        object, documents, clientManager, category;
    int form = 0;  // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos", 3 "Pagal apmok.dok."
    int kind = 0;  // 0 "Visi" ... 5 "Nepatvirtinti", 6 "Nepanaudoti avansai"
    QString grouping;  // a caption of paymentJournalGroupings(), empty: none
    int sortOrder = 0;  // 0 "Data", 1 "Numeris", 2 "Mokėjimo dok.numeris"
    bool subDepartments = false;  // CheckBox4
    bool withComment = false;     // CheckBox1
    bool companyCode = false;     // CheckBox2
};

// A row of the grid below its titles.
struct PaymentJournalRow {
    enum Kind { Empty, Payment, PaidDocument, Account, Heading, Total, GrandTotal, AccountSum };
    Kind kind = Empty;
    QString number, date, document;
    QString code;  // the client, the group value or the account
    QString name;
    std::optional<double> amount;
};

// A finished journal: what its window, printout, workbook and the printed
// form of type 72 read.
struct PaymentJournalResult : printforms::PrintSource {
    int mode = 1;
    int form = 0;  // the journal by groups: 0 "Detali", 1 "Trumpa"
    bool byGroups = false;  // the journal by groups
    bool grouped = false;
    bool byCurrency = false;  // amounts in currency: no grand total
    QString dateFrom, dateTo;
    QString caption, labelLaikotarpis, labelKlientas, labelMbudas, label1, label2, label3, labelVisoSk;
    std::vector<PaymentJournalRow> rows;
    double total = 0;
    int count = 0;
    int receiptCount = 0;  // cash expenses: the receipts among them
    bool cancelled = false;

    // The grid's titles (row 0).
    QStringList titles() const;
    // A cell as the grid shows it: numbers and codes padded, amounts "0.00"
    // padded to 12, empty where nothing was written.
    QString cell(const PaymentJournalRow &row, int column) const;
    // The rows of the journal's body: those before the closing empty row and
    // grand total (what the printed form copies).
    int bodyRows() const;
};

// "Iplaukų žurnalas" or "Mokėjimų žurnalas".
QString paymentJournalCaption(int mode);

// Builds the journal. Cancelled, it keeps the rows so far without totals.
PaymentJournalResult BuildPaymentJournal(const PaymentJournalParams &p, core::WorkProgress *progress = nullptr);

// The statements the journal runs (tests check their plans).
QStringList paymentJournalStatements(const PaymentJournalParams &p);

}  // namespace debts
