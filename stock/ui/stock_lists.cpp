/*
 * Describes the two document lists of the stock subsystem as data and hands them to the frame's
 * registry. A definition names the table, the columns, the fields the rows can be ordered by and
 * the class of the document window the list opens. The only logic is the small function that turns
 * a write-off's field into its mark.
 */
#include "stock/ui/stock_lists.h"

#include "core/widgets/document_lists.h"
#include "ddf/names.h"

namespace stock {

namespace {

using core::listColumn;
using core::markColumn;

core::DocumentListDef writeOffList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TNurasym");
    d.caption = QStringLiteral("Atsargų nurašymas");
    d.table = QString::fromLatin1(ddf::Atsnur1::table_);
    d.initialOrder = QStringLiteral("Nr");
    d.columns = {listColumn("Nr", "Numeris"), listColumn("Data", "Data"), listColumn("Tpoz", "Patvirt"),
                 listColumn("Pkodas", "Padalinys"), listColumn("Suma", "Suma"), markColumn("Gamyba")};
    // Gamyba is left out because its text comes from the mark function below, not from a table
    // field.
    d.orders = core::fieldNames({"Nr", "Data", "Tpoz", "Pkodas", "Suma"});
    d.documentClass = QStringLiteral("TNurasymas");
    // Any number other than 0 lets the window start a new write-off.
    d.newDocumentValue = 1;
    d.markInputs = core::fieldNames({"Npoz"});
    // The values come in the order of markInputs, so value 0 is Npoz. "3", also with spaces around
    // it, gives "G"; another value, or an empty list, gives an empty mark.
    d.mark = [](const QVariantList &v, const core::PaymentTermTypes &) {
        return v.value(0).toString().trimmed() == QLatin1String("3") ? QStringLiteral("G") : QString();
    };
    d.fieldTags = {{QStringLiteral("Pkodas"), 16}};
    d.closesLookupTables = true;
    return d;
}

core::DocumentListDef movementList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TVidSar");
    d.caption = QStringLiteral("Atsargų vidiniai judėjimai");
    d.table = QString::fromLatin1(ddf::Pvid1::table_);
    d.initialOrder = QStringLiteral("Nr");
    d.columns = {listColumn("Nr", "Numeris"),         listColumn("Data", "Data"),
                 listColumn("Tpoz", "Patvirt"),       listColumn("Siuntejas", "Siuntėjas"),
                 listColumn("Gavejas", "Gavėjas"),    listColumn("Suma", "Suma")};
    d.orders = core::fieldNames({"Nr", "Data", "Tpoz", "Siuntejas", "Gavejas", "Suma"});
    d.documentClass = QStringLiteral("TVidinis");
    d.newDocumentValue = 1;
    d.fieldTags = {{QStringLiteral("Siuntejas"), 16}, {QStringLiteral("Gavejas"), 16}};
    d.closesLookupTables = true;
    return d;
}

}  // namespace

void registerStockLists(core::FormRegistry &registry) {
    core::registerDocumentList(registry, writeOffList());
    core::registerDocumentList(registry, movementList());
}

}  // namespace stock
