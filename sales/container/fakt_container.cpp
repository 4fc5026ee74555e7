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

double AddLineVat(CurrentLine &line, printforms::TEilute &row, int clientType, const PrintVatRate *rate,
                  double amount) {
    line.vatIncluded = false;
    if (!rate)
        return 0;
    double vat = 0;
    if (rate->Pvmpr1 != 0 && clientType != 8 && clientType != 9) {
        vat = amount * rate->Pvmpr1 * 0.01;
        row.AddValue(91, fill::money(rate->Pvmpr1));
    } else if (rate->Pvmpr2 != 0) {
        vat = rate->Pvmpr2 * amount / (rate->Pvmpr2 + 100);
        line.net -= vat;
        line.price = line.quantity != 0 ? line.net / line.quantity : 0;
        row.AddValue(91, fill::money(rate->Pvmpr2));
        line.vatIncluded = true;
    } else {
        row.AddValue(91, fill::money(rate->Pvmpr1));
    }
    return core::RoundToDecimals(2, vat);
}

TFaktContainer::TFaktContainer() : Container(Kind::Detail) {}

void TFaktContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *request = dynamic_cast<const InvoicePrintRequest *>(source);
    if (!request || !request->source)
        return;
    QString folder = dataFolder();
    if (folder.isEmpty())
        folder = core::session().dataFolder;
    const InvoiceDocumentSource *s = request->source;
    switch (InvoiceSourceKind(request->kind)) {
    case InvoiceSourceKind::OpenInvoice:
        if (auto *src = dynamic_cast<const OpenInvoiceSource *>(s)) {
            const OpenInvoiceValues v = src->values();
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

// PMenuTitle of TfDok_Pard; the submenu goes into the hint.
constexpr MenuEntry kHeaderEntries[] = {
    {1, "Pilna data", nullptr},
    {83, "Sutrumpinta data: yyyy.mm.dd", nullptr},
    {114, "Sutrumpinta data: dd.mm.yyyy", nullptr},
    {115, "Pilna data angliškai", nullptr},
    {117, "Faktūros numeris", nullptr},
    {84, "Suma be PVM", "Bendros sumos"},
    {30, "PVM suma", "Bendros sumos"},
    {69, "Bendra suma", "Bendros sumos"},
    {70, "Apmokėta suma", "Bendros sumos"},
    {183, "Avanso gavimo data", "Bendros sumos"},
    {85, "Mokama suma", "Bendros sumos"},
    {106, "Bendra suma be antkainio/nuolaidos", "Bendros sumos"},
    {105, "Bendra antkainio/nuolaidos suma", "Bendros sumos"},
    {120, "Prekių suma", "Bendros sumos"},
    {121, "Taros suma", "Bendros sumos"},
    {124, "Bendra savikainos suma", "Bendros sumos"},
    {126, "Prekių suma su PVM", "Bendros sumos"},
    {150, "Delspinigių suma", "Bendros sumos"},
    {151, "Bendra suma su delspinigiais", "Bendros sumos"},
    {176, "Akcizų suma", "Bendros sumos"},
    {33, "PVM tarifas", "Bendros sumos"},
    {31, "Valiutos ženklas", "Bendros sumos"},
    {228, "Valiutos kursas", "Bendros sumos"},
    {71, "Bendra suma žodžiais", "Bendros sumos"},
    {34, "Mokama suma žodžiais", "Bendros sumos"},
    {112, "Bendra suma žodžiais angliškai", "Bendros sumos"},
    {125, "Savikainos suma žodžiais", "Bendros sumos"},
    {152, "Bendra suma su delspinigiais žodžiais", "Bendros sumos"},
    {226, "Suma be PVM žodžiais", "Bendros sumos"},
    {132, "Suma pagr.valiuta", "Bendros sumos"},
    {133, "PVM suma pagr.valiuta", "Bendros sumos"},
    {134, "Mokama suma pagr.valiuta", "Bendros sumos"},
    {135, "Suma pagr.valiuta žodžiais", "Bendros sumos"},
    {142, "Kliento skola", "Bendros sumos"},
    {143, "Suma išmokėjimui (skola + mokama suma)", "Bendros sumos"},
    {187, "Suma išmokėjimui žodžiais", "Bendros sumos"},
    {234, "Skolos data", "Bendros sumos"},
    {233, "Kliento skola iki skolos datos", "Bendros sumos"},
    {252, "Suma be PVM EUR (LTL)", "Bendros sumos"},
    {253, "PVM suma EUR (LTL)", "Bendros sumos"},
    {254, "Bendra suma EUR (LTL)", "Bendros sumos"},
    {255, "Mokama suma EUR (LTL)", "Bendros sumos"},
    {258, "Suma išmokėjimui (skola + mokama suma) EUR (LTL)", "Bendros sumos"},
    {60, "Vežėjas", "Krovinio duomenys"},
    {61, "Automobilis", "Krovinio duomenys"},
    {62, "Vairuotojas", "Krovinio duomenys"},
    {177, "Vairuotojo asmens kodas", "Krovinio duomenys"},
    {63, "Pakrovimo vieta, data, laikas", "Krovinio duomenys"},
    {64, "Iškrovimo vieta, data, laikas", "Krovinio duomenys"},
    {65, "Žinios apie krovinį (I eilutė)", "Krovinio duomenys"},
    {66, "Žinios apie krovinį (II eilutė)", "Krovinio duomenys"},
    {38, "Bendras svoris", "Krovinio duomenys"},
    {72, "Bendras kiekis", "Krovinio duomenys"},
    {107, "Kodas", "Kliento padalinys"},
    {108, "Pavadinimas", "Kliento padalinys"},
    {109, "Gatvė", "Kliento padalinys"},
    {110, "Miestas/šalis", "Kliento padalinys"},
    {111, "Įmonės kodas", "Kliento padalinys"},
    {36, "Padalinio kodas", nullptr},
    {37, "Padalinys", nullptr},
    {32, "Mokėjimo sąlygos", nullptr},
    {100, "Kontaktas", nullptr},
    {67, "Komentaras", nullptr},
    {101, "Mūsų asmuo", nullptr},
    {81, "Viso svoris netto", nullptr},
    {82, "Viso svoris brutto", nullptr},
    {116, "Agentas", nullptr},
    {127, "Antkainis\nuolaida (%)", nullptr},
    {129, "Dėžių skaičius iš viso", nullptr},
    {136, "Dokumento Serija+Nr.", nullptr},
    {137, "Faktūros, iš kurios grąž.prekės, Nr.", nullptr},
    {188, "Faktūros,iš kurios grąž.prekės data", nullptr},
    {244, "Prekių suma", "Faktūros, iš kurios grąž.prekės  sumos"},
    {245, "PVM suma", "Faktūros, iš kurios grąž.prekės  sumos"},
    {246, "Suma su PVM", "Faktūros, iš kurios grąž.prekės  sumos"},
    {247, "Prekių sumos skirtumas", "Faktūros, iš kurios grąž.prekės  sumos"},
    {248, "PVM skirtumas", "Faktūros, iš kurios grąž.prekės  sumos"},
    {249, "Sumos su PVM skirtumas", "Faktūros, iš kurios grąž.prekės  sumos"},
    {138, "Kasos aparato Nr.", nullptr},
    {139, "Kasos aparato ID", nullptr},
    {140, "Čekio Nr.", nullptr},
    {225, "Čekio data", nullptr},
    {141, "Kliento sutarties numeris", nullptr},
    {149, "Kliento sutarties data", nullptr},
    {184, "Mokėjimo terminas", nullptr},
    {185, "Dokumento serija", nullptr},
    {186, "Dokumento numeris", nullptr},
    {190, "Sutartis galioja nuo datos", "Sutarties parametrai"},
    {191, "Sutartis galioja iki datos", "Sutarties parametrai"},
    {192, "Pirmos prekės kaina", "Sutarties parametrai"},
};

constexpr MenuEntry kTailEntries[] = {
    {227, "Atsiskaitymo data", nullptr},
    {229, "Bendras kiekis (suapvalintas iki sv.skaičiaus)", nullptr},
    {230, "Bendras svoris Netto (suapvalintas iki sv.skaičiaus)", nullptr},
    {231, "Bendras svoris Bruto (suapvalintas iki sv.skaičiaus)", nullptr},
    {236, "Sutarties numeris", nullptr},
    {259, "Užsakymo numeris", nullptr},
};

constexpr MenuEntry kRowEntries[] = {
    {86, "Kiekis", nullptr},
    {87, "Kaina be PVM", nullptr},
    {88, "Kaina su PVM", nullptr},
    {102, "Kaina su antkainiu/nuolaida", nullptr},
    {89, "PVM kodas", nullptr},
    {90, "PVM suma", nullptr},
    {91, "PVM tarifas", nullptr},
    {92, "Suma be PVM", nullptr},
    {93, "Suma su PVM", nullptr},
    {103, "Suma be antkainio/nuolaidos", nullptr},
    {94, "Antkainis/nuolaida %", nullptr},
    {104, "Atkainio/nuolaidos suma", nullptr},
    {95, "Vieneto svoris netto", nullptr},
    {96, "Svoris netto", nullptr},
    {97, "Vieneto svoris brutto", nullptr},
    {98, "Svoris brutto", nullptr},
    {118, "Galiojimo data", nullptr},
    {119, "Pastaba", nullptr},
    {235, "Pavadinimas", nullptr},
    {122, "Savikaina", nullptr},
    {123, "Savikainos suma", nullptr},
    {128, "Dėžių skaičius", nullptr},
    {130, "Kaina pagr.valiuta", nullptr},
    {131, "Suma pagr.valiuta", nullptr},
    {144, "Projekto kodas", nullptr},
    {145, "Projekto pavadinimas", nullptr},
    {146, "Objekto kodas", nullptr},
    {147, "Objekto pavadinimas", nullptr},
    {168, "Kaina be PVM (du ženklai po kablelio)", nullptr},
    {169, "Kaina su PVM (du ženklai po kablelio)", nullptr},
    {170, "Kaina su antk/nuol (du ženklai po kabl.)", nullptr},
    {171, "Padalinio kodas", nullptr},
    {172, "Padalinio pavadinimas", nullptr},
    {173, "Akcizo kodas", nullptr},
    {174, "Akcizo tarifas", nullptr},
    {175, "Akcizo suma", nullptr},
    {232, "Suma be PVM - nuolaida", nullptr},
    {237, "Sutarties numeris", nullptr},
    {240, "Kiekis (iš kurio daromas grąžinimas)", nullptr},
    {241, "Suma (iš kurios daromas grąžinimas)", nullptr},
    {242, "Kiekio skirtumas (grąžinimas)", nullptr},
    {243, "Sumos skirtumas (grąžinimas)", nullptr},
    {250, "Prekės kaina EUR (LTL)", nullptr},
    {251, "Prekės suma EUR (LTL)", nullptr},
    {256, "Prekės kaina su PVM EUR (LTL)", nullptr},
    {257, "Prekės suma su PVM EUR (LTL)", nullptr},
};

printforms::VariableItem menuItem(int slot, const QString &caption, const QString &submenu) {
    return printforms::VariableItem{caption, submenu.isEmpty() ? caption : submenu + QStringLiteral(": ") + caption,
                                    slot};
}


}  // namespace

printforms::VariablesMenus invoiceVariablesMenus() {
    printforms::VariablesMenus m;
    printforms::AppendVariables(m.header, kHeaderEntries);
    // The six client departments of a contract: name, street, city, code.
    const char *parts[] = {"Pavadinimas", "Gatvė", "Miestas", "Kodas"};
    for (int n = 1; n <= 6; ++n) {
        const QString sub = QStringLiteral("Sutarties parametrai / Kliento padalinys %1").arg(n);
        for (int i = 0; i < 4; ++i)
            m.header << menuItem(201 + 4 * (n - 1) + i, QString::fromUtf8(parts[i]), sub);
    }
    const QString vatSub = QStringLiteral("Sumos pagal PVM tarifus");
    // Groups 1 to 5, then 6 to 8 in their own range.
    const struct {
        int first, sixth;
        const char *caption;
    } vatKinds[] = {{153, 206, "Apmokestinama suma"}, {158, 209, "PVM tarifas"}, {163, 212, "PVM suma"},
                    {178, 215, "PVM komentaras"}};
    for (const auto &k : vatKinds) {
        for (int g = 0; g < 8; ++g) {
            const int slot = g < 5 ? k.first + g : k.sixth + (g - 5);
            m.header << menuItem(slot, QString::fromUtf8(k.caption) + QString::number(g + 1), vatSub);
        }
    }
    printforms::AppendVariables(m.header, kTailEntries);
    // The shared groups go first: company, buyer, carrier.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(m.header, int(printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.size()),
                                  printforms::SharedGroup::Buyer);
    printforms::InsertSharedGroup(m.header,
                                  int(printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.size() +
                                      printforms::SharedVariablesMenu(printforms::SharedGroup::Buyer).items.size()),
                                  printforms::SharedGroup::Carrier);
    printforms::AppendVariables(m.rows, kRowEntries);
    printforms::InsertSharedGroup(m.rows, 0, printforms::SharedGroup::Goods);
    return m;
}

void registerInvoicePrinting() {
    // The open invoice prints the payment text, the advance date and the VAT
    // groups its own printing computes, so both print paths say the same.
    openInvoicePrintHook() = [](const InvoiceModel &m, OpenInvoiceValues &v) {
        const PaymentTexts texts = MakePaymentTexts(PaymentInputOf(m));
        v.document.paymentText = texts.payment;
        v.document.advanceText = texts.advanceDate;
        v.document.vatGroups = InvoiceVatSlots(m);
    };
    printforms::RegisterContainer(kInvoiceDocumentType, [] { return std::make_unique<TFaktContainer>(); });
    printforms::RegisterVariablesMenus(kInvoiceDocumentType, invoiceVariablesMenus());
}

}  // namespace sales
