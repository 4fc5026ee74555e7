/*
 * Builds one SELECT over the card table and returns the rows as candidates sorted by inventory
 * number. The caller decides three parts of the statement: the state condition, the date that
 * fills the third column, and the act lines table, if any, that rules a card out. PickerDateTitle
 * and PickerDateShown choose by the same caller, so a new one has to be considered in all three
 * functions.
 */
#include "fixedassets/acts/inventory_picker.h"

#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <algorithm>

namespace fixedassets {

namespace {

QString pickerField(const char *f) { return QString::fromLatin1(f); }

}  // namespace

QList<PickerCandidate> PickerCandidates(const QString &folder, PickerCaller caller) {
    namespace AM = ddf::AMORT;
    db::Query q(folder);
    const db::SqlTable a(folder, pickerField(AM::table_), QStringLiteral("a"));
    // Service and Transfer also read the write-off date here, though PickerDateShown answers false
    // for both.
    const char *dateField = caller == PickerCaller::Sale ? AM::PardData : AM::NursData;
    const char *lines = nullptr;
    QString state;
    switch (caller) {
    case PickerCaller::WriteOff:
        state = a.where(pickerField(AM::Stovis), QStringLiteral("="), QStringLiteral("3"));
        lines = ddf::NADetalz::table_;
        break;
    case PickerCaller::Sale:
        state = a.where(pickerField(AM::Stovis), QStringLiteral("="), QStringLiteral("4"));
        lines = ddf::PADetalz::table_;
        break;
    case PickerCaller::Service:
        state = a.where(pickerField(AM::Stovis), QStringLiteral("<"), QStringLiteral("3"));
        lines = ddf::EADetalz::table_;
        break;
    // No lines table is set, so a card already on a transfer act is offered again.
    case PickerCaller::Transfer:
        state = a.where(pickerField(AM::Stovis), QStringLiteral("<"), QStringLiteral("3"));
        break;
    }
    QString exclusion;
    if (lines) {
        // Over every act of the kind, not only the one being edited.
        const db::SqlTable d(folder, pickerField(lines), QStringLiteral("d"));
        // Comparing with the outer card's InvNr ties the subquery to it: one act line with that
        // number is enough to drop the card.
        exclusion = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2)")
                        .arg(d.from(), d.where(QStringLiteral("InvNr"), QStringLiteral("="), a.field(pickerField(AM::InvNr))));
    }
    // Found through the state's index; the order is the number's, as the picker's table keeps it.
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6%7")
               .arg(a.field(pickerField(AM::InvNr)), a.field(pickerField(AM::Pavadinimas)), a.field(pickerField(dateField)),
                    a.field(pickerField(AM::EksplData)), a.from(), state, exclusion));
    QList<PickerCandidate> out;
    for (; !q.eof(); q.next())
        out << PickerCandidate{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    // Case is ignored: ab2 comes before AC1, where a plain comparison would put AC1 first.
    std::sort(out.begin(), out.end(), [](const PickerCandidate &x, const PickerCandidate &y) {
        return x.invNr.compare(y.invNr, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QString PickerDateTitle(PickerCaller caller) {
    switch (caller) {
    case PickerCaller::WriteOff: return QStringLiteral("Nuraš. data");
    case PickerCaller::Sale: return QStringLiteral("Pard. data");
    default: return QStringLiteral("Data");
    }
}

bool PickerDateShown(PickerCaller caller) { return caller == PickerCaller::WriteOff || caller == PickerCaller::Sale; }

}  // namespace fixedassets
