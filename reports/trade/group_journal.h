// The invoice journal by groups: the sales (pard1/pard2) or purchase
// (pirkim1/pirkim2) invoices of a period, a row per invoice with its payable
// amount and VAT, grouped by the fields the user chose and ordered, with a
// heading for the outermost group and a subtotal "Iš viso: " for every
// level; the layout files that remember the choice. Window-free.
#pragma once

#include "core/work_progress.h"
#include "reports/trade/journal_rows.h"

#include <QString>
#include <QStringList>

namespace trade {

// The captions the field list offers at design time, for the kind (1 sales,
// 2 purchases: the last three are the sales documents' own).
QStringList groupJournalFieldCaptions(int mode);
// The query column of a grouping caption; empty for a caption the map does
// not know.
QString GroupCaptionToField(const QString &caption);
// "Pardavimo  faktūrų žurnalas" or "Pirkimo  faktūrų žurnalas".
QString groupJournalCaption(int mode);

struct GroupJournalParams {
    QString dataFolder;
    int mode = 1;  // 1 sales, 2 purchases
    QString caption;
    QString periodText, dateFrom, dateTo;
    bool numberChoice = true;
    bool subDepartments = false;
    QString series;
    // The grouping fields, outermost first (GroupCaptionToField's names).
    QStringList fields;
    QString client, category, clientDepartment, debtAccount, department, currency, expenseItem, project, object;
    QString agent, driver, contractKind, orderKind, cashRegister;
};

QString groupJournalBadItem(const GroupJournalParams &p);

JournalResult BuildGroupJournal(const GroupJournalParams &p, core::WorkProgress *progress = nullptr);

// ---- layout files: the chosen and the remaining captions of a kind

// "FaktPardAtaskaita1.txt" (chosen) and "FaktPardAtaskaita2.txt"
// (remaining) for sales, "FaktPirkAtaskaita…" for purchases.
QString groupLayoutFileName(int mode, int file);
// The file's captions, one a line; Windows-1257 or UTF-8, CR LF or LF, the
// last line break optional. Nullopt when the file does not exist.
std::optional<QStringList> readGroupLayoutFile(const QString &path);
// Writes the captions in Windows-1257, each line ended by CR LF, replacing
// the file. False when it cannot be written.
bool writeGroupLayoutFile(const QString &path, const QStringList &captions);

}  // namespace trade
