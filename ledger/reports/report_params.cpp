/*
 * Turns the typed edits and buttons of a report window into ranges and switches, and maps a report
 * to its help context and window class. completeReportParams drives the parsing: the main edit,
 * then the other edits, then the switches, all written into one parameter object. The report's
 * caption selects the behaviour, and the journal report differs in taking its third range from a
 * prefix in the main edit.
 */
#include "ledger/reports/report_params.h"

namespace ledger {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// A whole number, or the default.
int numberOr(const QString &text, int fallback) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : fallback;
}

// The prefix has to be in lower case, since the typed text is lowered before the search.
struct TypedJournal {
    const char *prefix;
    int journal;
};

// Numbers 13 and 14 have no entry, so a position in the table cannot stand for the journal's
// number.
const TypedJournal kTypedJournals[] = {{"bz.", 1},  {"pa.", 2},  {"pg.", 3}, {"pi.", 4}, {"pm.", 5},
                                       {"imp.", 6}, {"ki.", 7},  {"pps.", 8}, {"pv.", 9}, {"it.", 10},
                                       {"ga.", 11}, {"ta.", 12}, {"du.", 15}, {"aa.", 16}};

// "a-b" into its ends: the number before the dash (0 when none) and the
// number in at most 9 characters after it (the open end when none); a text
// without a dash gives the number of the whole text for both.
void numberRange(const QString &text, int openEnd, int *from, int *to) {
    // Nine digits always fit an int. "10-20" gives 10 and 20, "-20" gives 0 and 20, "10-" gives 10
    // and the open end.
    const qsizetype dash = text.indexOf(u'-');
    if (dash >= 0) {
        *from = numberOr(text.left(dash), 0);
        *to = numberOr(text.mid(dash + 1, 9), openEnd);
    } else {
        *from = *to = numberOr(text, 0);
    }
}

}  // namespace

// Captions are matched whole; one that matches none gets 13025, the context that three listed
// reports have too.
int reportHelpContext(const QString &caption) {
    const struct {
        const char *name;
        int context;
    } contexts[] = {{kJournalReport, 13005},      {kHistoryReport, 13015},     {kGeneralLedgerReport, 13025},
                    {kBudgetLedgerReport, 13115}, {kBalanceReport, 13035},     {kProfitReport, 13045},
                    {kCostItemsReport, 13070},    {kCashOrdersReport, 23055}, {kStockSumReport, 13025},
                    {kStockQuantityReport, 13025}};
    for (const auto &c : contexts)
        if (caption == u(c.name)) return c.context;
    return 13025;
}

// Reads one text in two ways, as numbers and as codes, and fills both pairs of bounds. Range3 is
// opened first and narrowed to one journal only when a prefix is found.
void parseMainRange(const QString &text, bool journal, LedgerReportParams *p) {
    p->Range3From = 0;
    p->Range3To = kOpenUpperNumber;
    p->CodeFrom.clear();
    p->CodeTo = QLatin1String(kOpenUpperCode);
    const qsizetype dash = text.indexOf(u'-');
    qsizetype start = 0;  // where the number starts
    if (journal) {
        const QString lower = text.toLower();
        for (const TypedJournal &j : kTypedJournals) {
            const QString prefix = QLatin1String(j.prefix);
            if (!lower.contains(prefix)) continue;
            p->Range3From = p->Range3To = j.journal;
            // Parsing of the number starts after the prefix: "pa.10-20" gives journal 2 and
            // numbers 10 to 20, while the codes keep the prefix and become "pa.10" and "20".
            start = prefix.size();
        }
    }
    if (dash >= 0) {
        p->NumFrom = numberOr(text.mid(start, dash - start), 0);
        p->NumTo = numberOr(text.mid(dash + 1, 9), kOpenUpperNumber);
        p->CodeFrom = text.left(dash);
        const QString upper = text.mid(dash + 1, 10);
        // "20-": up to the open end, as for an empty edit.
        p->CodeTo = upper.isEmpty() ? QLatin1String(kOpenUpperCode) : upper;
    } else {
        // A 0 or a text that is no number leaves the numbers open, while the codes still take the
        // text: "27A" gives codes 27A to 27A.
        const int n = numberOr(text.mid(start), 0);
        p->NumFrom = n != 0 ? n : 0;
        p->NumTo = n != 0 ? n : kOpenUpperNumber;
        if (!text.isEmpty()) p->CodeFrom = p->CodeTo = text;
    }
}

