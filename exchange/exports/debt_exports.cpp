/*
 * Finds what buyers still owe on confirmed invoices and passes it on in two ways: as a CSV file
 * with a record per invoice, and as calls to a CRM sink with one sum per client. Both start from
 * unpaidInvoices and leave out terms of type G and debts within a cent. The file export collects
 * all the debts before it writes, so a cancelled run writes no file. The CRM export clears the
 * debt field first and then sends each sum as its row is read.
 */
#include "exchange/exports/debt_exports.h"

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "exchange/exports/crm_debt_sink.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace exchange {

namespace {

QString debtText(double v) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 2);
}

// The confirmed invoices not yet paid, not advance ones, found through the
// index on the paid and confirmed marks: a blank mark's key is ''.
QString unpaidInvoices(const db::SqlTable &p) {
    return QStringLiteral("%1 = '' AND %2 IS NULL AND %3 AND %4 IS NULL")
        .arg(p.key(QStringLiteral("APoz")), p.field(QStringLiteral("APoz")),
             p.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("'T'")),
             p.field(QStringLiteral("Avans")));
}

// With a left join an invoice whose client or currency is not found stays in the result, with
// nulls in those columns.
QString debtJoin(const db::SqlTable &t, const char *key, const QString &value) {
    return QStringLiteral(" LEFT JOIN %1 ON %2").arg(t.from(), t.where(QLatin1String(key), QStringLiteral("="), value));
}

// Amounts are doubles, so an invoice paid in parts may leave a tiny remainder instead of exactly
// 0. The limit lies just under 0.01, so a debt of one whole cent still counts, and so does an
// overpayment of that size.
bool withinCent(double v) { return std::abs(v) <= 0.009; }

}  // namespace

QList<DaiselaDebt> SelectDaiselaDebts(const QString &dataFolder, core::WorkProgress *progress, bool *cancelled) {
    // The flag is reset first so that an earlier true does not survive. After a cancel the
    // returned list holds only the rows read so far, so the caller must look at the flag before
    // using it.
    if (cancelled) *cancelled = false;
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    const db::SqlTable v(dataFolder, QStringLiteral("valiuta.db"), QStringLiteral("v"));
    // The loop reads these columns by position, for example 7 and 8 for the two sums and 9 and 10
    // for the payment term. A new column belongs at the end.
    const QStringList columns{p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("DokumentoNr")),
                              p.field(QStringLiteral("FaktD")),  p.field(QStringLiteral("TpKodas")),
                              c.field(QStringLiteral("Ikodas")), c.field(QStringLiteral("TPav")),
                              c.field(QStringLiteral("Poztp")),  p.field(QStringLiteral("Suma")),
                              p.field(QStringLiteral("ASuma")),  m.field(QStringLiteral("Tipas")),
                              m.field(QStringLiteral("Dienos")), v.field(QStringLiteral("Zenklas"))};
    q.prepare(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM ") + p.from() + QStringLiteral(" LEFT JOIN ") +
              core::PaymentTermJoin(dataFolder, m.alias(), p.field(QStringLiteral("MTerm"))) +
              debtJoin(c, "Tpkodas", p.field(QStringLiteral("TpKodas"))) +
              debtJoin(v, "Kodas", p.field(QStringLiteral("VKodas"))) + QStringLiteral(" WHERE ") +
              unpaidInvoices(p) + QStringLiteral(" ORDER BY ") + p.key(QStringLiteral("FaktNr")));
    q.exec();
    QList<DaiselaDebt> out;
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        if (steps.stepAndCancelled(++n)) {
            if (cancelled) *cancelled = true;
            break;
        }
        // A null sum reads as 0, so an invoice of 250 with nothing paid owes 250, and with 100
        // paid it owes 150.
        const double debt = q.value(7).toDouble() - q.value(8).toDouble();
        // An invoice without a payment term has an empty type here and is therefore kept. The test
        // on Poztp belongs to this export alone; ExportCrmDebts has none.
        if (q.value(9).toString() == QLatin1String("G") || withinCent(debt) || q.value(6).toLongLong() == 10) continue;
        DaiselaDebt d;
        d.FaktNr = int(q.value(0).toLongLong());
        d.DokumentoNr = q.value(1).toString();
        const QString companyCode = q.value(4).toString().trimmed();
        // A buyer without a company code is named by its number: a blank Ikodas with TpKodas 512
        // gives "512".
        d.BuyerCode = companyCode.isEmpty() ? QString::number(q.value(3).toLongLong()) : companyCode;
        d.TPav = q.value(5).toString();
        d.Debt = debt;
        d.Zenklas = q.value(11).toString();
        const int days = int(q.value(10).toLongLong());
        const QDate date = QDate::fromString(q.value(2).toString(), QStringLiteral("yyyy.MM.dd"));
        // The due date is the invoice date plus the term's days, so 20 November and 15 days give 5
        // December. Without days, or with a date that cannot be read, it stays empty.
        if (days > 0 && date.isValid()) d.DueDate = date.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
        out << d;
    }
    return out;
}

