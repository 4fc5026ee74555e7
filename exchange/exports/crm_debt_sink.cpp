/*
 * Stands in for the CRM web service by appending calls to a log file and giving back a preset
 * answer. The two service calls only arrange their values, leaving out the password, and record
 * does the rest according to the mode. An answer set once holds until it is changed.
 */
#include "exchange/exports/crm_debt_sink.h"

#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>

namespace exchange {

namespace {

const QString kNoLibrary = QStringLiteral("vtiger_ws.dll library can not be loaded or not found. ");

}  // namespace

CrmDebtSimulator::CrmDebtSimulator(const QString &journalFolder)
    : journal_(QDir(journalFolder).filePath(QStringLiteral("CrmSimuliatorius.log"))) {}

QStringList CrmDebtSimulator::journal() const {
    QFile f(journal_);
    // A journal that does not exist yet reads as an empty list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

CrmAnswer CrmDebtSimulator::record(const QStringList &call) {
    // This return comes before the writing, so calls in NoService mode leave no line in the
    // journal. Failure mode does write one and still reports the service as reached, with the
    // preset text as its answer.
    if (mode_ == Mode::NoService)
        return {false, kNoLibrary + (failureText_.isEmpty() ? QStringLiteral("(simuliatorius: paslauga nepasiekiama)") : failureText_)};
    // A line per call, ';' between its values, UTF-8.
    delimited::Layout layout;
    layout.closingSeparator = false;
    layout.lineEnd = QStringLiteral("\n");
    layout.encoding = delimited::Encoding::Utf8;
    delimited::Writer line(layout);
    line.line(call);
    QFile f(journal_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(line.bytes());
    return {true, mode_ == Mode::Failure ? failureText_ : QStringLiteral("OK")};
}

CrmAnswer CrmDebtSimulator::NullAccountCustomFieldValues(const CrmLogin &login, const QString &debtField) {
    return record({QStringLiteral("NullAccountCustomFieldValues"), login.address, login.user, debtField});
}

CrmAnswer CrmDebtSimulator::UpdateAccountCustomField(const CrmLogin &login, const QString &keyField,
                                                     const QString &companyCode, const QString &debtField,
                                                     const QString &debt) {
    return record({QStringLiteral("UpdateAccountCustomField"), login.address, login.user, keyField, companyCode, debtField,
                   debt});
}

}  // namespace exchange
