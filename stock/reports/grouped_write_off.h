// The grouped stock write-off report ("Atsargų nurašymai" by sort and
// grouping lists): the confirmed write-offs of a period filtered by nine
// value lists, sorted by the fields the user chose, one bound query copied
// into a work table of the window (one row per write-off line, or per
// combination of the sort fields with summed quantity and amount), and the
// level table its three banded printouts lay their group bands out from.
#pragma once

#include "stock/reports/stock_report_common.h"

#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

namespace stock {

// " Ataskaitos forma ": "Trumpa", "Detali", "Aktas".
enum class GroupedWriteOffForm { Short = 0, Detailed = 1, Act = 2 };

// One entry of the level table: a field the report is sorted by, the same
// field again when its subtotal lines are printed, and its level code "1".."8".
struct SortLevel {
    QString field, group, code;
};
inline constexpr int kSortLevelCount = 20;
using SortLevelTable = std::array<SortLevel, kSortLevelCount>;

// The eight captions of the available-fields list, in their first order.
QStringList groupedWriteOffCaptions();
// The field and level code of a list caption (trimmed); both empty for a
// caption that names no field.
SortLevel MapSortCaptionToField(const QString &caption);

struct GroupedWriteOffParams {
    QString dataFolder, workFolder;
    QString heading;                             // company name - code
    QString periodText, periodStart, periodEnd;  // the dates yyyy.mm.dd
    // Edit2 .. Edit9 as typed: departments, accounts, goods, goods groups,
    // projects, objects, reasons, document numbers.
    QString departments, accounts, goods, groups, projects, objects, reasons, numbers;
    GroupedWriteOffForm form = GroupedWriteOffForm::Detailed;
    QStringList sortOrder, grouping;  // the captions of lbSO and lbGO
    ReportDecimals decimals;
};

// A row of the work table; fields a summary query does not select stay null.
struct GroupedWriteOffRow {
    QVariant Nr, Data, PrKodas, Bsask, Projekt, Objekt, Priezastis, Pkodas;
    double PrKaina = 0, PrKiekis = 0, PrSuma = 0;
    // The value of a level field as stored (empty for a null).
    QString text(const QString &field) const;
};

class GroupedWriteOffReport {
public:
    // core::ConvertError for a period that is no date.
    explicit GroupedWriteOffReport(GroupedWriteOffParams params);
    ~GroupedWriteOffReport();

    // The query steps of producing the report: false (nothing produced) for
    // "Trumpa" or "Aktas" without a sort order; otherwise the work table is
    // written and its rows read back in its order.
    bool Run();
    void BuildWhereCondition();
    void BuildSortOrder();
    void FlagGroupLevels();
    void RunDetailQuery();
    void RunSummaryQuery();

    const GroupedWriteOffParams &params() const { return p_; }
    const SortLevelTable &levels() const { return levels_; }
    const std::vector<GroupedWriteOffRow> &rows() const { return rows_; }
    // The period text and the filters' descriptions.
    QString subtitle;
    // " Bsask, PrKodas, Prkaina" and the index field list of the work table.
    QString sortList, indexList;
    bool goodsSorted = false, goodsJoin = false;
    // The work table of this report (empty before Run); dropped with the report.
    QString workTableName() const;
    // The last statement run (the query-plan tests read it).
    QString sql() const { return sql_; }

private:
    void runQuery(const QString &select, const QString &groupBy, const QString &orderBy, const QString &index);
    GroupedWriteOffParams p_;
    SortLevelTable levels_;
    struct Condition;
    std::unique_ptr<Condition> condition_;
    std::unique_ptr<ReportWorkTable> work_;
    std::vector<GroupedWriteOffRow> rows_;
    QString sql_;
};

// The names of level values as the printouts show them, each read once by
// its key: goods (PrPav; in the short printout and in the act's goods groups
// PrPav, two blanks and Vienet), departments, projects, objects, accounts,
// write-off reasons; empty for a value not found and for dates and numbers.
class LevelNames {
public:
    explicit LevelNames(const QString &dataFolder);
    ~LevelNames();
    QString name(const QString &field, const QString &value, bool withUnit = false);
    // The goods' name and unit; false when the goods item is missing.
    bool goods(const QString &code, QString *name, QString *unit);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace stock
