/*
 * Describes the buffer of advances offered to an invoice, moves its rows between AdvanceRow and
 * the table, and checks before a save that the advances still hold what the rows take. The
 * definition, the value list and the reader share one field order and have to change together. The
 * check works from the rows in memory and reads the stored advances from the table it is given,
 * read only.
 */
#include "documents/advance_buffer.h"

#include "documents/spending.h"
#include "documents/work_rows.h"
#include "documents/work_table.h"
#include "platform/db/table.h"

#include <QMap>

#include <cmath>

namespace documents {

db::TableDef AdvancesBufferDef() {
    using T = db::FieldType;
    auto f = [](const char *name, T type, int size = 0) { return WorkField(name, type, size); };
    db::TableDef d;
    // The order here is a contract: AdvanceValues lists its values in it and AdvanceFrom reads by
    // position from 0 (Nr) to 21 (Objekt). A field put in the middle shifts every later position
    // in both.
    d.fields = {f("Nr", T::AutoInc),         f("MokNr", T::Integer),       f("Data", T::Alpha, 10),
                f("Vkodas", T::Short),       f("Valiuta", T::Alpha, 5),    f("Vkursas", T::Number),
                f("Vkiekis", T::Integer),    f("Suma", T::Number),         f("VSuma", T::Number),
                f("MokSuma", T::Number),     f("MokSuma2", T::Number),     f("SumMokVal", T::Number),
                f("SumDokVal", T::Number),   f("KursoSask", T::Alpha, 10), f("KursoPasikeit", T::Number),
                f("Bsask", T::Alpha, 10),    f("AvansasDokVal", T::Number), f("VkursasDokData", T::Number),
                f("Istraipsnis", T::Alpha, 10), f("Pkodas", T::Short),     f("Projekt", T::Short),
                f("Objekt", T::Short)};
    const auto l = [](const char *s) { return QString::fromLatin1(s); };
    d.indexes = {WorkPrimaryKey({l("Nr")}),
                 WorkIndex("MokNr", {l("MokNr"), l("Projekt"), l("Objekt"), l("Pkodas"), l("Istraipsnis")})};
    return d;
}

QVariantList AdvanceValues(const AdvanceRow &r) {
    return {rowNumber(r.Nr), r.MokNr,       r.Data,          r.Vkodas,         r.Valiuta,     r.Vkursas,
            r.Vkiekis,       r.Suma,        r.VSuma,         r.MokSuma,        r.MokSuma2,    r.SumMokVal,
            r.SumDokVal,     r.KursoSask,   r.KursoPasikeit, r.Bsask,          r.AvansasDokVal,
            r.VkursasDokData, r.Istraipsnis, r.Pkodas,       r.Projekt,        r.Objekt};
}

AdvanceRow AdvanceFrom(db::Table &t) {
    auto s = [&t](int p) { return t.fieldByPos(p).asString(); };
    auto i = [&t](int p) { return int(t.fieldByPos(p).asInteger()); };
    auto f = [&t](int p) { return t.fieldByPos(p).asFloat(); };
    AdvanceRow r;
    r.Nr = i(0); r.MokNr = i(1); r.Data = s(2); r.Vkodas = i(3); r.Valiuta = s(4); r.Vkursas = f(5);
    r.Vkiekis = i(6); r.Suma = f(7); r.VSuma = f(8); r.MokSuma = f(9); r.MokSuma2 = f(10);
    r.SumMokVal = f(11); r.SumDokVal = f(12); r.KursoSask = s(13); r.KursoPasikeit = f(14); r.Bsask = s(15);
    r.AvansasDokVal = f(16); r.VkursasDokData = f(17); r.Istraipsnis = s(18); r.Pkodas = i(19);
    r.Projekt = i(20); r.Objekt = i(21);
    return r;
}

// Works in two passes: the rows are first summed per MokNr, then each sum is compared with the
// stored advance. Several rows may share one MokNr, so checking them singly could let their total
// exceed what is left.
std::optional<core::Ask> AdvancesSpentMeanwhile(const QString &folder, const char *advancesTable,
                                                const QList<AdvanceRow> &rows) {
    struct Use {
        double taking = 0, takingCurrency = 0, listed = 0, listedCurrency = 0;
    };
    QMap<int, Use> uses;
    for (const AdvanceRow &r : rows) {
        Use &u = uses[r.MokNr];
        u.listed += r.Suma;
        u.listedCurrency += r.VSuma;
        // A row that covers nothing still counts as listed. Rows of 60 and 40 for one advance,
        // with 50 taken from the first only, give listed 100 and taking 50.
        if (std::fabs(r.MokSuma) <= 0.001) continue;
        u.taking += r.MokSuma;
        u.takingCurrency += r.SumMokVal;
    }
    db::Table t(folder, QString::fromLatin1(advancesTable));
    t.open(db::OpenMode::ReadOnly);
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        const Use &u = *it;
        // The base currency total decides whether anything is taken, also for an advance in
        // another currency. findKey also places the cursor that the field reads below depend on.
        if (std::fabs(u.taking) <= 0.009 || !t.findKey({it.key()})) continue;
        const bool ownCurrency = t.field(QStringLiteral("Vkodas")).asInteger() != 0;
        const auto amount = [&t](const char *field) { return t.field(QString::fromLatin1(field)).asFloat(); };
        const double left = ownCurrency ? amount("VSuma") - amount("AVsuma") : amount("Suma") - amount("ASuma");
        const Spending s{QString::fromLatin1(advancesTable) + QLatin1Char(':') + QString::number(it.key()),
                         QString::number(it.key()), true, ownCurrency ? u.listedCurrency : u.listed,
                         ownCurrency ? u.takingCurrency : u.taking};
        // The map runs in ascending MokNr, so with several short advances the lowest number is the
        // one reported.
        if (std::optional<core::Ask> refused = spendingAsk(s, left)) return refused;
    }
    return std::nullopt;
}

}  // namespace documents
