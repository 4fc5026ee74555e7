// Late-payment interest (TfDelspinigiai): for a client and a sales contract
// up to a date, the interest accrued on the contract's overdue approved
// invoices and on their late receipts, less the interest already invoiced
// to the client by the interest item. The inputs are read in a few grouped
// statements, for one contract or for every contract with a rate at once
// (the forming of invoices), and the interest is computed in memory.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace contracts {

class LateInterest {
public:
    explicit LateInterest(const QString &dataFolder = QString());

    // The code of the interest item as text: the first goods item of a
    // group marked "D"; empty when there is none.
    QString GetInterestGoodsCode();
    // Kept for the callers' sequence; the inputs are read per computation.
    void OpenTables() {}
    void CloseTables() {}
    // The interest still to invoice (may be negative: more invoiced than
    // accrued). goodsCode is the interest item (-99: none); rate in per cent
    // a day; date "yyyy.mm.dd".
    double ComputeLateInterest(int client, int contract, int goodsCode, const QString &date, double rate);

    // The inputs of every sales contract with a rate above 0 up to the date,
    // read at once; then interestOf() answers from memory.
    void loadAll(int goodsCode, const QString &date);
    double interestOf(int client, int contract, double rate) const;

private:
    struct Invoice {
        int number = 0;
        QDate date;
        double sum = 0;
        QString termType;
        int termDays = 0;
    };
    struct Receipt {
        QDate date;
        double sum = 0, rateDifference = 0;
    };
    // Reads the inputs for one client and contract (client > 0) or for all
    // contracts with a rate.
    void load(int goodsCode, const QString &date, int client, int contract);
    double accrued(const QList<Invoice> &invoices, double rate) const;

    QString folder_;
    QDate date_;
    QHash<quint64, QList<Invoice>> invoices_;  // by client and contract
    QHash<int, QList<Receipt>> receipts_;      // by invoice
    QHash<int, double> settled_;               // acts and advances, by invoice
    QHash<int, double> invoiced_;              // interest invoiced, by client
};

}  // namespace contracts
