// The pairing of an operation's entry lines into accounts and their
// corresponding accounts, as pure functions over the operation's lines: the
// account history's rules, and the scheme the quarterly turnover and the
// corresponding-accounts summary share (each with its own table). The month
// turnover pairs by rules of its own (month_turnover.h).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- account history

struct HistoryLine {
    QString account;
    int side = 1;  // 1 debit, other credit
    double amount = 0;
    std::optional<int> department;  // none when the line has no department
    QString text;
};

struct HistoryPairing {
    bool budgetInstitution = false;
    int companyVariant = 0;
    bool singleDepartment = false;  // the department range is one number
};

// One correspondence of an account: its corresponding account (empty when
// none was found), the amount on its side and the department.
struct Correspondence {
    QString account;
    QString correspondent;
    double debit = 0, credit = 0;
    std::optional<int> department;
    bool operator==(const Correspondence &) const = default;
};

// The account history's pairs of one operation (lines in reading order).
std::vector<Correspondence> pairHistoryOperation(int dtip, int headerRpoz, const std::vector<HistoryLine> &lines,
                                                 const HistoryPairing &options);

// ---------------------------------------------------------------- quarters and corresponding accounts

struct SchemeLine {
    QString account;
    QString text;  // the corresponding account a line may name
    double amount = 0;
    int department = 0, project = 0, object = 0;
    QString date;  // the line's entry date
};

// One pair row: the account, its corresponding account, the amount on the
// account's side, and the department, corresponding department, project and
// object it carries.
struct SchemePair {
    QString account, correspondent;
    double debit = 0, credit = 0;
    int department = 0, correspondentDepartment = 0, project = 0, object = 0;
    QString date;  // the date of the line the pair comes from
    bool operator==(const SchemePair &) const = default;
};

enum class PairingTable { Quarters, Correspondents };

// The scheme's pairs of one operation: the special rule of imports and
// write-offs for the account range's lower end, then the first case that
// fits. A position missing on the other side is empty. The
// corresponding-accounts table adds the corresponding department and the
// payment variant (type 5, header Rpoz 1).
std::vector<SchemePair> pairSchemeOperation(PairingTable table, int dtip, int headerRpoz,
                                            const std::vector<SchemeLine> &debit,
                                            const std::vector<SchemeLine> &credit, const QString &rangeFrom,
                                            int textLength);

}  // namespace ledger
