/*
 * Fills the printed forms of the fixed-asset lists and registers them with the print engine.
 * registerListPrinting ties document types to a container factory and to menus of printable
 * variables. A container's Kopijuoti then receives the print source, sets the company variables
 * and adds rows whose values go into numbered slots. The slot numbers link the two halves: a menu
 * variable and the value Kopijuoti adds for it carry the same number, so both must change
 * together.
 */
#include "fixedassets/list_print.h"

#include "fixedassets/code_lists.h"
#include "fixedassets/print_types.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

QString slotText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

printforms::VariableItem variable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// Takes the header by value and puts the shared company group at index 0, so a list's own header
// variables, such as the mileage period, come after it.
printforms::VariablesMenus listMenus(const QList<printforms::VariableItem> &rows,
                                     const QList<printforms::VariableItem> &header = {}) {
    printforms::VariablesMenus m;
    m.header = header;
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = rows;
    return m;
}

}  // namespace

void TableListContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *list = dynamic_cast<const TablePrintSource *>(source);
    // A null source or one of another type gives a null cast, and the printout then holds the
    // company variables without rows.
    if (!list) return;
    db::Table t(list->folder, list->table);
    t.open(db::OpenMode::ReadOnly);
    if (!list->order.isEmpty()) t.setIndexFields(list->order);
    for (t.first(); !t.eof(); t.next()) {
        printforms::TEilute &row = rows().AddRow();
        // The slot follows from the position in fields, so the source must name its fields in the
        // order of the type's menu: index 0 goes to 101 and index 2 to 103, which is "Metai" for
        // the codes.
        for (int i = 0; i < list->fields.size(); ++i) row.AddValue(101 + i, slotText(t.field(list->fields.at(i)).value()));
    }
}

void TITNuPaPriezContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *reasons = dynamic_cast<const ReasonsPrintSource *>(source);
    if (!reasons) return;
    const QList<ReasonList> &lists = reasonLists();
    for (int i = 0; i < lists.size(); ++i) {
        const ReasonList &l = lists.at(i);
        printforms::TEilute &heading = rows().AddRow();
        // The heading goes into the name slot with an empty code beside it, so it lines up with
        // the names below.
        heading.AddValue(101, QString());
        heading.AddValue(102, l.heading);
        db::Table t(reasons->folder, l.table);
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(101, slotText(t.field(l.keyField).value()));
            row.AddValue(102, t.field(QStringLiteral("pavadinimas")).asString());
        }
        // Separates the lists but adds nothing after the last one: three lists give two blank
        // rows.
        if (i + 1 < lists.size()) {
            printforms::TEilute &blank = rows().AddRow();
            blank.AddValue(101, QString());
            blank.AddValue(102, QString());
        }
    }
}

void TITRidaContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *m = dynamic_cast<const MileagePrintSource *>(source);
    if (!m) return;
    // Slot 101 belongs to the header here, while the row slots of this form start at 111.
    setSlot(101, m->printedPeriod());
    for (const MileagePrintSource::Row &r : m->mileageRows()) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(111, r.invNr);
        row.AddValue(112, r.name);
        row.AddValue(113, r.purchaseDate);
        row.AddValue(114, r.value);
        row.AddValue(115, r.km);
    }
}

void registerListPrinting() {
    const auto codeName = listMenus({variable("Kodas", 101), variable("Pavadinimas", 102)});
    for (int type : {kGroupsDocumentType, kKindsDocumentType, kPlacesDocumentType, kStatesDocumentType,
                     kMethodsDocumentType, kMethodsDocumentType2, kClassesDocumentType, kCodesDocumentType}) {
        printforms::RegisterContainer(type, [] { return std::make_unique<TableListContainer>(); });
        printforms::RegisterVariablesMenus(type, codeName);
    }
    // This type was in the loop above with the two-variable menus; this later call gives it the
    // menus with its third variable.
    printforms::RegisterVariablesMenus(kCodesDocumentType,
                                       listMenus({variable("Kodas", 101), variable("Pavadinimas", 102),
                                                  variable("Metai", 103)}));
    printforms::RegisterVariablesMenus(kClassesDocumentType,
                                       listMenus({variable("Kodas", 101), variable("Pavadinimas", 102),
                                                  variable("Turto sąsk.", 103), variable("Sąnaudų sąsk.", 104),
                                                  variable("Nusidėvėjimo sąsk.", 105)}));
    printforms::RegisterContainer(kReasonsDocumentType, [] { return std::make_unique<TITNuPaPriezContainer>(); });
    printforms::RegisterVariablesMenus(kReasonsDocumentType, codeName);
    printforms::RegisterContainer(kMileageDocumentType, [] { return std::make_unique<TITRidaContainer>(); });
    printforms::RegisterVariablesMenus(
        kMileageDocumentType,
        listMenus({variable("Inv. Nr.", 111), variable("Pavadinimas", 112), variable("Pirk. data", 113),
                   variable("Prad. vertė, Lt", 114), variable("Nuvažiuota, km", 115)},
                  {variable("Periodas", 101)}));
}

}  // namespace fixedassets
