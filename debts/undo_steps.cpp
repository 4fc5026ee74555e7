#include "debts/undo_steps.h"

#include "core/ledger/source_records.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace debts {

namespace {

QString dbName(const char *table) { return QString::fromLatin1(table); }

struct Kind {
    int tipas;
    const char *coveredField;  // the act line's covered amount of the kind's side
    const char *docTable;
    const char *paidCurrency;
    bool paidMark;
};

// One kind of the act's documents gets back exactly what the confirmation
// added: the document rate times the currency amount written to the line
// (the base covered amount when the line has none), and that currency amount.
void giveBackCovered(const core::UndoContext &c, db::Table &lines, const Kind &k) {
    db::Table docs(c.dataFolder, dbName(k.docTable));
    docs.open();
    const QVariantList key{c.Dnum, k.tipas};
    for (lines.findNearest(key); !lines.eof() && lines.keyMatches(key); lines.next()) {
        const double base = lines.field(QString::fromLatin1(k.coveredField)).asFloat();
        if (base == 0) continue;
        const db::Field cur = lines.field(QString::fromLatin1(ddf::Suder2::VApmSuma));
        const double currency = cur.isNull() ? base : cur.asFloat();
        // A stored rate of 0 counts as 1, as on confirming.
        double rate = lines.field(QString::fromLatin1(ddf::Suder2::VKursas)).asFloat();
        if (rate == 0) rate = 1;
        if (!docs.findKey({lines.field(QString::fromLatin1(ddf::Suder2::SaskNr)).asInteger()})) continue;
        core::holdSourceRecord(docs);
        db::EditGuard e(docs);
        db::Field paid = docs.field(QStringLiteral("ASuma"));
        paid.setAsFloat(core::RoundToDecimals(2, paid.asFloat() - core::RoundToDecimals(2, rate * currency)));
        db::Field paidCurrency = docs.field(QString::fromLatin1(k.paidCurrency));
        paidCurrency.setAsFloat(core::RoundToDecimals(2, paidCurrency.asFloat() - currency));
        if (k.paidMark) {
            if (core::paidInFull(docs.field(QStringLiteral("Vsuma")).asFloat(), paidCurrency.asFloat()))
                docs.field(QStringLiteral("APoz")).setAsString(QStringLiteral("A"));
            else
                docs.field(QStringLiteral("APoz")).clear();
        }
        e.post();
    }
}

}  // namespace

bool UndoSettlementAct(core::UndoContext &c) {
    if (!core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::Suder1::table_, ddf::Suder1::Numeris, ddf::Suder1::TPoz))
        return true;
    db::Table lines(c.dataFolder, dbName(ddf::Suder2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setIndexFields(QStringLiteral("Numeris;Tipas;FaktNr;SaskNr"));
    static const Kind kinds[] = {
        {1, ddf::Suder2::KApmSuma, ddf::pirknyg1::table_, ddf::pirknyg1::Vapsuma, true},
        {2, ddf::Suder2::DApmSuma, ddf::pard1::table_, ddf::pard1::Vapsuma, true},
        {3, ddf::Suder2::DApmSuma, ddf::mok1::table_, ddf::mok1::AVsuma, false},
        {4, ddf::Suder2::KApmSuma, ddf::ipl1::table_, ddf::ipl1::AVsuma, false},
    };
    for (const Kind &k : kinds) giveBackCovered(c, lines, k);
    return true;
}

void registerDebtUndoSteps() { core::registerUndoStep(12, UndoSettlementAct); }

}  // namespace debts
