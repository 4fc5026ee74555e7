/*
 * Turns a ';'-separated estimate text into ledger operations, one debit and credit pair per
 * accepted line, replacing the operations an earlier estimate left. The work runs in two passes:
 * every line is first checked against the dictionaries with nothing written, then the survivors
 * are written in one transaction. Each line carries its own refusal text, which the later steps
 * test before using it and which the report is built from at the end. Inside the transaction the
 * order matters: duplicates are judged first, then the old operations removed, then new numbers
 * taken and lines posted.
 */
#include "exchange/imports/estimate_text.h"

#include "core/ledger/ledger_posting.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace exchange {

namespace {

QString estName(const char *name) { return QString::fromLatin1(name); }

constexpr int kEstimateOperationType = 1;

// The codes of the dictionaries are short integers.
std::optional<int> estimateCode(const QString &text) {
    // The rule bounds the value from above and the second test from below, so "40000" gives no
    // code instead of being cut to fit a short integer.
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::whole().upTo(std::numeric_limits<qint16>::max()), &v) ||
        v < std::numeric_limits<qint16>::min())
        return std::nullopt;
    return int(v);
}

// One line of the file once checked.
struct EstimateLine {
    int line = 0;  // from 1
    QString refusal;
    bool skipped = false;  // amount below the threshold: no message
    double amount = 0;     // already in units
    QString credit, department, project, object, objectName, comment;
};

// Whether a code is in a dictionary, each code looked up once.
class EstimateCodeLookup {
public:
    EstimateCodeLookup(const QString &folder, const char *table) : table_(folder, estName(table)) {
        table_.open(db::OpenMode::ReadOnly);
    }
    // The answer is remembered under the key's text, misses included, so a code repeated through
    // the file costs one search. An entry is not refreshed, which suits a check that runs before
    // anything is written.
    bool has(const QVariant &key) {
        const QString k = key.toString();
        if (auto it = known_.constFind(k); it != known_.constEnd()) return *it;
        const bool found = table_.findKey({key});
        known_.insert(k, found);
        return found;
    }

private:
    db::Table table_;
    QHash<QString, bool> known_;
};

