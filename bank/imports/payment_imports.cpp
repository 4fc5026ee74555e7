/*
 * Helpers shared by the imports that form payments from a file. Lines are handed out one at a time
 * under a progress scope, amounts are merged into ledger lines, and a forming gets its operation
 * header and its failure text here. A cancelled reader stays cancelled, and StagedReading asks for
 * that state before it replaces a table.
 */
#include "bank/imports/payment_imports.h"

#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "payments/paid_amounts.h"
#include "platform/db/db_types.h"

#include <QIODevice>

namespace bank {

ImportFileLines::ImportFileLines(QIODevice &file, core::WorkProgress *progress)
    : file_(file), scope_(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), file.size()) {}

bool ImportFileLines::next(QByteArray *bytes) {
    if (cancelled_ || file_.atEnd()) return false;
    *bytes = file_.readLine();
    ++number_;
    // The position is taken after the read, so it covers this line too. On a cancel the line is
    // dropped, though number_ already counts it.
    if (scope_.stepAndCancelled(file_.pos())) {
        cancelled_ = true;
        return false;
    }
    while (bytes->endsWith('\n') || bytes->endsWith('\r')) bytes->chop(1);
    return true;
}

void AddOperationAmount(QList<core::OperationLine> &lines, const QString &account, const QString &text, int side,
                        const QString &department, const QString &project, const QString &object, const QString &date,
                        double amount) {
    // The date is not compared: a merged line keeps the date of its first amount.
    for (core::OperationLine &o : lines)
        if (o.Bsask == account && o.Sapoz == side && o.Tekstas == text && o.Pkodas == department &&
            o.Projekt == project && o.Objekt == object) {
            o.Suma = core::RoundToDecimals(2, o.Suma + amount);
            return;
        }
    core::OperationLine o;
    o.Bsask = account;
    o.Tekstas = text;
    o.Sapoz = side;
    o.Pkodas = department;
    o.Projekt = project;
    o.Objekt = object;
    o.Suma = core::RoundToDecimals(2, amount);
    o.Rdata = date;
    lines << o;
}

core::OperationHeader FormedPaymentHeader(int operationType, int number, const QString &date, qint64 client,
                                          const QString &clientName, const QString &document) {
    core::OperationHeader oh;
    oh.Dtip = operationType;
    oh.Dnum = number;
    oh.Odata = oh.Rdata = date;
    oh.Koment = QString::number(client) + QStringLiteral("  ") + clientName;
    oh.Dokumentas = document;
    return oh;
}

QString CurrentFormingFailure(const QString &nothingWritten) {
    try {
        // Rethrown only to sort the exception by type. With no exception in flight this statement
        // would end the program through std::terminate.
        throw;
    } catch (const db::DbError &error) {
        return error.message() + QLatin1Char('\n') + nothingWritten;
    } catch (const payments::PaidDocumentMissing &missing) {
        return QStringLiteral("Klaidingas apmokamas dokumentas: ") + QString::number(missing.number) + QLatin1Char('\n') +
               nothingWritten;
    }
}

}  // namespace bank
