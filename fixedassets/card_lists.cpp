/*
 * Selects asset cards by origin and state, counts and sums them in the database, stores the
 * balance date and fills the printed form of both lists. The selection exists twice, as a
 * db::Condition and as SQL text inside the totals query, and both must pick the same cards.
 * Printing takes texts and rows from a CardListPrintSource and queries nothing itself.
 * Registration ties a document type to its container and to its variable menus, whose numbers are
 * the slots that Kopijuoti fills, so the two change together.
 */
#include "fixedassets/card_lists.h"

#include "core/pdb_write.h"
#include "ddf/names.h"
#include "fixedassets/card_print.h"
#include "fixedassets/print_types.h"
#include "fixedassets/routines.h"
#include "fixedassets/settings.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/ini/ini_file.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

namespace CL = ddf::AMORT;

QString listField(const char *f) { return QString::fromLatin1(f); }

}  // namespace

db::Condition CardListCondition(CardListKind kind) {
    using C = db::Condition;
    // A hand-formed card in state 9 is listed although it lies above the limit of 3, while one in
    // state 3 or 5 is not.
    if (kind == CardListKind::NewCards)
        return C::all({C::eq(listField(CL::ITurtID), kHandFormedCard),
                       C::any({C::lt(listField(CL::Stovis), 3), C::eq(listField(CL::Stovis), 9)})});
    // State 9 has no exception here: an opening balance card in that state stays out of the list.
    return C::all({C::eq(listField(CL::ITurtID), kOpeningBalanceCard), C::lt(listField(CL::Stovis), 3)});
}

CardListTotals ReadCardListTotals(const QString &folder, CardListKind kind) {
    db::Query q(folder);
    const db::SqlTable a(folder, listField(CL::table_), QStringLiteral("a"));
    const QString state = a.field(listField(CL::Stovis));
    // Repeats the state part of CardListCondition as text; arg puts the field in at both %1 marks
    // of the first form.
    const QString condition = kind == CardListKind::NewCards
                                  ? QStringLiteral("(%1 < 3 OR %1 = 9)").arg(state)
                                  : QStringLiteral("%1 < 3").arg(state);
    q.prepare(QStringLiteral("SELECT COUNT(*), SUM(%1), SUM(%2) FROM %3 WHERE %4 AND %5")
                  .arg(a.field(listField(CL::PradVerte)), a.field(listField(CL::PradNusdv)), a.from(),
                       a.where(listField(CL::ITurtID), QStringLiteral("="), QStringLiteral(":id")), condition));
    q.bind(QStringLiteral("id"), kind == CardListKind::NewCards ? kHandFormedCard : kOpeningBalanceCard);
    q.exec();
    CardListTotals t;
    t.count = q.value(0).toLongLong();
    t.pradVerte = q.value(1).toDouble();
    t.pradNusdv = q.value(2).toDouble();
    return t;
}

bool WriteBalanceDate(const QString &pdbPath, const QString &date, int waitMs) {
    if (pdbPath.isEmpty()) return false;
    ini::IniFile::Changes ch;
    ch.writeString(QStringLiteral("ITURTAS"), QStringLiteral("LIKUCIU_DATA"), date);
    // Every window reads the module's settings from the file as it opens:
    // a date kept in memory alone would be gone by then.
    if (!core::SavePdbChanges(pdbPath, ch, waitMs)) return false;
    // Set after the file is written, so a failed save leaves file and memory agreeing on the old
    // date.
    moduleSettings().LIKUCIU_DATA = date;
    return true;
}

namespace {

// A card's row: inventory number, name, purchase date, initial value.
template <class Rows>
printforms::TEilute &addCardRow(Rows &rows, const CardListRow &r) {
    // The row is returned by reference so that the balances list can append its own value 125 to
    // it.
    printforms::TEilute &row = rows.AddRow();
    row.AddValue(121, r.invNr);
    row.AddValue(122, r.name);
    row.AddValue(123, r.pirkData);
    // Always two decimals with a point, whatever the locale: 1234.5 prints as 1234.50.
    row.AddValue(124, QString::number(r.pradVerte, 'f', 2));
    return row;
}

}  // namespace

void TITITurtas1Container::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // A null source or one of another type gives null here; the document then keeps the company
    // variables set above and gets no rows.
    const auto *list = dynamic_cast<const CardListPrintSource *>(source);
    if (!list) return;
    setSlot(101, list->countText());
    setSlot(102, list->valueTotalText());
    for (const CardListRow &r : list->printedRows()) addCardRow(rows(), r);
}

void TITLikucContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *list = dynamic_cast<const CardListPrintSource *>(source);
    if (!list) return;
    // The date takes slot 101, so count and value total sit one slot higher than in the other
    // list.
    setSlot(101, list->balanceDateText());
    setSlot(102, list->countText());
    setSlot(103, list->valueTotalText());
    setSlot(104, list->depreciationTotalText());
    for (const CardListRow &r : list->printedRows()) {
        printforms::TEilute &row = addCardRow(rows(), r);
        row.AddValue(125, QString::number(r.pradNusdv, 'f', 2));
    }
}

void registerCardListPrinting() {
    // These four match the values 121 to 124 that addCardRow writes for both lists.
    const QList<printforms::VariableItem> rows{printVariable("Inv. Nr.", 121), printVariable("Pavadinimas", 122),
                                               printVariable("Pirk. data", 123),
                                               printVariable("Prad. vertė, Lt", 124)};
    {
        printforms::VariablesMenus m;
        m.header = {printVariable("Kortelių skaičius, vnt.", 101), printVariable("Iš viso (prad. vertė), Lt", 102)};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = rows;
        printforms::RegisterContainer(kNewCardsListDocumentType, [] { return std::make_unique<TITITurtas1Container>(); });
        printforms::RegisterVariablesMenus(kNewCardsListDocumentType, m);
    }
    {
        printforms::VariablesMenus m;
        m.header = {printVariable("IT likučių kortelių data", 101), printVariable("Kortelių skaičius, vnt.", 102),
                    printVariable("Iš viso (prad. vertė), Lt", 103), printVariable("Iš viso (prad. nusid.), Lt", 104)};
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = rows;
        // Added to the menu's own copy of the list; the shared one stays at four columns.
        m.rows << printVariable("Prad. nusid., Lt", 125);
        printforms::RegisterContainer(kBalancesListDocumentType, [] { return std::make_unique<TITLikucContainer>(); });
        printforms::RegisterVariablesMenus(kBalancesListDocumentType, m);
    }
}

}  // namespace fixedassets
