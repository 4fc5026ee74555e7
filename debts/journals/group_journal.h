// The payment journal by groups (TfMokZurnalGrupAtask without its window):
// the payments (mode 2), receipts (mode 1) or both as cash expenses (mode 3)
// of a period, nested under the levels the user arranged, with a total line
// for every group at every level and a grand total. Qt Core only.
#pragma once

#include "debts/journals/payment_journal.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace debts {

// The fields the levels are chosen from, in the list's first order.
QStringList groupJournalFields();

// The remembered lists in the work folder: MokAtaskaita1.txt (the chosen
// levels, which = 1) and MokAtaskaita2.txt (the fields left, which = 2),
// one item a line, cp1257, CR LF.
QString groupJournalListFile(const QString &workFolder, int which);
// The items of a remembered list; nothing when the file is missing.
std::optional<QStringList> readGroupJournalList(const QString &path);
// Writes the list; false when the file cannot be written.
bool writeGroupJournalList(const QString &path, const QStringList &items);

struct GroupJournalParams {
    QString dataFolder;
    int mode = 2;  // 1 receipts, 2 payments, 3 cash expenses (both)
    QString periodText, dateFrom, dateTo;
    QString client, method, debtAccount, currency, department, expenseItem, project, object, documents;
    bool subDepartments = false;  // CheckBox4
    int form = 0;                 // 0 "Detali", 1 "Trumpa"
    // The chosen levels' captions, outermost first; one not of
    // groupJournalFields() is skipped; at most ten are taken.
    QStringList levels;
};

// "Iplaukų žurnalas", "Mokėjimų žurnalas" or "Kasinės išlaidos".
QString groupJournalCaption(int mode);

// Builds the journal by groups. Cancelled, it keeps the rows so far.
// Mode 3 counts the payments and the receipts apart (count, receiptCount).
PaymentJournalResult BuildPaymentJournalByGroups(const GroupJournalParams &p, core::WorkProgress *progress = nullptr);

// The statements it runs (tests check their plans).
QStringList groupJournalStatements(const GroupJournalParams &p);

}  // namespace debts
