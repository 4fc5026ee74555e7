// Account turnover by groups: per account of a range the opening balance,
// the period's debit and credit turnover and the closing balance, optionally
// broken down by department, project, object or investment project, with
// main-department subtotals. Window-free: the computation, its rows, the
// grid model and the spreadsheet.
#pragma once

#include "ledger/reports/report_common.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

namespace ledger {

enum class TurnoverGrouping { None, Department, Project, Object, InvestProject };

// The combo box texts: "", "Padalinys", "Projektas", "Objektas", "Invest.projektas".
QStringList turnoverGroupingTexts();
TurnoverGrouping turnoverGroupingFromText(const QString &text);
// The title of the code column: "Padalinys", "Projektas", "Objektas", "InvestPr", "".
QString turnoverGroupingTitle(TurnoverGrouping grouping);

struct GroupTurnoverParams : RangeParams {
    TurnoverGrouping grouping = TurnoverGrouping::None;
    bool addSubdepartments = false;     // each department counts as its main department
    bool mainDepartmentTotals = false;  // subtotals by main department
    // Whole months are read from the monthly turnovers, lines only for the
    // partial months at the ends (and for investment projects, which the
    // turnovers do not carry). Lines reads every line.
    enum class Source { MonthlyTurnovers, Lines };
    Source source = Source::MonthlyTurnovers;
};

struct GroupTurnoverRow {
    enum class Kind { Account, Heading, Group, Subtotal, Total, Empty, GrandDebit, GrandCredit };
    enum Amount : unsigned { Opening = 1, Debit = 2, Credit = 4, Closing = 8, All = 15 };
    Kind kind = Kind::Empty;
    QString Bsask;
    QString Pavad;
    int Kodas = 0;
    bool hasKodas = false;
    double PrLik = 0, DSuma = 0, KSuma = 0, GaLik = 0;
    unsigned filled = 0;  // Amount bits
    bool has(Amount a) const { return (filled & a) != 0; }
    double amount(int i) const { return i == 0 ? PrLik : i == 1 ? DSuma : i == 2 ? KSuma : GaLik; }
};

// Department and account: the name after two blanks when one is typed.
using GroupTurnoverLabels = RangeLabels;

struct GroupTurnoverResult {
    QList<GroupTurnoverRow> rows;
    GroupTurnoverLabels labels;
    QString codeTitle;
    bool cancelled = false;
};

GroupTurnoverLabels groupTurnoverLabels(const GroupTurnoverParams &params);

// Builds the report, stepping the progress in percent. A cancel keeps the rows built so far. A period typed
// backwards gives no rows.
GroupTurnoverResult BuildGroupTurnover(const GroupTurnoverParams &params, WorkProgress *progress = nullptr);

// The rows in the grid: seven columns, amounts "0.00" where filled.
class GroupTurnoverModel : public QAbstractTableModel {
public:
    explicit GroupTurnoverModel(QObject *parent = nullptr);
    void setResult(const GroupTurnoverResult &result);
    const GroupTurnoverResult &result() const { return result_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    GroupTurnoverResult result_;
};

// The column titles of the grid, the sheet and the printout.
QStringList groupTurnoverTitles(const QString &codeTitle);

// The sheet of "Ataskaitą į EXCEL": labels, framed bold titles on row 6, one
// row per report row from row 7. The workbook name.
void fillGroupTurnoverSheet(excel::Sheet &sheet, const GroupTurnoverResult &result, const QString &caption,
                            const QDate &today);
inline constexpr char kGroupTurnoverWorkbook[] = "SaskApyvGrup";

}  // namespace ledger
