/*
 * Defines the payment term card, its four kinds and its export list. Both type functions normalise
 * the text through the same key, but treat an unknown type differently: paymentTermKind() picks a
 * kind to show, while storedPaymentTermType() decides what is written. The description's validate
 * and stamp functions hold the card's rules, and ExportPaymentTerms() joins the columns with a
 * source that reads the table record by record.
 */
#include "refdata/payment_terms.h"

#include "core/lookups/payment_term_types.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <memory>

namespace refdata {

namespace {
QString termField(const char *name) { return QString::fromLatin1(name); }
}  // namespace

QString paymentTermCode(const QString &typed) { return typed.trimmed().toUpper(); }

namespace {
bool knownKind(const QString &type) {
    return type == u"N" || type == u"K" || type == u"G" || type == u"L";
}
}  // namespace

QChar paymentTermKind(const QString &tipas) {
    const QString t = core::PaymentTermTypes::key(tipas);
    // A type outside the four kinds is reported as N; the stored value is not touched by this.
    return knownKind(t) ? t.at(0) : u'N';
}

QVariant storedPaymentTermType(const QVariant &tipas) {
    const QString t = core::PaymentTermTypes::key(tipas.toString());
    // An unknown type goes back as it came, null included, so a save does not turn it into the N
    // that paymentTermKind() reports.
    return knownKind(t) ? QVariant(t) : tipas;
}

QString paymentTermKindCaption(QChar kind) {
    switch (kind.unicode()) {
    case 'N': return QStringLiteral("Normalus");
    case 'K': return QStringLiteral("Kasa");
    case 'L': return QStringLiteral("Labdara");
    // Of the four kinds only G gets here, but any other character would get the same caption.
    default: return QStringLiteral("Grąžinimas");
    }
}

core::DictionaryDescription paymentTermsDescription() {
    using namespace ddf::Mter;
    core::DictionaryDescription d;
    d.table = termField(table_);
    d.keyField = termField(Kodas);
    d.fields = {{termField(Kodas), 4}, {termField(Pavad), 30}, {termField(Dienos), 0, false, true},
                {termField(Tipas), 1}, {termField(Bsask), 10}};
    // Gives each field a null start value; the loop has to run before the type is set to N, or it
    // would wipe that default.
    for (const core::DictionaryField &field : d.fields) d.newValues[field.name] = QVariant();
    d.newValues[termField(Tipas)] = QStringLiteral("N");
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        // Tested trimmed because the stamp trims too: a code of blanks would end up empty.
        if (m.text(termField(Kodas)).trimmed().isEmpty()) {
            core::ShowErrorByCode(6, QStringLiteral("mokėjimo termino"));
            *focus = termField(Kodas);
            return false;
        }
        return true;
    };
    // A type the kind buttons do not hold stays until one is picked.
    d.stamp = [](core::RowValues &row) {
        // " ab1 " becomes "AB1", so codes that differ only in case or outer blanks are stored
        // alike.
        row[termField(Kodas)] = paymentTermCode(row.value(termField(Kodas)).toString());
        row[termField(Tipas)] = storedPaymentTermType(row.value(termField(Tipas)));
    };
    return d;
}

QList<core::ListExportColumn> paymentTermsExportColumns() {
    using K = core::ListExportColumn::Kind;
    return {{QStringLiteral("Kodas"), 10, K::Code},
            {QStringLiteral("Pavadinimas"), 45, K::Text},
            {QStringLiteral("Dienos"), 15, K::Text},
            {QStringLiteral("Tipas"), 15, K::Code}};
}

core::ListRowSource paymentTermsExportRows(const QString &folder) {
    // Held by the returned function, which keeps reading from the open table after this call has
    // returned.
    auto t = std::make_shared<db::Table>(folder, termField(ddf::Mter::table_));
    t->open(db::OpenMode::ReadOnly);
    t->setIndex(QString());
    t->first();
    return [t](QVariantList *row) {
        if (t->eof()) return false;
        // A term without days is exported as an empty value, so it stays distinct from a term of 0
        // days.
        const db::Field days = t->field(termField(ddf::Mter::Dienos));
        *row = {t->field(termField(ddf::Mter::Kodas)).asString(), t->field(termField(ddf::Mter::Pavad)).asString(),
                days.isNull() ? QVariant() : QVariant(days.asInteger()), t->field(termField(ddf::Mter::Tipas)).asString()};
        t->next();
        return true;
    };
}

QString ExportPaymentTerms(const QString &folder, const QString &sheetName) {
    return core::ExportListToExcel(sheetName, QStringLiteral("TERM"), paymentTermsExportColumns(),
                                   paymentTermsExportRows(folder));
}

}  // namespace refdata