// The projects in code order: the first whose name holds the text (same
// letter case) gives its code.
class EstimateProjects {
public:
    explicit EstimateProjects(const QString &folder) {
        db::Table t(folder, estName(ddf::projekt::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next())
            projects_.push_back({t.field(estName(ddf::projekt::Kodas)).asString(),
                                 t.field(estName(ddf::projekt::Pavadinimas)).asString()});
    }
    // Matches by substring, so an empty text would fit the first project; the caller asks only
    // with a non-empty one. When several names hold the text, the lowest code wins because the
    // list keeps table order.
    std::optional<QString> find(const QString &text) const {
        for (const auto &[code, name] : projects_)
            if (name.contains(text, Qt::CaseSensitive)) return code;
        return std::nullopt;
    }

private:
    std::vector<std::pair<QString, QString>> projects_;
};

// Field 10: everything after the ninth ';'.
QString estimateAmountField(const QString &line) {
    // Starting at -1 makes the first search begin at position 0. Any further ';' stays in the
    // result: after nine separators, "12;5" comes back whole and is then judged as one amount.
    int at = -1;
    for (int i = 0; i < 9; ++i) {
        at = line.indexOf(QLatin1Char(';'), at + 1);
        if (at < 0) return QString();
    }
    return line.mid(at + 1);
}

// A file mostly refused stops the check (the importers' one rule): *stop
// its message.
std::vector<EstimateLine> checkEstimateLines(const QString &folder, const QStringList &lines,
                                     const EstimateImportOptions &o, QString *stop) {
    EstimateCodeLookup departments(folder, ddf::Padal::table_);
    EstimateCodeLookup accounts(folder, ddf::SASK::table_);
    const EstimateProjects projects(folder);
    // One line of the file checked against the dictionaries.
    const auto check = [&](int i) {
        const QString &text = lines.at(i);
        const QStringList f = splitFields(text, QLatin1Char(';'));
        EstimateLine l;
        l.line = i + 1;
        if (text.count(u';') < 9) {
            // Cut short: no amount field.
            l.refusal = core::FileLineShortRefusal(l.line, int(text.count(u';')) + 1, 10);
            return l;
        }
        const QString amountText = estimateAmountField(text).trimmed();
        const std::optional<double> amount = readEstimateAmount(amountText, o.decimalSeparator);
        if (!amount) {
            l.refusal = core::FileNumberRefusal(l.line, QStringLiteral("10"), amountText);
            return l;
        }
        // An empty amount reads as zero and so ends here too. The test comes before the dictionary
        // checks, so a line of 0.008 with an unknown account is passed over without a refusal.
        if (std::fabs(*amount) < 0.009) {
            l.skipped = true;
            return l;
        }
        // The file gives thousands; the result is in units rounded to two decimals: 1.234567
        // becomes 123456.7, rounds to 123457 and is stored as 1234.57. The sign is kept.
        l.amount = std::round(*amount * 1000 * 100) / 100;
        // Dots are removed from the file's part only, not from the prefix: prefix "6" with "12.3"
        // gives "6123".
        l.credit = o.accountPrefix.trimmed() + fieldAt(f, 6).trimmed().remove(QLatin1Char('.'));
        l.department = fieldAt(f, 7).trimmed();
        // Left untrimmed, unlike its neighbours: spaces around the text take part in the search of
        // project names.
        const QString projectText = fieldAt(f, 2);
        l.object = fieldAt(f, 1).trimmed();
        l.objectName = fieldAt(f, 8).trimmed();
        // The number read serves only the dictionary look-up; the text as written goes into the
        // comment and the ledger lines. From here on each check runs only while no refusal is set,
        // so a line reports its first fault alone.
        if (!l.department.isEmpty()) {
            const std::optional<int> code = estimateCode(l.department);
            if (!code || !departments.has(*code)) l.refusal = QStringLiteral("Klaidingas padalinys: ") + l.department;
        }
        if (l.refusal.isEmpty() && !projectText.isEmpty()) {
            if (const std::optional<QString> code = projects.find(projectText)) l.project = *code;
            else l.refusal = QStringLiteral("Klaidingas projektas: ") + projectText;
        }
        // Only the form of the code is checked, not its presence in the dictionary, because the
        // writing adds an object that is not there yet.
        if (l.refusal.isEmpty() && !l.object.isEmpty() && !estimateCode(l.object))
            l.refusal = QStringLiteral("Klaidingas objektas: ") + l.object;
        if (l.refusal.isEmpty() && !accounts.has(l.credit)) l.refusal = QStringLiteral("Klaidinga sąskaita: ") + l.credit;
        // This text is also the key by which duplicates are found. The account and amount are not
        // in it, so two lines sharing department, project and object collide even when those
        // differ.
        l.comment = o.date + QStringLiteral(" - ") + l.department + QStringLiteral(" - ") + l.project +
                    QStringLiteral(" - ") + l.object;
        return l;
    };
    std::vector<EstimateLine> out;
    // An empty line ends the file (blank lines before the first are passed over).
    const LineRange range = linesToFirstEmpty(lines);
    ImportReport::StopRule rule;
    for (int i = range.first; i < range.end; ++i) {
        // Stopped before another line is read: a refusal on the last line stops nothing.
        if (rule.stopped()) {
            *stop = rule.stopText();
            return {};
        }
        out.push_back(check(i));
        if (!out.back().refusal.isEmpty()) rule.refuse(out.back().line);
    }
    return out;
}

// The type-1 operations of the earlier estimate: reference exactly "*SAMATA*".
QSet<int> earlierEstimateOperations(const QString &folder) {
    QSet<int> out;
    db::Table t(folder, estName(ddf::Buh1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({kEstimateOperationType}, {kEstimateOperationType});
    for (t.first(); !t.eof(); t.next())
        if (t.field(estName(ddf::Buh1::Dokumentas)).asString() == QLatin1String(kEstimateReference))
            out.insert(int(t.field(estName(ddf::Buh1::Dnum)).asInteger()));
    return out;
}

// The report in the order of the file's lines; the tables announced after a commit.
EstimateImportResult &finishEstimate(EstimateImportResult &out, const std::vector<EstimateLine> &lines) {
    // After a failed transaction the count is back at zero, so no table is announced and no line
    // is listed as imported, while refusals are still reported.
    if (out.written > 0) {
        for (const char *t : {ddf::Buh1::table_, ddf::buh2::table_, ddf::dkapm::table_, ddf::bh1::table_,
                              ddf::bh2::table_, ddf::objekt::table_})
            core::noteTableWritten(estName(t));
    }
    for (const EstimateLine &l : lines) {
        if (!l.refusal.isEmpty()) out.report.refused(l.line, l.refusal);
        else if (!l.skipped && out.written > 0) out.report.imported(l.line, l.comment);
    }
    return out;
}

}  // namespace

std::optional<double> readEstimateAmount(const QString &text, QChar decimalSeparator) {
    // In thousands: the amount written (× 1000) stays within what a field keeps.
    double v = 0;
    if (!core::ReadFileField(text,
                             core::FileNumberRule::separator(decimalSeparator).commaFallBack(2).zeroWhenEmpty().upTo(
                                 core::kLargestFileNumber / 1000),
                             &v))
        return std::nullopt;
    return v;
}

EstimateImportResult ImportEstimateText(const QString &dataFolder, const QString &path,
                                        const EstimateImportOptions &options) {
    EstimateImportResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        out.fileErrorCode = file.errorCode;
        out.fileError = file.error;
        return out;
    }
    // The date goes into every comment and operation, so a bad one stops the import before any
    // line is checked.
    if (!readDate(options.date)) {
        out.fileError = QStringLiteral("Klaidinga data: ") + options.date;
        return out;
    }
    // The debit account must be in the chart, or every line would post on nothing.
    {
        db::Table chart(dataFolder, estName(ddf::SASK::table_));
        chart.open(db::OpenMode::ReadOnly);
        if (!chart.findKey({estName(kEstimateDebitAccount)})) {
            out.fileError = QStringLiteral("Klaidinga sąskaita: ") + estName(kEstimateDebitAccount);
            return out;
        }
    }
    std::vector<EstimateLine> lines = checkEstimateLines(dataFolder, file.lines, options, &out.fileError);
    if (!out.fileError.isEmpty()) return out;
    bool anyToWrite = false;
    for (const EstimateLine &l : lines) anyToWrite = anyToWrite || (l.refusal.isEmpty() && !l.skipped);

    if (anyToWrite) {
        try {
            db::Transaction tx;
            // Gathered before anything is removed, since the duplicate check below must tell these
            // operations from those that stay.
            const QSet<int> replaced = earlierEstimateOperations(dataFolder);
            // A comment is taken when an operation the import does not replace has it,
            // or an earlier line of this file.
            db::Table byComment(dataFolder, estName(ddf::Buh1::table_));
            byComment.open(db::OpenMode::ReadOnly);
            byComment.setIndex(estName(ddf::Buh1::Koment));
            QSet<QString> written;
            // The replaced operations are still in the table at this point, so they are told apart
            // by type and number: with 7 among them, type 1 number 7 does not block a comment, but
            // type 2 number 7 does.
            auto taken = [&](const QString &comment) {
                if (written.contains(comment)) return true;
                byComment.setRange({comment}, {comment});
                for (byComment.first(); !byComment.eof(); byComment.next()) {
                    const int type = int(byComment.field(estName(ddf::Buh1::Dtip)).asInteger());
                    const int number = int(byComment.field(estName(ddf::Buh1::Dnum)).asInteger());
                    if (type != kEstimateOperationType || !replaced.contains(number)) return true;
                }
                return false;
            };
            for (EstimateLine &l : lines) {
                if (!l.refusal.isEmpty() || l.skipped) continue;
                if (taken(l.comment)) l.refusal = QStringLiteral("Operacija jau yra: ") + l.comment;
                else written.insert(l.comment);
            }
            // Every line refused at this last check: the transaction ends unwritten.
            if (written.isEmpty()) return finishEstimate(out, lines);

            // Removal starts only once at least one line is sure to be written; a file with
            // nothing to post leaves the earlier estimate in place.
            core::LedgerPosting posting(dataFolder);
            for (int number : replaced)
                if (posting.RemoveOperation(kEstimateOperationType, number)) ++out.removed;
            const documents::NumberSeries series{dataFolder, estName(ddf::Buh1::table_), QString(), {kEstimateOperationType},
                                                 estName(ddf::Buh1::Dnum)};
            // Asked after the removals, so the replaced operations no longer count. From here the
            // number is raised in memory, once per posted line.
            int number = int(documents::lastNumber(series));
            db::Table objects(dataFolder, estName(ddf::objekt::table_));
            objects.open();
            for (const EstimateLine &l : lines) {
                if (!l.refusal.isEmpty() || l.skipped) continue;
                // The code is present because the check refused lines where it could not be read.
                // An object added for one line is found by the next, so the first line's name
                // stays, and a stored object keeps its own.
                if (!l.object.isEmpty() && !objects.findKey({*estimateCode(l.object)})) {
                    objects.insert();
                    objects.field(estName(ddf::objekt::Kodas)).setValue(*estimateCode(l.object));
                    objects.field(estName(ddf::objekt::Pavadinimas)).setValue(l.objectName);
                    objects.post();
                }
                core::OperationHeader h;
                h.Dtip = kEstimateOperationType;
                h.Dnum = ++number;
                h.Odata = h.Rdata = options.date;
                h.Koment = l.comment;
                h.Dokumentas = estName(kEstimateReference);
                const core::OperationLine debit{estName(kEstimateDebitAccount), QString(), l.department, 1, l.amount,
                                                l.project, l.object, options.date};
                // The credit side copies the debit and changes only account and side, so both
                // carry the same amount and the operation balances.
                core::OperationLine credit = debit;
                credit.Bsask = l.credit;
                credit.Sapoz = 2;
                posting.ReplaceOperation(h, {debit, credit}, core::HeaderFields::Posting);
                ++out.written;
            }
            if (options.beforeCommit) options.beforeCommit();
            tx.commit();
        } catch (const db::DbError &e) {
            // Nothing was committed, so both counts return to zero. Only database errors become a
            // message here; another kind of exception passes on to the caller, and the transaction
            // is left uncommitted.
            out.error = e.message();
            out.removed = out.written = 0;
        }
    }
    return finishEstimate(out, lines);
}

}  // namespace exchange
