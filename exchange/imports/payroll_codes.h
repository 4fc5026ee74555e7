// The recoding tables of the payroll imports: the payroll program's
// departments, accounts, projects, means, expense items and payment codes
// translated into the ledger's. Seven small tables kept in the payroll
// folder (the engine makes its catalog there on first use), so they follow
// that folder rather than the company.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace exchange {

// The .pdb section of the payroll imports' settings (the folder, the receipts).
inline constexpr char kPayrollSettingsSection[] = "BuhImportas";

enum class PayrollCode { Department, Debit, Credit, Project, Object, ExpenseItem, PaymentCode };

struct PayrollCodeTable {
    PayrollCode kind;
    QString file;          // "PadalKodai.db"
    QString payrollField;  // the payroll program's code, the key of the look-up
    QString ledgerField;   // the ledger's code
    bool payrollIsNumber;
    bool ledgerIsNumber;
    QString caption;       // the tab of the window
    QString payrollTitle, ledgerTitle;
    int pickKind;          // the dictionary picker of the ledger column
};

// The seven tables in the window's tab order.
const QList<PayrollCodeTable> &payrollCodeTables();
const PayrollCodeTable &payrollCodeTable(PayrollCode kind);

// A payroll folder that cannot hold the tables (none named, one of the
// company's own folders): nothing made.
class PayrollFolderError : public std::runtime_error {
public:
    explicit PayrollFolderError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Makes the tables missing in the payroll folder, each with its unique
// index on `Nr` and the case-insensitive index on the payroll code; a table
// that is there keeps its rows and gets only an index it lacks. ownFolders
// (data, work, program) are refused.
void OpenRecodingTables(const QString &payrollFolder, const QStringList &ownFolders);

// The look-ups of one run: the first row of the code in the index order
// (the lowest `Nr` of equal codes), each code looked up once.
class PayrollCodes {
public:
    explicit PayrollCodes(const QString &payrollFolder) : folder_(payrollFolder) {}
    // The ledger's code; nothing when the table has no row of that code.
    std::optional<QVariant> translate(PayrollCode kind, const QString &payrollCode);

private:
    QString folder_;
    QHash<QString, std::optional<QVariant>> cache_;
};

}  // namespace exchange