void parseOtherRanges(const QString &edit3, const QString &edit4, const QString &edit5, bool journal,
                      LedgerReportParams *p) {
    if (edit4.isEmpty()) {
        p->Range4From = 0;
        p->Range4To = 999999;
    } else {
        numberRange(edit4, 999999, &p->Range4From, &p->Range4To);
    }
    if (edit5.isEmpty()) {
        p->Range5From = 0;
        p->Range5To = 99999;
    } else {
        numberRange(edit5, 99999, &p->Range5From, &p->Range5To);
    }
    // For the journal, Range3 already holds what parseMainRange found and must not be overwritten.
    if (journal) return;
    if (edit3.contains(u'-')) {
        numberRange(edit3, kOpenUpperNumber, &p->Range3From, &p->Range3To);
    } else {
        // Here -1 marks a text that is no number, which opens the range; a typed 0 is kept as the
        // single value 0.
        const int v = numberOr(edit3, -1);
        p->Range3From = v == -1 ? 0 : v;
        p->Range3To = v == -1 ? kOpenUpperNumber : v;
    }
}

// Clearing all switches first keeps a reused object from carrying over those of an earlier report;
// a caption not listed leaves them off.
void setReportSwitches(LedgerReportParams *p) {
    p->Switch1 = p->Switch2 = p->Switch3 = p->Switch4 = p->Switch5 = false;
    const QString &c = p->caption;
    if (c == u(kJournalReport)) {
        p->Switch3 = p->RBtn[1];
        p->Switch2 = p->CheckBox[2];
    } else if (c == u(kHistoryReport)) {
        p->Switch5 = p->CheckBox[3];
        p->Switch2 = p->CheckBox[2];
        // Has to come after Switch2 is set from CheckBox[2], because CheckBox[1] turns it on
        // regardless.
        if (p->CheckBox[1]) p->Switch4 = p->Switch2 = true;
    } else if (c == u(kBalanceReport) || c == u(kProfitReport)) {
        p->Switch1 = p->RBtn[1];
    } else if (c == u(kCashOrdersReport)) {
        p->Switch3 = p->CheckBox[1];
        p->Switch4 = p->CheckBox[2];
    } else if (c == u(kStockQuantityReport)) {
        p->Switch4 = p->RBtn[2];
        p->Switch3 = p->RBtn[3];
    }
}

// Balance and profit share TA4KForm when RB[1] is off; an unknown caption gives an empty text.
QString reportWindowClass(const LedgerReportParams &p) {
    const QString &c = p.caption;
    if (c == u(kJournalReport)) return QStringLiteral("TA1Form");
    if (c == u(kHistoryReport)) return QStringLiteral("TA2Form");
    if (c == u(kGeneralLedgerReport)) return QStringLiteral("TA3Forma");
    if (c == u(kBudgetLedgerReport)) return QStringLiteral("TfDKnygaBiudzet");
    if (c == u(kBalanceReport)) return p.RB[1] ? QStringLiteral("TA4Forma") : QStringLiteral("TA4KForm");
    if (c == u(kProfitReport)) return p.RB[1] ? QStringLiteral("TA5Forma") : QStringLiteral("TA4KForm");
    if (c == u(kCostItemsReport)) return QStringLiteral("TVideo4");
    if (c == u(kCashOrdersReport)) return QStringLiteral("TA7Forma");
    if (c == u(kStockSumReport)) return QStringLiteral("TPadApyv");
    if (c == u(kStockQuantityReport)) return QStringLiteral("TPadJudF");
    return QString();
}

void completeReportParams(LedgerReportParams *p) {
    const bool journal = p->caption == u(kJournalReport);
    // Must run before parseOtherRanges: it resets Range3, which would wipe the range taken from
    // Edit[3] for reports other than the journal.
    parseMainRange(p->Edit[2], journal, p);
    parseOtherRanges(p->Edit[3], p->Edit[4], p->Edit[5], journal, p);
    setReportSwitches(p);
}

}  // namespace ledger
