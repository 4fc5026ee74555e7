/*
 * Fills the printed forms of the asset listings from the grid of the window that prints.
 * ListingDocumentType turns a listing kind into a form type, and registerListingPrinting ties each
 * type to a ListingContainer and to the menus of variables its form may use. Kopijuoti then
 * branches on that type: header slots first, then one printed row per grid row, with card
 * variables where the row has an inventory number. Which slot holds what is laid down twice, in
 * Kopijuoti and in the menus, and the two must agree.
 */
#include "fixedassets/reports/listing_print.h"

#include "fixedassets/card_print.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

constexpr int kBalanceAccounts = 46, kAmortisationCodes = 44, kDepartments = 43, kPersons = 42, kClasses = 41,
              kAssetKinds = 59, kLocations = 60, kSuppliers = 21, kStates = 66, kFuturePeriod = 35, kFullyDepreciated = 45,
              kConserved = 39, kNewlyAcquired = 38, kWrittenOff = 37, kSold = 36,
              kValueChanges = 53, kElementList = 33;

QString detailText(bool shortForm) { return shortForm ? QStringLiteral("(trumpai)") : QStringLiteral("(detaliai)"); }

}  // namespace

// Covers only the grouped listings. The fully depreciated, conserved, newly acquired, written-off,
// sold, value-change and element-list types are not returned for any kind, and an unknown kind
// gives 0.
int ListingDocumentType(int kind) {
    switch (kind) {
    case 0:
    case 1: return kBalanceAccounts;
    case 2: return kAmortisationCodes;
    case 3: return kDepartments;
    case 4: return kPersons;
    case 5: return kSuppliers;
    case 6: return kClasses;
    case 7: return kAssetKinds;
    case 8: return kStates;
    case 9: return kLocations;
    case 10: return kFuturePeriod;
    default: return 0;
    }
}

void ListingContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *listing = dynamic_cast<const ListingPrintSource *>(source);
    if (!listing) return;
    // The only form with its title in the header, which moves the period to slot 102 and the
    // detail text to 103.
    if (type_ == kBalanceAccounts) {
        setSlot(101, listing->printedTitle());
        setSlot(102, listing->printedPeriod());
        setSlot(103, detailText(listing->printedShortForm()));
    } else if (type_ == kElementList) {
        // Year, month and filter exist only in the derived source. Given a plain listing source,
        // these header slots are not set here, but the rows below are still printed.
        if (const auto *list = dynamic_cast<const ElementListPrintSource *>(source)) {
            setSlot(101, list->printedYear());
            setSlot(102, list->printedMonth());
            setSlot(103, list->printedFilter());
            // The filter's code and name are offered to the form but not carried.
            if (list->printedFilterIndex() != 0) setSlot(104, QString()), setSlot(105, QString());
        }
    } else if (type_ == kValueChanges) {
        setSlot(101, listing->printedPeriod());
    } else if (type_ == kNewlyAcquired || type_ == kWrittenOff || type_ == kSold) {
        // The reason in parentheses, as the title ends.
        setSlot(101, listing->printedPeriod());
        // Everything from the first parenthesis to the end is taken: "Sold assets (auction)" gives
        // "(auction)". A title without one leaves the slot empty.
        const QString title = listing->printedTitle();
        const qsizetype open = title.indexOf(u'(');
        setSlot(102, open < 0 ? QString() : title.mid(open));
    } else {
        setSlot(101, listing->printedPeriod());
        // These four types have no detail text. The same four are excluded when the menus are
        // registered, so a change here belongs there too.
        if (type_ != kFuturePeriod && type_ != kFullyDepreciated && type_ != kConserved && type_ != kSuppliers)
            setSlot(102, detailText(listing->printedShortForm()));
    }
    CardVariables cards;
    // Opened once for the whole grid and closed after the loop; the lookups for the rows in
    // between rely on it.
    cards.OpenITCardTables(listing->printedFolder());
    for (const QStringList &cells : listing->printedGrid()) {
        printforms::TEilute &row = rows().AddRow();
        // A short form's "3 elm." names no card and gets no card variables;
        // the value-change report names it in column 1, on summary lines only.
        const int inv = type_ == kValueChanges ? 1 : 2;
        // The size is tested first because a grid row may be shorter than the column asked for.
        // Blank cells, as on separator rows, are passed over, and the number is trimmed before the
        // lookup.
        if (cells.size() > inv && !cells.at(inv).trimmed().isEmpty()) cards.PutITCardVariables(row, cells.at(inv).trimmed());
        // The widths match the row menus: 7 columns end at slot 127, 8 at 128 and 10 at 130.
        const int columns = type_ == kNewlyAcquired ? 7 : type_ == kValueChanges ? 8 : 10;
        // The slot advances only for a printed column, so no gap is left: columns 0 to 4 go to 121
        // to 125, and columns 6 to 9 to 126 to 129.
        if (type_ == kElementList) {
            // The period's depreciation (column 5) is not printed.
            for (int c = 0, slot = 121; c < columns; ++c)
                if (c != 5) row.AddValue(slot++, c < cells.size() ? cells.at(c) : QString());
            continue;
        }
        // Column 0 goes to slot 121 and column 9 to 130. A row with fewer cells gets empty texts,
        // so every slot of the form's width is set.
        for (int c = 0; c < columns; ++c) row.AddValue(121 + c, c < cells.size() ? cells.at(c) : QString());
    }
    cards.CloseITCardTables();
}

