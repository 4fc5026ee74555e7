/*
 * Turns a print request into a filled container, and tells the form designer which variables such
 * a container can hold. TFaktContainer::fill picks the fill function by the request's kind and
 * hands it a Fill object that works on this container and one data folder. AddLineVat is the VAT
 * step for a single row, reached through Fill::lineVat. The menu tables pair captions with the
 * numbers the fills write under, so the two sides must change together. registerInvoicePrinting
 * has to run before the type's printing can use any of this.
 */
#include "sales/container/fakt_container.h"

#include "core/rounding.h"
#include "core/session_state.h"
#include "printforms/variable_entries.h"
#include "printforms/fillers.h"
#include "sales/container/fill_common.h"
#include "sales/container/invoice_sources.h"
#include "sales/container/model_source.h"
#include "sales/invoice/invoice_print_values.h"

namespace sales {

InvoiceDocumentSource::~InvoiceDocumentSource() = default;

// Works on the line in place and also hands back the VAT. With a first rate of 21 and an amount of
// 100 it returns 21.00 and leaves net and price alone. With only a second rate of 21, an amount
// and net of 121 and a quantity of 2, the VAT is 21 * 121 / 121 = 21, net becomes 100 and price
// 50.
double AddLineVat(CurrentLine &line, printforms::TEilute &row, int clientType, const PrintVatRate *rate,
                  double amount) {
    // Reset first, so a CurrentLine used again does not keep the flag of an earlier row.
    line.vatIncluded = false;
    if (!rate)
        return 0;
    double vat = 0;
    // Client types 8 and 9 skip the first rate only; a second rate on the same code is still taken
    // out of their amount in the next branch.
    if (rate->Pvmpr1 != 0 && clientType != 8 && clientType != 9) {
        vat = amount * rate->Pvmpr1 * 0.01;
        row.AddValue(91, fill::money(rate->Pvmpr1));
    } else if (rate->Pvmpr2 != 0) {
        // The VAT is computed from amount but taken off line.net, so the two have to describe the
        // same sum for the net to come out right.
        vat = rate->Pvmpr2 * amount / (rate->Pvmpr2 + 100);
        // The unrounded VAT is subtracted here, while the caller receives it rounded to 2
        // decimals. Net plus returned VAT can therefore differ from the gross by a fraction of a
        // cent until both are rounded.
        line.net -= vat;
        // The unit price is derived again from the reduced net; a quantity of 0 would divide by
        // zero, so the price becomes 0.
        line.price = line.quantity != 0 ? line.net / line.quantity : 0;
        row.AddValue(91, fill::money(rate->Pvmpr2));
        // Tells the caller that net and price were lowered and no longer hold the values it passed
        // in.
        line.vatIncluded = true;
    } else {
        row.AddValue(91, fill::money(rate->Pvmpr1));
    }
    return core::RoundToDecimals(2, vat);
}

// Two checks guard the fill: the source must be an InvoicePrintRequest with a document source in
// it, and that document source must be of the class its kind announces. When kind and class
// disagree the cast gives null and the container is left as it was.
void TFaktContainer::fill(const printforms::PrintSource *source) {
    const auto *request = dynamic_cast<const InvoicePrintRequest *>(source);
    if (!request || !request->source)
        return;
    // The container's own folder comes first, then the session's. Open invoices, stored invoices
    // and both kinds of return may name a folder of their own, which wins over either.
    QString folder = dataFolder();
    if (folder.isEmpty())
        folder = core::session().dataFolder;
    const InvoiceDocumentSource *s = request->source;
    // The switch has no default, so a number outside the listed kinds fills nothing.
    switch (InvoiceSourceKind(request->kind)) {
    case InvoiceSourceKind::OpenInvoice:
        if (auto *src = dynamic_cast<const OpenInvoiceSource *>(s)) {
            // Taken once and kept, because both the choice of folder and the fill need the same
            // values.
            const OpenInvoiceValues v = src->values();
            // Inside this method fill:: still means the namespace, since C++ ignores functions
            // when it looks up a name before "::". The object opens the variables tables and
            // closes them at the end of the block, after the fill has run.
            fill::Fill f(*this, v.dataFolder.isEmpty() ? folder : v.dataFolder);
            fill::FillFromInvoiceWindow(f, v);
        }
        break;
    case InvoiceSourceKind::StoredInvoice:
        if (auto *src = dynamic_cast<const StoredInvoiceSource *>(s)) {
            fill::Fill f(*this, src->dataFolder.isEmpty() ? folder : src->dataFolder);
            fill::FillFromStoredInvoice(f, src->invoiceNumber);
        }
        break;
    case InvoiceSourceKind::Prepayment:
        if (auto *src = dynamic_cast<const PrepaymentSource *>(s)) {
            fill::Fill f(*this, folder);
            fill::FillFromPrepaymentInvoice(f, src->values());
        }
        break;
    case InvoiceSourceKind::Contract:
        if (auto *src = dynamic_cast<const ContractSource *>(s)) {
            fill::Fill f(*this, folder);
            fill::FillFromContract(f, src->values());
        }
        break;
    case InvoiceSourceKind::Order:
        if (auto *src = dynamic_cast<const OrderSource *>(s)) {
            fill::Fill f(*this, folder);
            fill::FillFromOrder(f, src->values());
        }
        break;
    case InvoiceSourceKind::SalesReturn:
        if (auto *src = dynamic_cast<const SalesReturnSource *>(s)) {
            const ReturnValues v = src->values();
            fill::Fill f(*this, v.dataFolder.isEmpty() ? folder : v.dataFolder);
            fill::FillFromSalesReturn(f, v);
        }
        break;
    case InvoiceSourceKind::PurchaseReturn:
        if (auto *src = dynamic_cast<const PurchaseReturnSource *>(s)) {
            const ReturnValues v = src->values();
            fill::Fill f(*this, v.dataFolder.isEmpty() ? folder : v.dataFolder);
            fill::FillFromPurchaseReturn(f, v);
        }
        break;
    case InvoiceSourceKind::Waybill:
        if (auto *src = dynamic_cast<const WaybillSource *>(s)) {
            fill::Fill f(*this, folder);
            fill::FillFromWaybill(f, src->values());
        }
        break;
    }
}

namespace {

using MenuEntry = printforms::VariableEntry;

// PMenuTitle of TfDok_Pard in its parts, appended with their submenus (the
// hint) in invoiceHeaderItems. The dates and the number:
constexpr MenuEntry kDateEntries[] = {
    {1, "Pilna data"}, {83, "Sutrumpinta data: yyyy.mm.dd"}, {114, "Sutrumpinta data: dd.mm.yyyy"},
    {115, "Pilna data angliškai"}, {117, "Faktūros numeris"}};
// Each number is the slot a fill writes to. Slot 33, for example, is set by Fill::writeCommonRate,
// and stays empty when the rows carry different rates.
constexpr MenuEntry kSumEntries[] = {
    {84, "Suma be PVM"}, {30, "PVM suma"}, {69, "Bendra suma"}, {70, "Apmokėta suma"}, {183, "Avanso gavimo data"},
    {85, "Mokama suma"}, {106, "Bendra suma be antkainio/nuolaidos"}, {105, "Bendra antkainio/nuolaidos suma"},
    {120, "Prekių suma"}, {121, "Taros suma"}, {124, "Bendra savikainos suma"}, {126, "Prekių suma su PVM"},
    {150, "Delspinigių suma"}, {151, "Bendra suma su delspinigiais"}, {176, "Akcizų suma"},
    {33, "PVM tarifas"}, {31, "Valiutos ženklas"}, {228, "Valiutos kursas"},
    {71, "Bendra suma žodžiais"}, {34, "Mokama suma žodžiais"}, {112, "Bendra suma žodžiais angliškai"},
    {125, "Savikainos suma žodžiais"}, {152, "Bendra suma su delspinigiais žodžiais"}, {226, "Suma be PVM žodžiais"},
    {132, "Suma pagr.valiuta"}, {133, "PVM suma pagr.valiuta"}, {134, "Mokama suma pagr.valiuta"},
    {135, "Suma pagr.valiuta žodžiais"},
    {142, "Kliento skola"}, {143, "Suma išmokėjimui (skola + mokama suma)"}, {187, "Suma išmokėjimui žodžiais"},
    {234, "Skolos data"}, {233, "Kliento skola iki skolos datos"},
    {252, "Suma be PVM EUR (LTL)"}, {253, "PVM suma EUR (LTL)"}, {254, "Bendra suma EUR (LTL)"},
    {255, "Mokama suma EUR (LTL)"}, {258, "Suma išmokėjimui (skola + mokama suma) EUR (LTL)"}};
constexpr MenuEntry kCargoEntries[] = {
    {60, "Vežėjas"}, {61, "Automobilis"}, {62, "Vairuotojas"}, {177, "Vairuotojo asmens kodas"},
    {63, "Pakrovimo vieta, data, laikas"}, {64, "Iškrovimo vieta, data, laikas"},
    {65, "Žinios apie krovinį (I eilutė)"}, {66, "Žinios apie krovinį (II eilutė)"}, {38, "Bendras svoris"},
    {72, "Bendras kiekis"}};
// Fill::clientDepartment writes these: 107 is the code as typed, and 108 to 111 follow the column
// order of its query, so neither side can be reordered alone.
constexpr MenuEntry kBuyerDepartmentEntries[] = {
    {107, "Kodas"}, {108, "Pavadinimas"}, {109, "Gatvė"}, {110, "Miestas/šalis"}, {111, "Įmonės kodas"}};
// The document's own fields (the backslash and "n" in 127's caption are two
// letters of it, shown on one line, not a line break):
constexpr MenuEntry kDocumentEntries[] = {
    {36, "Padalinio kodas"}, {37, "Padalinys"}, {32, "Mokėjimo sąlygos"}, {100, "Kontaktas"},
    {67, "Komentaras"}, {101, "Mūsų asmuo"}, {81, "Viso svoris netto"}, {82, "Viso svoris brutto"},
    {116, "Agentas"}, {127, "Antkainis\\nuolaida (%)"}, {129, "Dėžių skaičius iš viso"},
    {136, "Dokumento Serija+Nr."}, {137, "Faktūros, iš kurios grąž.prekės, Nr."},
    {188, "Faktūros,iš kurios grąž.prekės data"}};
// The invoice the goods are returned from:
constexpr MenuEntry kReturnedFromEntries[] = {
    {244, "Prekių suma"}, {245, "PVM suma"}, {246, "Suma su PVM"}, {247, "Prekių sumos skirtumas"},
    {248, "PVM skirtumas"}, {249, "Sumos su PVM skirtumas"}};
// The register receipt, the contract, the term and the document number:
constexpr MenuEntry kRegisterEntries[] = {
    {138, "Kasos aparato Nr."}, {139, "Kasos aparato ID"}, {140, "Čekio Nr."}, {225, "Čekio data"},
    {141, "Kliento sutarties numeris"}, {149, "Kliento sutarties data"}, {184, "Mokėjimo terminas"},
    {185, "Dokumento serija"}, {186, "Dokumento numeris"}};
// Shares its submenu name with the client departments added right after it in invoiceHeaderItems;
// those hang one level deeper, behind a slash.
constexpr MenuEntry kContractEntries[] = {
    {190, "Sutartis galioja nuo datos"}, {191, "Sutartis galioja iki datos"}, {192, "Pirmos prekės kaina"}};

// Passed without a submenu, so these stand at the top level of the header menu, behind the VAT
// groups.
constexpr MenuEntry kTailEntries[] = {
    {227, "Atsiskaitymo data"}, {229, "Bendras kiekis (suapvalintas iki sv.skaičiaus)"},
    {230, "Bendras svoris Netto (suapvalintas iki sv.skaičiaus)"},
    {231, "Bendras svoris Bruto (suapvalintas iki sv.skaičiaus)"}, {236, "Sutarties numeris"},
    {259, "Užsakymo numeris"}};

// These numbers are keys of a row's values, added with TEilute::AddValue, not container slots.
// AddLineVat adds 91, addWeightsAndNotes 95 to 98, 118 and 119, and addProjectObject 144 to 147.
constexpr MenuEntry kRowEntries[] = {
    {86, "Kiekis"}, {87, "Kaina be PVM"}, {88, "Kaina su PVM"}, {102, "Kaina su antkainiu/nuolaida"},
    {89, "PVM kodas"}, {90, "PVM suma"}, {91, "PVM tarifas"}, {92, "Suma be PVM"}, {93, "Suma su PVM"},
    {103, "Suma be antkainio/nuolaidos"}, {94, "Antkainis/nuolaida %"}, {104, "Atkainio/nuolaidos suma"},
    {95, "Vieneto svoris netto"}, {96, "Svoris netto"}, {97, "Vieneto svoris brutto"}, {98, "Svoris brutto"},
    {118, "Galiojimo data"}, {119, "Pastaba"}, {235, "Pavadinimas"}, {122, "Savikaina"},
    {123, "Savikainos suma"}, {128, "Dėžių skaičius"}, {130, "Kaina pagr.valiuta"}, {131, "Suma pagr.valiuta"},
    {144, "Projekto kodas"}, {145, "Projekto pavadinimas"}, {146, "Objekto kodas"},
    {147, "Objekto pavadinimas"}, {168, "Kaina be PVM (du ženklai po kablelio)"},
    {169, "Kaina su PVM (du ženklai po kablelio)"}, {170, "Kaina su antk/nuol (du ženklai po kabl.)"},
    {171, "Padalinio kodas"}, {172, "Padalinio pavadinimas"}, {173, "Akcizo kodas"}, {174, "Akcizo tarifas"},
    {175, "Akcizo suma"}, {232, "Suma be PVM - nuolaida"}, {237, "Sutarties numeris"},
    {240, "Kiekis (iš kurio daromas grąžinimas)"}, {241, "Suma (iš kurios daromas grąžinimas)"},
    {242, "Kiekio skirtumas (grąžinimas)"}, {243, "Sumos skirtumas (grąžinimas)"},
    {250, "Prekės kaina EUR (LTL)"}, {251, "Prekės suma EUR (LTL)"}, {256, "Prekės kaina su PVM EUR (LTL)"},
    {257, "Prekės suma su PVM EUR (LTL)"}};

// The second text is the full path: caption "Gatvė" under submenu "Kliento padalinys" reads
// "Kliento padalinys: Gatvė". Without a submenu both texts are the caption.
printforms::VariableItem menuItem(int slot, const QString &caption, const QString &submenu) {
    return printforms::VariableItem{caption, submenu.isEmpty() ? caption : submenu + QStringLiteral(": ") + caption,
                                    slot};
}

// The own header items: the parts, the contract's client departments, the
// sums by VAT rate, the tail.
void invoiceHeaderItems(QList<printforms::VariableItem> &header) {
    printforms::AppendVariables(header, kDateEntries);
    printforms::AppendVariables(header, kSumEntries, "Bendros sumos");
    printforms::AppendVariables(header, kCargoEntries, "Krovinio duomenys");
    printforms::AppendVariables(header, kBuyerDepartmentEntries, "Kliento padalinys");
    printforms::AppendVariables(header, kDocumentEntries);
    printforms::AppendVariables(header, kReturnedFromEntries, "Faktūros, iš kurios grąž.prekės  sumos");
    printforms::AppendVariables(header, kRegisterEntries);
    printforms::AppendVariables(header, kContractEntries, "Sutarties parametrai");
    // The six client departments of a contract: name, street, city, code.
    const char *parts[] = {"Pavadinimas", "Gatvė", "Miestas", "Kodas"};
    // Each department takes four slots in a row: the first has 201 to 204, the sixth 221 to 224.
    // The order of parts decides which slot gets which caption.
    for (int n = 1; n <= 6; ++n) {
        const QString sub = QStringLiteral("Sutarties parametrai / Kliento padalinys %1").arg(n);
        for (int i = 0; i < 4; ++i)
            header << menuItem(201 + 4 * (n - 1) + i, QString::fromUtf8(parts[i]), sub);
    }
    const QString vatSub = QStringLiteral("Sumos pagal PVM tarifus");
    // Groups 1 to 5, then 6 to 8 in their own range.
    const struct {
        // The slot of group 1 and the slot of group 6; groups 2 to 5 and 7 to 8 count on from
        // them.
        int first, sixth;
        const char *caption;
    } vatKinds[] = {{153, 206, "Apmokestinama suma"}, {158, 209, "PVM tarifas"}, {163, 212, "PVM suma"},
                    {178, 215, "PVM komentaras"}};
    for (const auto &k : vatKinds) {
        for (int g = 0; g < 8; ++g) {
            // For "PVM tarifas", g = 4 gives 158 + 4 = 162 with the caption "PVM tarifas5", and g
            // = 5 gives 209 with "PVM tarifas6". fill::writeVatGroups computes the same slots from
            // its own constants.
            const int slot = g < 5 ? k.first + g : k.sixth + (g - 5);
            header << menuItem(slot, QString::fromUtf8(k.caption) + QString::number(g + 1), vatSub);
        }
    }
    printforms::AppendVariables(header, kTailEntries);
}

// The shared groups go first: company, buyer, carrier.
constexpr printforms::SharedGroup kHeaderGroups[] = {
    printforms::SharedGroup::Company, printforms::SharedGroup::Buyer, printforms::SharedGroup::Carrier};

// Both the menus and the registration take this one bundle, so the designer's list and the
// registered type cannot drift apart. The tables it refers to are namespace constants and live as
// long as the program. Its last member makes a new container on each call.
documents::InvoicePrintSide invoicePrintSide() {
    return {kInvoiceDocumentType, kHeaderGroups, invoiceHeaderItems, kRowEntries,
            [] { return std::make_unique<TFaktContainer>(); }};
}

}  // namespace

printforms::VariablesMenus invoiceVariablesMenus() { return documents::InvoiceVariablesMenus(invoicePrintSide()); }

// Sets the hook for open invoices and registers the type. The hook is a plain assignment, so
// running this again puts the same function back.
void registerInvoicePrinting() {
    // The open invoice prints the payment text, the advance date and the VAT
    // groups its own printing computes, so both print paths say the same.
    openInvoicePrintHook() = [](const InvoiceModel &m, OpenInvoiceValues &v) {
        // One call yields both the payment text and the advance date, so the two come from the
        // same input.
        const PaymentTexts texts = MakePaymentTexts(PaymentInputOf(m));
        v.document.paymentText = texts.payment;
        v.document.advanceText = texts.advanceDate;
        v.document.vatGroups = InvoiceVatSlots(m);
    };
    documents::RegisterInvoicePrinting(invoicePrintSide());
}

}  // namespace sales
