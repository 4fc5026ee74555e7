// Account turnover by quarters: per account the balance at the start of a
// quarter, the turnovers of its three months (of the first quarter, half-year
// and nine months for the whole year), the period's turnover and the closing
// balance, optionally broken down by corresponding account; turnovers come
// from the operations paired into accounts and corresponding accounts.
// Window-free: the computation (the pair sums and the rows held by the
// report, private to it), the grid's cells, the sheet and the print
// container of type 85 (TSaskKetvContainer), which copies from the result.
#pragma once

#include "ledger/reports/report_common.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "platform/forward.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ledger {

struct QuarterTurnoverParams {
    QString dataFolder;
    int year = 2005;
    int quarter = 4;  // 0..3 a quarter, 4 the whole year (also when none is chosen)
    QString quarterText;  // the chosen item's text
    QString account, department, project, object;  // as typed
    bool byCorrespondents = false;  // CheckBox2
    bool mainDepartments = false;   // CheckBox4
};

// The twelve amounts of a row: opening debit and credit, three columns of
// debit and credit, the period's debit and credit, closing debit and credit.
enum QuarterField { DLikutis, KLikutis, DSuma1, KSuma1, DSuma2, KSuma2, DSuma3, KSuma3, DSuma4, KSuma4, GDLikutis, GKLikutis };

struct QuarterRow {
    int pozymis = 1;  // 1 account, 2 corresponding account, 3 separator
    QString sask, ksask;
    std::array<std::optional<double>, 12> f;
};

struct QuarterTurnoverResult : printforms::PrintSource {
    std::vector<QuarterRow> rows;
    QString caption = QStringLiteral("Sąskaitų apyvarta pagal ketvirčius");
    QString periodLabel, departmentLabel, accountLabel, projectLabel, objectLabel;
    QString columnNames[3];
    QString periodName;
    QStringList titles;  // the grid's column titles
    // Opening debit and credit, the columns' debit and credit, closing debit and credit.
    double totals[10] = {};
    bool cancelled = false;
};

QuarterTurnoverResult BuildQuarterTurnover(const QuarterTurnoverParams &p, WorkProgress *progress = nullptr);
QString quarterTurnoverCell(const QuarterRow &row, int column);

inline constexpr char kQuarterWorkbook[] = "SaskApyvKetv";
void fillQuarterTurnoverSheet(excel::Sheet &sheet, const QuarterTurnoverResult &result);

inline constexpr int kQuarterDocumentType = 85;

class TSaskKetvContainer : public printforms::Container {
public:
    TSaskKetvContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

printforms::VariablesMenus quarterVariablesMenus();
void registerQuarterPrinting();

}  // namespace ledger
