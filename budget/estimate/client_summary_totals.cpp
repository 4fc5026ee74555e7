/*
 * Adapts the client summary to the creditor totals that the budget accumulation asks for. The
 * returned callable builds a new summary on each call and copies its common rows into plain
 * totals, with unset amounts as 0.
 */
#include "budget/estimate/client_summary_totals.h"

#include "debts/budget/dimension_summary.h"

namespace budget {

namespace {

// The summary marks a blank dimension with its own constant, which must not reach the totals as a
// code.
int codeOf(qint64 dimension) {
    return dimension == debts::kBlankDimension ? 0 : static_cast<int>(dimension);
}

}  // namespace

CreditorTotalsSource ClientSummaryCreditorTotals(const QString &dataFolder) {
    // The folder is captured by value because the callable outlives this call.
    return [dataFolder](const QString &first, const QString &last, const QString &account,
                        core::WorkProgress *progress) -> std::optional<std::vector<CreditorTotals>> {
        debts::DimensionSummaryParams p;
        p.dataFolder = dataFolder;
        p.periodText = first + QLatin1Char('-') + last;
        p.periodFrom = first;
        p.periodTo = last;
        p.accountRange = account;
        p.layout = 2;  // the common sums only
        debts::DimensionSummary summary(p);
        // No value tells the caller that the summary was not filled, unlike an empty list.
        if (!summary.FillReport(progress)) return std::nullopt;
        std::vector<CreditorTotals> out;
        for (const debts::DimensionSummaryRow &r : summary.commonRowsByItem()) {
            CreditorTotals t;
            t.Padalinys = codeOf(r.key.department);
            t.Projektas = codeOf(r.key.project);
            t.IStraipsnis = r.key.item;
            t.PradDebetas = r.openingDebit.value_or(0);
            t.PradKreditas = r.openingCredit.value_or(0);
            t.Debetas = r.debit.value_or(0);
            t.Kreditas = r.credit.value_or(0);
            out.push_back(std::move(t));
        }
        return out;
    };
}

}  // namespace budget
