// The open documents of the parties of a settlement act (TPoFSuder's
// CollectOpenDocuments): the confirmed purchase-book entries, sales
// invoices, advance payments and advance receipts still open now, or, with a
// debt date, as they stood on that date (payments, receipts, advance usages,
// refunds, returns and earlier acts up to it). Each document family is one or
// two statements on the parties' key columns; nothing is written.
#pragma once

#include "debts/acts/act_lines.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace debts {

struct OpenDocumentsQuery {
    QString dataFolder;
    // The edits as typed; a text that is no whole number matches nothing.
    QString client;
    QString supplier;
    QString contract;   // empty: any
    QString debtDate;   // empty: the documents open now
    // The default debt accounts of advance payments and advance receipts.
    QString paymentsAccount;
    QString receiptsAccount;
    // Sales invoices shown by their printed number (FAKTURA_NUO IplaukosPagalDokumentoNr).
    bool printedSalesNumbers = false;
};

struct OpenDocuments {
    std::vector<ActLine> lines;  // in the act's order
    // Payment-term codes of sales invoices missing from the term table.
    QStringList missingTerms;
};

OpenDocuments CollectOpenDocuments(const OpenDocumentsQuery &query);

// A query with the default debt accounts of the company settings.
OpenDocumentsQuery openDocumentsQuery(const QString &dataFolder);

}  // namespace debts
