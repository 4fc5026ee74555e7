// The general journal ("Bendrasis žurnalas"): the operations registered in a
// period, by journals or by date, each a heading and its entry lines, on
// request closed by its totals with the balance check, and the grand totals.
// Window-free: the computation, the grid's cells, the workbook sheet and the
// print container of type 86 (TOpZurnContainer), which copies from the
// report's result handed to it.
#pragma once

#include "ledger/open_requests.h"
#include "ledger/work_progress.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ledger {

struct JournalRow {
    enum class Kind : quint8 { Heading, Entry, Rule, Totals, Empty, GrandRule, GrandTotals };
    Kind kind = Kind::Empty;
    qint16 dtip = 0;
    qint32 dnum = 0;
    // Heading: Rdata, Odata, comment, document. Entry: account, its name
    // (null when not in the chart), department, project, object.
    QString a, b, c, d;
    QVariant department;
    QString project, object;
    bool debitSide = true;
    double debit = 0, credit = 0;
    bool error = false;  // the totals of an operation out of balance
};

struct JournalResult : printforms::PrintSource {
    std::vector<JournalRow> rows;
    QString dataFolder;
    QString caption;
    QString label1, label2, label5;
    bool withTotals = false;
    double grandDebit = 0, grandCredit = 0;
    bool cancelled = false;
};

// Label3 and Label4, the column captions over the grid.
QString journalHeadCaption();
QString journalEntryCaption();

JournalResult BuildGeneralJournal(const LedgerReportParams &p, WorkProgress *progress = nullptr);
QString generalJournalCell(const JournalRow &row, int column);

inline constexpr char kJournalWorkbook[] = "BZUR";
void fillGeneralJournalSheet(excel::Sheet &sheet, const JournalResult &result, const QString &today);

inline constexpr int kJournalDocumentType = 86;

class TOpZurnContainer : public printforms::Container {
public:
    TOpZurnContainer();

protected:
    // The source is the report's JournalResult; anything else copies nothing.
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The header (PMenuTitle) and row (PMenuDetal) variables of TfDok_OpZurn.
printforms::VariablesMenus journalVariablesMenus();
void registerJournalPrinting();

}  // namespace ledger
