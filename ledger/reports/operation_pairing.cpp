/*
 * Turns the entry lines of one operation into records of an account and its corresponding account,
 * under two separate rule sets: one for the account history, one for the quarterly and
 * corresponding-accounts tables. Each tests its cases in a fixed order and returns at the first
 * that fits, so moving a case changes the results of those after it. A full pair gives two
 * mirrored records, one from each account's view, with the amounts on opposite sides. Line order
 * matters, because some cases match lines by position or use the first line of a side.
 */
#include "ledger/reports/operation_pairing.h"

#include <algorithm>

namespace ledger {

// ---------------------------------------------------------------- account history

namespace {

// A pair named by a line's text. These reach the result only when both sides have several lines
// and the type is neither 3 nor 12.
struct TextPair {
    std::optional<int> department;
    QString debit, credit;
    double amount = 0;
};

}  // namespace

std::vector<Correspondence> pairHistoryOperation(int dtip, int headerRpoz, const std::vector<HistoryLine> &lines,
                                                 const HistoryPairing &options) {
    std::vector<const HistoryLine *> debit, credit;
    std::vector<TextPair> pairs;
    for (const HistoryLine &l : lines) {
        if (l.side == 1) {
            debit.push_back(&l);
            // The debit line is entered on the credit side too, so an operation of debit lines
            // alone still passes the empty-side check below.
            if (dtip == 9 && options.singleDepartment) credit.push_back(&l);
        } else {
            credit.push_back(&l);
        }
        if (dtip == 0 || dtip == 1 || dtip == 7 || l.text.isEmpty() || (l.side == 1 && dtip == 9)) continue;
        TextPair p;
        p.department = l.department;
        p.amount = l.amount;
        // For types 4, 5, 6 and 8 the line's own side decides which account is the debit. For the
        // rest the text is the debit, whatever the side: a debit line with account 271 and text
        // 443 gives debit 271, credit 443 under type 4, but debit 443, credit 271 under type 2.
        const bool lineIsDebit = dtip == 4 || dtip == 5 || dtip == 6 || dtip == 8 ? l.side == 1 : false;
        p.debit = lineIsDebit ? l.account : l.text;
        p.credit = lineIsDebit ? l.text : l.account;
        const bool allEmpty = std::all_of(pairs.begin(), pairs.end(), [](const TextPair &t) { return !t.department; });
        // While no pair has a department, lines without one collapse into a single pair: amounts
        // 10, 20 and 30 leave one pair with 30. Once a pair has a department, later lines are
        // appended.
        if (options.companyVariant == 1 && !pairs.empty() && !l.department && allEmpty) {
            // Variant 1: the line replaces the last pair's accounts and amount.
            pairs.back().debit = p.debit;
            pairs.back().credit = p.credit;
            pairs.back().amount = p.amount;
        } else {
            pairs.push_back(p);
        }
    }
    // The department comes from the first credit line with the pair's credit account, even when
    // that line has none; without such a line the pair keeps its own.
    if (options.budgetInstitution && (dtip == 2 || dtip == 4) && headerRpoz == 1)
        for (TextPair &p : pairs) {
            const auto c = std::find_if(credit.begin(), credit.end(),
                                        [&](const HistoryLine *l) { return l->account == p.credit; });
            if (c != credit.end()) p.department = (*c)->department;
        }
    if ((dtip == 9 || dtip == 6) && (options.singleDepartment || options.companyVariant == 1) && debit.size() > 1) {
        // Copied before the list is cleared. Each debit line then gets its own amount against the
        // first pair's credit account and department; with no pairs at all, that account is empty.
        const TextPair first = pairs.empty() ? TextPair{} : pairs.front();
        pairs.clear();
        for (const HistoryLine *d : debit) pairs.push_back({first.department, d->account, first.credit, d->amount});
    }

    std::vector<Correspondence> out;
    const auto both = [&out](const QString &d, const QString &c, double amount, std::optional<int> dDep,
                             std::optional<int> cDep) {
        out.push_back({d, c, amount, 0, dDep});
        out.push_back({c, d, 0, amount, cDep});
    };
    const auto alone = [&out](const HistoryLine *l) {
        out.push_back({l->account, QString(), l->side == 1 ? l->amount : 0, l->side == 1 ? 0 : l->amount,
                       l->department});
    };
    const size_t n = debit.size(), m = credit.size();
    // With one side empty nothing is returned, not even records without a correspondent.
    if (n == 0 || m == 0) return out;
    if ((dtip == 3 || dtip == 12) && n > 1 && m > 1) {
        // Equal counts are matched by position, and each record keeps its own line's amount, so
        // the two halves may differ. The texts play no part here.
        if (n == m) {
            for (size_t i = 0; i < n; ++i) {
                out.push_back({debit[i]->account, credit[i]->account, debit[i]->amount, 0, debit[i]->department});
                out.push_back({credit[i]->account, debit[i]->account, 0, credit[i]->amount, credit[i]->department});
            }
        } else {
            for (const HistoryLine *l : debit) alone(l);
            for (const HistoryLine *l : credit) alone(l);
        }
        return out;
    }
    if (n > 1 && m > 1) {
        if (pairs.empty()) {
            for (const HistoryLine *l : debit) alone(l);
            for (const HistoryLine *l : credit) alone(l);
        } else {
            for (const TextPair &p : pairs) both(p.debit, p.credit, p.amount, p.department, p.department);
        }
        return out;
    }
    // The amounts come from the credit lines: a debit of 100 against credits of 60 and 40 gives
    // pairs of 60 and 40. One line against one also ends here.
    if (n == 1) {
        for (const HistoryLine *c : credit)
            both(debit.front()->account, c->account, c->amount, debit.front()->department, c->department);
        return out;
    }
    // Only several debits against a single credit are left, so the amounts come from the debit
    // lines.
    for (const HistoryLine *d : debit)
        both(d->account, credit.front()->account, d->amount, d->department, credit.front()->department);
    return out;
}

// ---------------------------------------------------------------- quarters and corresponding accounts

std::vector<SchemePair> pairSchemeOperation(PairingTable table, int dtip, int headerRpoz,
                                            const std::vector<SchemeLine> &debit,
                                            const std::vector<SchemeLine> &credit, const QString &rangeFrom,
                                            int textLength) {
    std::vector<SchemePair> out;
    const bool corr = table == PairingTable::Correspondents;
    const size_t n = debit.size(), m = credit.size();
    // A position the other side does not have is empty.
    static const SchemeLine none;
    // Returns a reference, which is why the empty line is static and outlives the call.
    const auto at = [](const std::vector<SchemeLine> &side, size_t i) -> const SchemeLine & {
        return i < side.size() ? side[i] : none;
    };
    // Trimmed before it is cut, so leading spaces do not use up the length: " 27112" with length 4
    // gives "2711".
    const auto text = [textLength](const SchemeLine &l) { return l.text.trimmed().left(textLength); };
    // (account, corresponding account, department, corresponding department, project-and-object line, debit, credit)
    const auto put = [&](const QString &a, const QString &k, const SchemeLine &dep, const SchemeLine &corrDep,
                         const SchemeLine &dims, double d, double c) {
        if (a.isEmpty()) return;  // a text that names no account
        out.push_back({a, k, d, c, dep.department, corr ? corrDep.department : 0, dims.project, dims.object, dims.date});
    };
    const auto hasText = [](const std::vector<SchemeLine> &side) {
        return std::any_of(side.begin(), side.end(), [](const SchemeLine &l) { return !l.text.trimmed().isEmpty(); });
    };
    // Tested before the empty-side and single-line cases. Only a side whose first account equals
    // rangeFrom exactly is written, without mirrored records; with three debits and two credits,
    // the third debit gets an empty correspondent.
    if ((dtip == 8 || dtip == 6) && n > 1 && m > 1 &&
        (rangeFrom == debit.front().account || rangeFrom == credit.front().account)) {
        if (rangeFrom == debit.front().account)
            for (size_t i = 0; i < n; ++i)
                put(debit[i].account, at(credit, i).account, debit[i], at(credit, i), debit[i], debit[i].amount, 0);
        if (rangeFrom == credit.front().account)
            for (size_t j = 0; j < m; ++j)
                put(credit[j].account, at(debit, j).account, credit[j], at(debit, j), credit[j], 0, credit[j].amount);
        return out;
    }
    if (n == 0 || m == 0) return out;
    // The amounts are those of the credit lines; the debit line's own amount is not read.
    if (n == 1) {
        const SchemeLine &d = debit.front();
        for (const SchemeLine &c : credit) {
            put(d.account, c.account, d, c, d, c.amount, 0);
            put(c.account, d.account, c, d, c, 0, c.amount);
        }
        return out;
    }
    if (m == 1) {
        const SchemeLine &c = credit.front();
        for (const SchemeLine &d : debit) {
            put(c.account, d.account, c, d, c, 0, d.amount);
            put(d.account, c.account, d, c, d, d.amount, 0);
        }
        return out;
    }
    // One line with a text sends the whole side through this case. A line without a text then
    // gives a single record with an empty correspondent, since put drops the mirror that has no
    // account.
    if (hasText(debit)) {
        // For a payment, the account named by the text takes its department from the credit line
        // at the same position, or 0 past the end of that side.
        const bool payment = corr && dtip == 5 && headerRpoz == 1;
        for (size_t i = 0; i < n; ++i) {
            const SchemeLine &d = debit[i];
            const SchemeLine &c = at(credit, i);
            if (!corr) {
                put(d.account, text(d), d, d, d, d.amount, 0);
                // Only the department is replaced, by that of the credit line at the same
                // position; project, object and date still come from the debit line.
                SchemeLine mirror = d;
                mirror.department = c.department;
                put(text(d), d.account, mirror, d, d, 0, d.amount);
            } else {
                put(d.account, text(d), d, payment ? c : d, d, d.amount, 0);
                put(text(d), d.account, payment ? c : d, d, d, 0, d.amount);
            }
        }
        return out;
    }
    if (hasText(credit)) {
        for (size_t j = 0; j < m; ++j) {
            const SchemeLine &c = credit[j];
            // The account named by a credit line's text stands on the debit side, so it takes its
            // department from the debit line at this position.
            const SchemeLine &d = at(debit, j);
            put(c.account, text(c), c, d, c, 0, c.amount);
            if (!corr) {
                SchemeLine mirror = c;
                mirror.department = d.department;
                put(text(c), c.account, mirror, c, c, c.amount, 0);
            } else {
                put(text(c), c.account, d, c, c, c.amount, 0);
            }
        }
        return out;
    }
    if (n == m) {
        for (size_t i = 0; i < n; ++i) {
            put(debit[i].account, credit[i].account, debit[i], credit[i], debit[i], debit[i].amount, 0);
            put(credit[i].account, debit[i].account, credit[i], debit[i], credit[i], 0, credit[i].amount);
        }
        return out;
    }
    // Unequal counts and no texts: nothing tells which lines belong together, so each is written
    // alone. The line at the same position still supplies the corresponding department where the
    // table keeps one.
    for (size_t i = 0; i < n; ++i) put(debit[i].account, QString(), debit[i], at(credit, i), debit[i], debit[i].amount, 0);
    for (size_t j = 0; j < m; ++j) put(credit[j].account, QString(), credit[j], at(debit, j), credit[j], 0, credit[j].amount);
    return out;
}

}  // namespace ledger
