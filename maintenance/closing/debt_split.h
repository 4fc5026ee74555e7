// Carried debts and advances split by department, project, object and budget
// line (option 3 of the period closing): the document's lines added into
// groups, what paid or used the document subtracted, and every group left
// with more than 0.009 written back as one line.
#pragma once

#include "platform/forward.h"

#include <QMultiHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace closing {

// A payment, receipt, advance-use row as it stood before the closing.
struct PreClosingRow {
    QString Pkodas, Projekt, Objekt, Istraipsnis;
    double Suma = 0;
    double KursoPasikeit = 0;
    int Avans = 0;
    QString Tpoz, Mpoz, Mdata;
    qint64 Gkodas = 0;
    qint64 FaktNr = 0;        // the invoice an advance-use row names
    bool invoiceFound = false;  // that invoice existed before the closing
    QString invoiceDate;
};

// The rows the split reads, taken before any step of the closing deletes
// them (the payments, receipts and advance uses of closed documents).
struct PreClosingRows {
    QMultiHash<qint64, PreClosingRow> mok2ByFaktNr, ipl2ByFaktNr;
    QMultiHash<qint64, PreClosingRow> pirkim5BySaskNr, pirkim5ByMokNr;
    QMultiHash<qint64, PreClosingRow> pard5ByFaktNr, pard5ByMokNr;
};

std::shared_ptr<const PreClosingRows> ReadPreClosingRows(const QString &folder);

// A sales invoice's account line on its debtor account.
struct DebtorLine {
    QString Pkodas, Projekt, Objekt, Istraipsnis;
    double Suma = 0;  // with its sign: minus when not on the debit side
};

// The purchase bill at the header's current record, before it is rewritten:
// its account lines (pirknyg2, on the Faktnr index) replaced by the groups.
void SplitPurchaseBill(db::Table &bill, db::Table &lines, const PreClosingRows &rows, const QString &date);
// The sales invoice `doc` (its debtor account and date), after it is
// rewritten and its account lines are gone: one pard3 line per group.
void SplitSalesInvoice(qint64 doc, const QString &account, const QString &invoiceDate, db::Table &accountLines,
                       const QList<DebtorLine> &debtorLines, const PreClosingRows &rows, const QString &date);
// The header fields of an open advance the split reads.
struct AdvanceHeader {
    qint64 Mnum = 0;
    QVariant Mbud;
    double Vkursas = 0;
    QString Mdata;
    qint64 Tpkodas = 0;
};

// The open advance, after its header is rewritten: its lines (on the Mnum
// index) replaced by one line per group, numbered from one.
void SplitAdvance(const AdvanceHeader &header, db::Table &lines, bool payment, const PreClosingRows &rows,
                  const QString &date);

}  // namespace closing
