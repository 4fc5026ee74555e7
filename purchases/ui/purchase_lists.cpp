/*
 * Describes the two purchase list windows as data and registers them: bills over pirknyg1.db and
 * invoices over pirkim1.db. Each definition names the table, the columns, the sort orders and the
 * class of the document window. The callbacks for the marks and the filter are stored in it and
 * run later, with the values or the table passed in.
 */
#include "purchases/ui/purchase_lists.h"

#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"
#include "platform/db/table.h"
#include "purchases/list_marks.h"

namespace purchases {

namespace {

// Decodes UTF-8, which captions such as "Pirkimo sąskaitų sąrašas" need; read as Latin-1, each
// Lithuanian letter would turn into two wrong characters.
QString U(const char *s) { return QString::fromUtf8(s); }
using core::fieldNames;
using core::listColumn;
using core::markColumn;

core::DocumentListDef purchaseBills() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TPirfsar");
    d.caption = U("Pirkimo sąskaitų sąrašas");
    d.table = QStringLiteral("pirknyg1.db");
    d.initialOrder = QStringLiteral("Faktnr");
    d.columns = {listColumn("Faktnr"),
                 listColumn("Faktd"),
                 listColumn("TFaktNr", "Tiekėjo fakt.Nr."),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Tiekėjas"),
                 listColumn("Tpav"),
                 listColumn("Suma"),
                 markColumn("Pož.")};
    d.orders = fieldNames({"Faktnr", "Faktd", "Tpkodas", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TPirkFakt");
    d.newDocumentValue = -1;
    d.markInputs = fieldNames({"Mterm"});
    // The values come in the order of markInputs, so index 0 is Mterm. value() gives an empty
    // variant for a missing entry, which reads as empty text.
    d.mark = [](const QVariantList &v, const core::PaymentTermTypes &terms) {
        return purchaseBillMark(terms.isReturn(v.value(0).toString()));
    };
    d.fieldTags = {{QStringLiteral("Tpkodas"), 6},
                   {QStringLiteral("Mterm"), 14},
                   {QStringLiteral("BSask"), 4}};
    // Company type 1 lists the bills of the expense item chosen last.
    d.onActivate = [](db::Table &table) {
        // Company type and expense item are read when the list is activated, not when it is
        // registered, so an item picked later in the run is still respected. Other company types
        // get no filter here.
        if (core::companySettings().companyType == 1)
            table.setFilter(
                db::Condition::eq(QStringLiteral("Bsask"), core::session().expenseItem));
    };
    return d;
}

core::DocumentListDef purchaseInvoices() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TPirkSar");
    d.caption = U("Pirkimo faktūrų sarašas");
    d.table = QStringLiteral("pirkim1.db");
    d.initialOrder = QStringLiteral("Faktnr");
    d.columns = {listColumn("Faktnr"),
                 listColumn("Pknyga", "Sąsk.Nr."),
                 listColumn("Faktd"),
                 listColumn("TFaktNr", "Tiekėjo fakt.Nr."),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Tiekėjas"),
                 listColumn("Tpav"),
                 listColumn("Suma"),
                 markColumn("Požymis")};
    d.furtherFields = true;
    // Gpoz is hidden from the user but is still an input of the mark below, so the two settings
    // are independent of each other.
    d.hiddenFields = fieldNames({"Rpoz", "Gpoz"});
    // Titles for fields that have no entry in columns above.
    d.fieldTitles = {{QStringLiteral("bsask"), U("Skolos sąskaita")},
                     {QStringLiteral("mterm"), U("Mok.terminas")},
                     {QStringLiteral("pkodas"), U("Padalinys")},
                     {QStringLiteral("vkodas"), U("Valiuta")},
                     {QStringLiteral("avans"), U("Avanso požymis")},
                     {QStringLiteral("matats"), U("Mat.atsakingas asmuo")}};
    d.orders = fieldNames({"Faktnr", "Pknyga", "Faktd", "Tpkodas", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TPirkimas");
    d.markInputs = fieldNames({"Mterm", "Tpoz", "Pknyg", "Gpoz"});
    d.mark = [](const QVariantList &v, const core::PaymentTermTypes &terms) {
        // The indices 0 to 3 follow markInputs above: Mterm, Tpoz, Pknyg, Gpoz. Inserting a name
        // there means renumbering here, or the mark is worked out from the wrong fields.
        return purchaseInvoiceMark(terms.isReturn(v.value(0).toString()), v.value(1).toString(),
                                   v.value(2).toString(), v.value(3).toString());
    };
    d.fieldTags = {{QStringLiteral("Tpkodas"), 6}, {QStringLiteral("bsask"), 4},
                   {QStringLiteral("Mterm"), 14},  {QStringLiteral("PKodas"), 16},
                   {QStringLiteral("VKodas"), 17}, {QStringLiteral("Matats"), 1}};
    d.closesLookupTables = true;
    return d;
}

}  // namespace

// Both definitions are built once, at registration; whatever may change during the run has to be
// read inside their callbacks.
void registerPurchaseLists(core::FormRegistry &registry) {
    core::registerDocumentList(registry, purchaseBills());
    core::registerDocumentList(registry, purchaseInvoices());
}

}  // namespace purchases
