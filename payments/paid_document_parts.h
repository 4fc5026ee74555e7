// What the receipt and payment models and saves share: reading typed codes
// and amounts, the stored lines and account lines of a document, the rate of
// the document's currency, the question before leaving unsaved changes; the
// save's first checks, a paid line's effect on the document it pays and the
// account lines kept with the document and posted.
#pragma once

#include "payments/document_chooser.h"
#include "payments/paid_amounts.h"
#include "core/forward.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace payments {
struct AccountRow;
}

namespace payments::detail {

// A typed code; `empty` when the text is no whole number.
int codeOf(const QString &text, int empty = 0);
bool accountInChart(const QString &folder, const QString &account);
// A typed amount or rate: an empty edit is no amount; text that is no
// number is message 5 and counts as 0.
bool readAmount(const QString &text, double *value);
// The date a new document takes: today, or the end of the open period when
// that is earlier.
QString newDocumentDate();

// The stored lines of a document in its lines table, in key order.
QList<PaidLine> storedPaidLines(const QString &folder, const char *table, qint64 number);
// The account lines stored for a document in its operation table, summed
// by account and dimensions.
QList<AccountRow> storedAccountRows(const QString &folder, const char *table, qint64 number);

// The rate and units of `currency` on `date` (1 and 1 for the base
// currency); a rate not found is asked for once, and only a reload takes it.
void showCurrencyRate(const QString &folder, int currency, const QString &date, bool reload,
                      const std::function<bool(int, const QString &)> &askRate, double &rate, int &units);

// Unsaved changes of a non-zero amount ask question 2 first: Yes saves,
// No leaves them; false stays on the document.
bool askSaveChanges(bool modified, double amount, const core::Answers &answers, const std::function<bool()> &save);

// The header's own checks: a client or an employee (notice 33) and a method
// (notice 6), either missing leaves the document unconfirmed; a date outside
// the working window asks question 1 with `dateMark`.
struct PaidHeaderCheck {
    int client = 0;
    int employee = 0;
    QString method;
    QString paymentDate;
    QString operationDate;
    int dateMark = 0;
};
void checkPaidHeader(core::Checks &c, const PaidHeaderCheck &in, bool &confirmed);

// A financial department typed that is not in its dictionary ends the save.
void checkFinancialDepartment(const QString &folder, const QString &department);

// What a confirmed line pays is added to the document it pays (through the
// save's PaidAmounts, its tables and term types kept from line to line); a
// document that is not there ends the save.
void addPaidLine(PaidAmounts &paid, const PaidDocument &doc, const PaidLine &line);

// A line a save stores, with what its document had open when listed (its
// row's open amount in the base currency).
struct SpendingLine {
    PaidLine line;
    double listedBase = 0;
    bool pays = false;  // confirmed, of an amount: it spends
};

// What a save's lines spend, each document once (documents/spending.h): what
// the save takes of it, what it had when listed and what it has left now,
// read through `paid`, plus what the stored version of the document being
// saved took of it (`givenBack`, by PaidAmounts::Found's key), which the
// write gives back first. A refund's line gives back the other side's
// advance and a line setting off (below 0) a return or an overpaid document:
// credits; any other line pays a debt.
QList<std::pair<documents::Spending, double>> spentDocuments(PaidAmounts &paid, const PaidDocument &doc,
                                                             const QList<SpendingLine> &lines,
                                                             const QHash<QString, double> &givenBack = {});

// What the stored version of a receipt or payment took of each document it
// pays (base currency), by PaidAmounts::Found's key: nothing when it is not
// stored confirmed.
QHash<QString, double> storedPaidByDocument(PaidAmounts &paid, const QString &folder, PaidSide side, qint64 number);

// The account line as the operation posts it on `date`.
core::OperationLine operationLineOf(const AccountRow &a, int side, double amount, const QString &date);

// Adds `amount` to the document's stored account line on `side` (a new row
// where there is none). The table's key has the department after the
// project and object (payments) or before them (receipts).
enum class DepartmentInKey { Last, First };
void addStoredAccountLine(db::Table &t, qint64 number, const AccountRow &a, int side, double amount, DepartmentInKey key);

// The account of an advance or refund row, the same rule on both sides:
// the account given when it is in the chart, else for a refund the account
// of the refunded document's first line in `refundedLines` (none:
// `otherAccount`), else `ownAccount`; the department's subaccount added.
// Not in the chart: the client's advance account, else the last resort
// (the own account, or for a receipt's refund the other).
struct SideAccounts {
    const char *refundedLines;
    QString ownAccount;
    QString otherAccount;
    bool lastResortFollowsRefund;
};
QString resolveSideAccount(const QString &folder, const QString &account, int department, bool refund, int refunded,
                           const QString &clientAdvanceAccount, const SideAccounts &side);

// The account of an advance row, the same rule on both sides and in the
// listing and the re-added row alike: the prepayment invoice's own account
// (its Rpoz) when it names one, else the side's advance account of the
// row's department (`sideAccount`), looked up once per department however
// many rows a listing has.
class AdvanceRowAccounts {
public:
    explicit AdvanceRowAccounts(std::function<QString(int department)> sideAccount);
    QString of(int ownAccount, int department);

private:
    std::function<QString(int)> sideAccount_;
    QHash<int, QString> byDepartment_;
};

}  // namespace payments::detail
