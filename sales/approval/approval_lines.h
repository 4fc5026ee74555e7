// The account lines of a service sales invoice approved without the invoice
// window: the debit account of the buyer (or cash), and for each line the
// VAT payable, the sales account and the debit, sides swapped for a return.
// A pure function of the invoice and the chart of accounts, so that the
// approval's writer and its tests share one rule.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sales {

// A line of the invoice (pard2) as the approval reads it.
struct ApprovalInputLine {
    int department = 0;  // 0: the invoice's
    qint64 goods = 0;
    int vatCode = 0;
    double amount = 0;  // PrSuma
    int project = 0, object = 0;
    QString expenseItem;  // Istraipsnis
};

// A VAT code's rates and payable account.
struct ApprovalVatRate {
    double added = 0;     // Pvmpr1: on top of the amount
    double included = 0;  // Pvmpr2: contained in the amount
    QString payable;      // Pvmpard
};

struct ApprovalAccounts {
    bool cash = false;      // payment term of type "K"
    bool returned = false;  // payment term of type "G"
    QString clientAccount;  // the buyer's Ksask1; empty when there is no buyer
    int clientType = 0;     // the buyer's Poztp (7: not a VAT payer)
    QString departmentSuffix;  // Subsask of the invoice's department
    int invoiceDepartment = 0;
    // The sales default accounts: debtors, VAT payable, sales, cash.
    QString defaultDebtors, defaultVat, defaultSales, defaultCash;
    std::function<bool(const QString &account)> accountExists;
    std::function<QString(qint64 goods)> groupSalesAccount;  // PardSa of the goods' group
    std::function<std::optional<ApprovalVatRate>(int code)> vatRate;
};

// One posting: 1 debit, 2 credit.
struct ApprovalLine {
    int department = 0;
    QString account;
    int side = 1;
    QString text;  // the debit account on the credit lines
    double amount = 0;
    int project = 0, object = 0;
    QString expenseItem;
};

struct ApprovalLinesResult {
    QString debit;            // the invoice's debit account (pard1.BSask)
    QString missingAccount;   // the required default that is not in the chart
    bool missing = false;     // a required account is missing: nothing to post
    QList<ApprovalLine> lines;  // in posting order: VAT, sales, debit of each line
};

ApprovalLinesResult ApprovalLines(const ApprovalAccounts &accounts, const QList<ApprovalInputLine> &lines);

// The lines added up as the invoice's account rows keep them: one row per
// account, side, department, project, object and expense item, each
// addition rounded to cents.
QList<ApprovalLine> ApprovalAccountRows(const QList<ApprovalLine> &lines);

}  // namespace sales
