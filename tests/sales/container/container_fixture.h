// A company with a buyer, goods, VAT codes and payment terms, and the
// sources of each kind as plain fakes, for the tests of the sales-invoice
// container.
#pragma once

#include "sales/invoice_fixture.h"

#include "core/company_settings.h"
#include "platform/db/folder.h"
#include "printforms/container.h"
#include "printforms/registry.h"
#include "sales/container/fakt_container.h"
#include "sales/container/invoice_sources.h"

#include <memory>

namespace containertest {

// values() returns a copy of v, so a test can change v between two prints and the next print sees
// the new figures. The other fakes work the same way.
struct FakeOpenInvoice : sales::OpenInvoiceSource {
    sales::OpenInvoiceValues v;
    sales::OpenInvoiceValues values() const override { return v; }
};
struct FakePrepayment : sales::PrepaymentSource {
    sales::PrepaymentValues v;
    sales::PrepaymentValues values() const override { return v; }
};
struct FakeContract : sales::ContractSource {
    sales::ContractValues v;
    sales::ContractValues values() const override { return v; }
};
// Orders carry the same values as contracts; the separate base type is what tells the two sources
// apart.
struct FakeOrder : sales::OrderSource {
    sales::ContractValues v;
    sales::ContractValues values() const override { return v; }
};
struct FakeSalesReturn : sales::SalesReturnSource {
    sales::ReturnValues v;
    sales::ReturnValues values() const override { return v; }
};
// Shares ReturnValues with the sales return, so one line helper serves both.
struct FakePurchaseReturn : sales::PurchaseReturnSource {
    sales::ReturnValues v;
    sales::ReturnValues values() const override { return v; }
};
struct FakeWaybill : sales::WaybillSource {
    sales::WaybillValues v;
    sales::WaybillValues values() const override { return v; }
};

// Gives the container tests a fixed company whose codes they use as plain numbers: buyers 5, 8 and
// 11, goods 10, 11 and 90, VAT codes 1 to 3.
class ContainerFixture : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // This is a reference to settings shared by the whole process. Currency and rate are set
        // again for each test, because some tests switch them.
        core::CompanySettings &s = core::companySettings();
        s.company.IMPAV = QStringLiteral("UAB Tarvelis");
        s.currencySign = QStringLiteral("EUR");
        s.euroRate = 1;
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Poztp", 1}, {"Gatve", "Gedimino 1"},
                               {"Adres", "Vilnius"}, {"Salis", "Lietuva"}});
        // Buyers 8 and 11 have a Poztp equal to their own code. Type 8 is charged no added VAT,
        // and type 11 is the household buyer whose gross amount is rounded.
        addRow("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Eksportas"}, {"Poztp", 8}});
        addRow("Pirktiek.db", {{"Tpkodas", 11}, {"TPav", "Gyventojas"}, {"Poztp", 11}});
        addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"Poz", "S"}});
        // Poz "D" makes the goods of this group interest. Goods 90 belong to it, which is how a
        // stored line is recognised without a mark of its own.
        addRow("Lentyna.db", {{"Lnr", 4}, {"LPav", "Delspinigiai"}, {"Poz", "D"}});
        // The two weights differ so that net and gross cannot be mixed up: 2 pieces weigh 1.00 and
        // 1.20. Goods 11 have none.
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"Svoris", 0.5},
                             {"SvorisBrutto", 0.6}});
        addRow("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "kg"}, {"LNr", 3}});
        addRow("prekes.db", {{"PrKodas", 90}, {"PrPav", "Delspinigiai"}, {"Vienet", "Eur"}, {"LNr", 4}});
        // Emptied first, so the codes below are the whole table and none is there twice.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Koment", "PVM 21%"}});
        // PVMPr1 is added on top of an amount, PVMPr2 is contained in it. Under code 1 an amount
        // of 100 gives 21 of VAT; under code 2 an amount of 121 contains 21.
        addRow("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 0}, {"PVMPr2", 21}, {"Koment", "Su PVM"}});
        addRow("pvm.db", {{"PVMKod", 3}, {"PVMPr1", 9}, {"PVMPr2", 0}, {"Koment", "PVM 9%"}});
        db::Folder::emptyTable(dataFolder(), "Mter.db");
        addRow("Mter.db", {{"Kodas", "K"}, {"Tipas", "K"}, {"Dienos", 0}});
        addRow("Mter.db", {{"Kodas", "G"}, {"Tipas", "G"}, {"Dienos", 0}});
        // Thirty days from 2024.03.01 is 2024.03.31, the date the payment conditions print.
        addRow("Mter.db", {{"Kodas", "30"}, {"Tipas", "N"}, {"Dienos", 30}});
        // Must come before print(), which creates the container by document type from the
        // registrations.
        sales::registerInvoicePrinting();
    }
    void TearDown() override {
        printforms::ClearRegistrations();
        InvoiceFixture::TearDown();
    }

    // Runs one print as far as the filled container. The kind is passed apart from the source, so
    // a test can pair them wrongly on purpose. The request is a local that ends with this call, so
    // results are read from the returned container, which also owns the rows: a reference to a row
    // is good while the container is kept.
    std::unique_ptr<printforms::Container> print(int kind, const sales::InvoiceDocumentSource *source) {
        auto c = printforms::CreateContainer(sales::kInvoiceDocumentType);
        EXPECT_TRUE(c);
        const sales::InvoicePrintRequest request(kind, source);
        c->setDataFolder(dataFolder());
        c->prepare(1, &request);
        return c;
    }

    // A stored confirmed invoice of buyer 5.
    void storeInvoice(int number, double suma, double vat, const QList<QPair<QString, QVariant>> &more = {}) {
        // Fields in more come after the defaults and replace those of the same name, so FaktD or
        // MTerm can be set per test.
        addInvoice(number, QList<QPair<QString, QVariant>>{{"TpKodas", 5}, {"TPoz", "T"}, {"Suma", suma},
                                                           {"PVMSu", vat}} +
                               more);
    }
    // Sum and VAT are stored as given and not worked out from quantity and price, so the caller
    // has to pass figures that agree, such as 2, 10, 20 and 4.2.
    void storeLine(int number, int nr, int goods, double qty, double price, double sum, int vatCode, double vat,
                   const QList<QPair<QString, QVariant>> &more = {}) {
        addRow("pard2.db", QList<QPair<QString, QVariant>>{{"FaktNr", number},
                                                           {"EilNr", nr},
                                                           {"PrKodas", goods},
                                                           {"PrKiekis", qty},
                                                           {"Kaina", price},
                                                           {"PrSuma", sum},
                                                           {"PVM", vatCode},
                                                           {"PVMsuma", vat}} +
                               more);
    }
    // The amount is the unrounded product; a test that needs a rounded one overwrites it. No VAT
    // amount is set, so the container has to find it from the code.
    static documents::DocumentLine line(int goods, double qty, double price, int vatCode, int group = 0) {
        documents::DocumentLine l;
        l.goods = goods;
        l.quantity = qty;
        l.priceDocument = price;
        l.amountDocument = qty * price;
        l.vatCode = vatCode;
        l.group = group;
        return l;
    }
    // Designated initialisers must follow the order in which the struct declares its members.
    static sales::ContractLine contractLine(int goods, double qty, double price, double sum, int vatCode) {
        return {.PrKodas = goods, .Kiekis = qty, .Kaina = price, .Suma = sum, .PVMKodas = vatCode};
    }
    // sold: the quantity of the invoice returned from; returned: of the return.
    static sales::ReturnLine returnLine(int goods, double sold, double returned, double price, double sum,
                                        int vatCode) {
        return {.Kodas = goods, .Kiekis = sold, .GrazKiekis = returned, .Kaina = price, .Suma = sum, .Pvm = vatCode};
    }
    // The waybill has its own goods name, which may differ from the one on the goods card.
    static sales::WaybillLine waybillLine(int goods, const QString &name, double qty, double price, double sum,
                                          int vatCode) {
        return {.Kodas = goods, .Pavad = name, .Kiekis = qty, .Kaina = price, .Suma = sum, .Pvm = vatCode};
    }
    // A header without lines or totals. Tests add what they need, and the totals are not derived
    // from the lines here.
    static sales::OpenInvoiceValues openInvoice() {
        sales::OpenInvoiceValues v;
        v.document.header.number = 100;
        v.document.header.date = QStringLiteral("2024.03.01");
        v.document.header.client = 5;
        v.currencySign = QStringLiteral("EUR");
        return v;
    }
};

}  // namespace containertest