void registerListingPrinting() {
    // Shared by the forms that print all ten columns. Forms with other columns need their own
    // list, since the same slot means something else there: 126 is the period's depreciation here
    // but the rate for newly acquired assets.
    const QList<printforms::VariableItem> rowItems{
        printVariable("* Eil. Nr.", 121),         printVariable("Am. šifras", 122),
        printVariable("Inv. Nr.", 123),           printVariable("Pavadinimas", 124),
        printVariable("Prad. vertė, Lt", 125),    printVariable("N. per laiktrp., Lt", 126),
        printVariable("Nusd. iš viso, Lt", 127),  printVariable("Lik. vertė, Lt", 128),
        printVariable("Am. norma, %", 129),       printVariable("Pajm. data", 130)};
    for (int type : {kBalanceAccounts, kAmortisationCodes, kDepartments, kPersons, kClasses, kAssetKinds, kLocations,
                     kStates, kFuturePeriod, kFullyDepreciated, kConserved, kSuppliers}) {
        // The type is captured by value: the factory is kept and called after the loop variable is
        // gone.
        printforms::RegisterContainer(type, [type] { return std::make_unique<ListingContainer>(type); });
        printforms::VariablesMenus m;
        if (type == kBalanceAccounts) m.header << printVariable("Ataskaitos pavadinimas", 101);
        // The date sits one slot later for the balance accounts, whose title takes 101, just as
        // Kopijuoti fills them.
        m.header << printVariable("Ataskaitos data", type == kBalanceAccounts ? 102 : 101);
        if (type == kBalanceAccounts)
            m.header << printVariable("Ataskaitos detalumas", 103);
        else if (type != kFuturePeriod && type != kFullyDepreciated && type != kConserved && type != kSuppliers)
            m.header << printVariable("Ataskaitos detalumas", 102);
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = rowItems;
        // Five sums offered for classes only, in slots 131 to 135, directly after the last shared
        // column at 130.
        if (type == kClasses)
            for (int i = 1; i <= 5; ++i)
                m.rows << printforms::VariableItem{QStringLiteral("Suma Nr. %1").arg(i), QStringLiteral("SUMOS"), 130 + i};
        m.rows << cardVariableItems();
        printforms::RegisterVariablesMenus(type, m);
    }
    // Registered apart from the loop above, though the row items are the same. Slot 102 receives
    // the parenthesised end of the title for these two types, not the short or detailed text.
    for (int type : {kWrittenOff, kSold}) {
        printforms::RegisterContainer(type, [type] { return std::make_unique<ListingContainer>(type); });
        printforms::VariablesMenus m;
        m.header << printVariable("Ataskaitos data", 101) << printVariable("Ataskaitos detalumas", 102);
        printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
        m.rows = rowItems;
        m.rows << cardVariableItems();
        printforms::RegisterVariablesMenus(type, m);
    }
    printforms::RegisterContainer(kNewlyAcquired, [] { return std::make_unique<ListingContainer>(kNewlyAcquired); });
    printforms::VariablesMenus m;
    m.header << printVariable("Ataskaitos data", 101) << printVariable("Ataskaitos detalumas", 102);
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {printVariable("* Eil. Nr.", 121),      printVariable("Am. šifras", 122), printVariable("Inv. Nr.", 123),
              printVariable("Pavadinimas", 124),     printVariable("Prad. vertė, Lt", 125),
              printVariable("Am. norma, %", 126),    printVariable("Pirk. data", 127)};
    m.rows << cardVariableItems();
    printforms::RegisterVariablesMenus(kNewlyAcquired, m);

    printforms::RegisterContainer(kValueChanges, [] { return std::make_unique<ListingContainer>(kValueChanges); });
    printforms::VariablesMenus v;
    // One header slot only: Kopijuoti puts the period text there and sets no separate detail text.
    v.header << printVariable("Ataskaitos data ir detalumas", 101);
    printforms::InsertSharedGroup(v.header, 0, printforms::SharedGroup::Company);
    v.rows = {printVariable("* Eil. Nr.", 121),        printVariable("Inv. Nr.", 122),
              printVariable("Pavadinimas", 123),       printVariable("Pirk. data", 124),
              printVariable("Prad. vertė, Lt", 125),   printVariable("Vertės keitimai, lt", 126),
              printVariable("Remonto išlaidos, Lt", 127), printVariable("Priežastis", 128)};
    v.rows << cardVariableItems();
    printforms::RegisterVariablesMenus(kValueChanges, v);

    printforms::RegisterContainer(kElementList, [] { return std::make_unique<ListingContainer>(kElementList); });
    printforms::VariablesMenus e;
    e.header << printVariable("Metai", 101) << printVariable("Mėnuo", 102)
             << printVariable("Filtro tipas", 103, "Filtras") << printVariable("Kodas", 104, "Filtras")
             << printVariable("Pavadinimas", 105, "Filtras");
    printforms::InsertSharedGroup(e.header, 0, printforms::SharedGroup::Company);
    // Nine items for a ten-column grid. With the period's depreciation dropped, the total
    // depreciation moves up to 126 and each later column follows one slot lower than in the shared
    // list.
    e.rows = {printVariable("* Eil. Nr.", 121),        printVariable("Am. šifras", 122),
              printVariable("Inv. Nr.", 123),          printVariable("Pavadinimas", 124),
              printVariable("Prad. vertė, Lt", 125),   printVariable("Nusd. iš viso, Lt", 126),
              printVariable("Lik. vertė, Lt", 127),    printVariable("Am. norma, %", 128),
              printVariable("Pajm. data", 129)};
    e.rows << cardVariableItems();
    printforms::RegisterVariablesMenus(kElementList, e);
}

}  // namespace fixedassets
