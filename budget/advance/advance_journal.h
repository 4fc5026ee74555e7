// The journal of advance reports: the reports whose end date falls in a
// period, narrowed to persons and accounts typed as value lists (bound), in
// the short form (one row per report, grouped with a header, a total and an
// empty row) or the totals form (one row per group), with the grand total
// and the count. One statement; group names joined from asmenys.db or
// SASK.DB. Qt Core only.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace budget {

struct AdvanceJournalParams {
    QString dataFolder;
    QString dateFrom, dateTo;  // yyyy.mm.dd
    QString persons;           // value lists as typed; empty: all
    QString accounts;
    QString grouping;          // "", "Atskaitingas asmuo" or "Sąskaita"
    int form = 0;              // 0 "Trumpa", 1 "Galutinės sumos"
};

// A row as the journal's grid shows it (amounts "0.00", empty when none).
struct AdvanceJournalLine {
    QString Numeris, Data, Kodas, Pavarde, Komentaras, Suma, Bsask;
};

struct AdvanceJournalResult {
    QList<AdvanceJournalLine> rows;
    double total = 0;
    int count = 0;
    bool cancelled = false;
};

// cancelled: asked before each report; true stops with the rows so far.
AdvanceJournalResult BuildJournal(const AdvanceJournalParams &p, const std::function<bool()> &cancelled = {});

// The journal's sheet: the caption in B1, the period in A2, the persons'
// and accounts' selections in A3 and E3, the grid's titles in row 4, then
// one row per journal row, the amounts as numbers "0.00".
struct AdvanceJournalHeading {
    QString caption, period, persons, accounts;
};
void WriteAdvanceJournalSheet(excel::Sheet &sheet, const AdvanceJournalResult &r, const AdvanceJournalHeading &h);
// The workbook "AvApysk" (sheet "Avanso apyskaitos") handed to the desktop;
// its path.
QString ExportAdvanceJournalToExcel(const AdvanceJournalResult &r, const AdvanceJournalHeading &h);

inline const QString kGroupByPerson = QStringLiteral("Atskaitingas asmuo");
inline const QString kGroupByAccount = QStringLiteral("Sąskaita");

}  // namespace budget
