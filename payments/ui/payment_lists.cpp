/*
 * Describes three document lists as plain data and hands them to the form registry. Each builder
 * fills a fresh core::DocumentListDef with the table, its columns, the order fields and the class
 * name of the document window that goes with the list. The builders share no state and do not
 * depend on one another; registerPaymentLists passes their results on one by one.
 */
#include "payments/ui/payment_lists.h"

#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"

namespace payments {

namespace {

// The captions hold Lithuanian letters stored as UTF-8, so they are decoded as such; read as
// Latin-1, a letter like "š" would come out as two characters.
QString U(const char *s) {
    return QString::fromUtf8(s);
}
using core::fieldNames;
using core::listColumn;
using core::markColumn;

core::DocumentListDef cashExpenseOrders() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TKioSar");
    d.caption = U("Kasos išlaidų orderių sąrašas");
    d.table = QStringLiteral("kasa.db");
    d.initialOrder = QStringLiteral("nr");
    d.columns = {listColumn("Nr"),
                 listColumn("Data"),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Gavėjas"),
                 listColumn("Kam", "Pavardė,vardas"),
                 listColumn("Suma")};
    // Five entries stand against six columns: Tpkodas is named twice, while Kam and Suma are not
    // in the list. The two lists below follow the same pattern, with Tpav in the place of Kam.
    d.orders = fieldNames({"Nr", "Data", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TKioForm");
    d.fieldTags = {{QStringLiteral("Tpkodas"), 1}};
    return d;
}

core::DocumentListDef paymentList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TMokSar");
    d.caption = U("Mokėjimų sąrašas");
    d.table = QStringLiteral("mok1.db");
    d.initialOrder = QStringLiteral("mnum");
    d.columns = {listColumn("Mnum"),
                 listColumn("Mdata"),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Gavėjas"),
                 listColumn("Tpav"),
                 listColumn("Suma")};
    d.orders = fieldNames({"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TMokejimas");
    d.fieldTags = {{QStringLiteral("Tpkodas"), 6},
                   {QStringLiteral("MBud"), 13},
                   {QStringLiteral("VKodas"), 17},
                   {QStringLiteral("MatAts"), 1}};
    return d;
}

core::DocumentListDef receiptList() {
    core::DocumentListDef d;
    d.className = QStringLiteral("TIplSar");
    d.caption = U("Įplaukų sarašas");
    d.table = QStringLiteral("ipl1.db");
    d.initialOrder = QStringLiteral("mnum");
    d.columns = {listColumn("Mnum"),
                 listColumn("Mdata"),
                 listColumn("Tpoz", "Patvirt"),
                 listColumn("Tpkodas", "Siuntėjas"),
                 listColumn("Tpav"),
                 listColumn("Suma")};
    d.orders = fieldNames({"Mnum", "Mdata", "Tpoz", "Tpkodas", "Tpkodas"});
    d.documentClass = QStringLiteral("TIplaukos");
    d.fieldTags = {{QStringLiteral("Tpkodas"), 10},
                   {QStringLiteral("MBud"), 13},
                   {QStringLiteral("MatAts"), 1}};
    // The receipt batch printing.
    d.buttons = {{QStringLiteral("SpausdintiBtn"), U("Spausdinti"), QString(),
                  core::OpenRequest(QStringLiteral("TfIplSpausd"))}};
    return d;
}

}  // namespace

// A new list needs both a builder above and a call here; a builder alone never reaches the
// registry.
void registerPaymentLists(core::FormRegistry &registry) {
    core::registerDocumentList(registry, cashExpenseOrders());
    core::registerDocumentList(registry, paymentList());
    core::registerDocumentList(registry, receiptList());
}

}  // namespace payments