QByteArray DaiselaBytes(const QList<DaiselaDebt> &debts, const QString &ownCode) {
    delimited::Writer out;
    // The order of the values is the file's format. No title record is written, so an empty list
    // gives a file without records.
    for (const DaiselaDebt &d : debts)
        out.record({ownCode, d.BuyerCode, d.TPav, d.DokumentoNr, debtText(d.Debt), d.Zenklas, d.DueDate,
                    QString::number(d.FaktNr), QStringLiteral("0")});
    return out.bytes();
}

DaiselaExportResult ExportDaiselaDebts(const QString &dataFolder, const QString &folder, const QString &ownCode,
                                       const QDate &today, core::WorkProgress *progress) {
    DaiselaExportResult r;
    // The folder is settled before the debts are selected, so a wrong one is reported without the
    // wait.
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        r.status = DaiselaExportResult::Status::BadFolder;
        r.message = QStringLiteral("Klaidingas failų katalogas");
        return r;
    }
    // The path is filled in before anything is written and stays in the result after a cancel or a
    // failure; only the status tells whether the file was written. Two runs with the same day and
    // folder use the same name.
    r.file = QDir(target).filePath(QStringLiteral("XATS") + today.toString(QStringLiteral("yyyyMMdd")) +
                                   QStringLiteral(".csv"));
    bool cancelled = false;
    const QList<DaiselaDebt> debts = SelectDaiselaDebts(dataFolder, progress, &cancelled);
    if (cancelled) {
        // Part of the debts would read as all of them: nothing is written.
        r.status = DaiselaExportResult::Status::Cancelled;
        return r;
    }
    QString error;
    if (!output::writeFile(r.file, DaiselaBytes(debts, ownCode), &error)) {
        r.message = error;
        return r;
    }
    r.status = DaiselaExportResult::Status::Written;
    r.lines = int(debts.size());
    return r;
}

CrmDebtRunResult ExportCrmDebts(const QString &dataFolder, CrmDebtSink &sink, const CrmLogin &login,
                                const CrmSettings &settings, core::WorkProgress *progress) {
    CrmDebtRunResult r;
    if (login.user.trimmed().isEmpty()) {
        r.error = QStringLiteral("Nenurodytas vartotojas");
        return r;
    }
    // Clearing has to come before the updates: a buyer who has paid in the meantime gets no call
    // below, and the old debt would otherwise stay in its account.
    const CrmAnswer cleared = sink.NullAccountCustomFieldValues(login, settings.debtField);
    // Only an unreachable service ends the run. Any other answer, even one reporting an error,
    // just goes into the log.
    if (!cleared.reached) {
        r.error = cleared.text;
        return r;
    }
    r.log << cleared.text;

    // Per buyer the debts of its invoices (not those of a "G" term, nor one
    // within a cent), with the client's company code when it is a client.
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));
    // The nulls are replaced because one null operand would make the whole difference null: 80
    // with no paid sum must give 80.
    const QString debt = QStringLiteral("(ifnull(%1, 0) - ifnull(%2, 0))")
                             .arg(p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")));
    q.prepare(
        QStringLiteral(
            "SELECT %1, SUM(CASE WHEN abs(%2) > 0.009 THEN %2 ELSE 0 END), MAX(%3), MAX(%4) FROM %5")
            .arg(p.field(QStringLiteral("TpKodas")), debt, c.field(QStringLiteral("Tpkodas")),
                 c.field(QStringLiteral("Ikodas")), p.from()) +
        QStringLiteral(" LEFT JOIN ") +
        core::PaymentTermJoin(dataFolder, m.alias(), p.field(QStringLiteral("MTerm"))) +
        debtJoin(c, "Tpkodas", p.field(QStringLiteral("TpKodas"))) + QStringLiteral(" WHERE ") +
        unpaidInvoices(p) +
        QStringLiteral(" AND (%1 IS NULL OR %1 <> 'G') GROUP BY %2 ORDER BY %2")
            .arg(m.field(QStringLiteral("Tipas")), p.field(QStringLiteral("TpKodas"))));
    // The CASE drops remainders within a cent per invoice, before summing: 50, 0.005 and -20 give
    // 30. The highest c.Tpkodas of the group serves only to show whether a client record was
    // found.
    q.exec();
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        if (steps.stepAndCancelled(++n)) break;
        const double sum = q.value(1).toDouble();
        // The total is tested again because invoices can cancel out, such as 40 and -40. A null in
        // column 2 means that the buyer has no client record.
        if (withinCent(sum) || q.value(2).isNull()) continue;
        const QString client = QString::number(q.value(0).toLongLong());
        const QString companyCode = q.value(3).toString().trimmed();
        if (companyCode.isEmpty()) {
            r.log << QStringLiteral("Nenurodytas įmonės kodas:  ") + client;
            // The update finds its account by the company code, so without one the client is noted
            // in the log and the run goes on.
            continue;
        }
        const CrmAnswer a = sink.UpdateAccountCustomField(login, settings.keyField, companyCode, settings.debtField, debtText(sum));
        if (!a.reached) {
            r.error = a.text;
            // Updates already made stay counted and logged, while finished is left unset.
            return r;
        }
        // Counts the calls that reached the service, whatever their answer text says.
        ++r.updates;
        r.log << a.text + QStringLiteral("  ") + companyCode;
    }
    r.finished = true;
    return r;
}

}  // namespace exchange
