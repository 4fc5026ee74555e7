/*
 * Decides whether a save may take a given amount out of what a document still has open, and works
 * out that open amount for sales documents and purchase-book entries. The rule itself keeps no
 * state; the accepting class shows or asks what the rule returns and remembers the agreed
 * remainder by document key, so one object must live through both passes of a save.
 */
#include "documents/spending.h"

#include "documents/amounts.h"

#include <algorithm>
#include <cmath>

namespace documents {

namespace {

// Just under 0.01: a difference of one whole cent counts, binary rounding noise does not.
constexpr double kCent = 0.009;

QString amountShown(double v) {
    return QString::number(std::max(0.0, round2(v)), 'f', 2);
}

}  // namespace

std::optional<core::Ask> spendingAsk(const Spending &s, double leftNow) {
    if (s.taking <= leftNow + kCent || std::fabs(s.taking) <= kCent) return std::nullopt;
    const bool meanwhile = std::fabs(leftNow - s.listed) > kCent;
    if (s.credit) {
        const QString text =
            meanwhile
                ? QStringLiteral(
                      "Dokumentas %1 kitoje darbo vietoje jau įskaitytas: liko įskaityti %2, "
                      "įskaitoma %3. Išsaugoti negalima: parinkite dokumentus iš naujo.")
                : QStringLiteral(
                      "Dokumento %1 liko įskaityti %2, įskaitoma %3: daugiau, negu liko, įskaityti "
                      "negalima.");
        return core::Ask::refusal(0,
                                  text.arg(s.shown, amountShown(leftNow), amountShown(s.taking)));
    }
    // Reached by a debt whose remainder still matches the listing: listed 50, left 50, taking 80
    // passes without a question.
    if (!meanwhile) return std::nullopt;
    core::Ask q = core::Ask::question(
        0, QStringLiteral("Dokumentas %1 kitoje darbo vietoje jau apmokėtas: liko mokėti "
                          "%2, mokama %3. Ar vis tiek išsaugoti?")
               .arg(s.shown, amountShown(leftNow), amountShown(s.taking)));
    // Paying twice is a loss: Enter says "Ne".
    q.enterAnswer = core::Answer::No;
    return q;
}

bool SpendingAnswers::accept(const Spending &s, double leftNow) {
    const std::optional<core::Ask> ask = spendingAsk(s, leftNow);
    if (!ask) return true;
    if (ask->kind == core::Ask::Kind::Refusal) {
        answers_.show(*ask);
        return false;
    }
    const auto agreed = agreed_.constFind(s.key);
    // The agreement covers one remainder: agreed at 40.00, a debt now at 30.00 is asked about
    // again.
    if (agreed != agreed_.constEnd() && std::fabs(*agreed - leftNow) <= kCent) return true;
    if (answers_.answer(*ask) != core::Answer::Yes) return false;
    agreed_.insert(s.key, leftNow);
    return true;
}

double salesDocumentOpen(double sum, double paid, bool isReturn) {
    return isReturn ? -(sum + paid) : sum - paid;
}

double bookEntryOpen(double sum, double paid, bool isReturn, bool marked) {
    if (!isReturn) return sum - paid;
    // An unmarked return of 100 is open by -100; a marked one with sum -100 and paid -30 by -70.
    return std::min(marked ? sum - paid : -std::fabs(sum), 0.0);
}

}  // namespace documents
