/*
 * Copies a finished journal from memory into the numbered slots of its printed form, and registers
 * that form's container and variable menus. Kopijuoti sets the company slots and hands the journal
 * to a JournalCopy, whose run() walks the rows once, adds a form row for each one copiedRow()
 * accepts, and reads further fields of a document by key from the data folder's tables. The net
 * and sales-price totals grow during that walk, so the header slots are written after it. The slot
 * numbers tie run() and its helpers to the menus, so a number changed in one place must change in
 * the other.
 */
#include "reports/trade/journal_container.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "reports/trade/journal_rows.h"

#include <memory>

namespace trade {

namespace {

// The sign is dropped only after rounding: -0.004 formats as "-0.00" and becomes "0.00", while
// -0.006 stays "-0.01".
QString fixed2(double v) {
    QString t = QString::number(v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

// The captions hold Lithuanian letters, so they are read as UTF-8; one text serves both text
// fields of the item.
printforms::VariableItem fzVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// The rows the form gets: every row up to the last one, but the grand total
// of the short and totals-only forms (its values are slots 102 and 103).
bool copiedRow(const JournalResult &r, const JournalRow &row) {
    // The kind is tested as well as the form, because form 1 of a prepayment journal means totals
    // only: its grand total row is left out, while that of a detailed invoice journal is kept.
    return !(row.kind == JournalRow::GrandTotal && !(r.kind == JournalKind::Invoices && r.form == 1));
}

// A table of the data folder opened read-only on an index, or none when it
// cannot be opened.
std::unique_ptr<db::Table> openTable(const QString &folder, const char *table, const QString &index = QString()) {
    auto t = std::make_unique<db::Table>(folder, QString::fromLatin1(table));
    t->open(db::OpenMode::ReadOnly);
    if (!index.isEmpty()) t->setIndex(index);
    return t;
}

// One pass over one journal. It keeps references to the container and the result, so both must
// outlive it, and its totals start at zero and are never reset, so an object serves a single
// run().
class JournalCopy {
public:
    JournalCopy(printforms::Container &c, const JournalResult &r) : c_(c), r_(r), fill_(r.dataFolder) {}

    void run() {
        const bool invoices = r_.kind == JournalKind::Invoices;
        const QString folder = r_.dataFolder;
        // The filler's client table has to be open before the first AddClientValues call below,
        // and is closed after the last one.
        fill_.OpenClientVariablesTable();
        clients_ = openTable(folder, ddf::Pirktiek::table_);
        if (invoices) {
            departments_ = openTable(folder, ddf::Padal::table_);
            if (r_.mode == 2) {
                book_ = openTable(folder, ddf::pirknyg1::table_);
                // The purchase is looked up through the index PKnyga, so the journal's own key,
                // faktNr, can be used for it in purchase().
                purchases_ = openTable(folder, ddf::pirkim1::table_, QStringLiteral("PKnyga"));
            } else {
                sales_ = openTable(folder, ddf::pard1::table_);
                contracts_ = openTable(folder, ddf::sutart1::table_);
                contractKinds_ = openTable(folder, ddf::sutrusys::table_, QStringLiteral("Kodas"));
            }
        }
        for (const JournalRow &row : r_.rows) {
            if (!copiedRow(r_, row)) continue;
            printforms::TEilute &e = c_.rows().AddRow();
            // Only documents and the headings of the grouping "Klientas" name a client.
            if (row.client && (row.kind == JournalRow::Document || row.kind == JournalRow::Heading)) {
                fill_.AddClientValues(e, *row.client);
                if (clients_->findKey({*row.client})) {
                    // Slot 124 holds PVMMokKodas, or Ikodas when that is blank. It is left unset
                    // when the client's record is not found.
                    QString code = clients_->field(QStringLiteral("PVMMokKodas")).asString().trimmed();
                    if (code.isEmpty()) code = clients_->field(QStringLiteral("Ikodas")).asString().trimmed();
                    e.AddValue(124, code);
                }
            }
            // Grid columns 0 to 5 go to slots 81 to 86. journalCell pads for aligned output, so
            // the blanks are cut here: an amount of 12.5 arrives as "       12.50" and is stored
            // as "12.50".
            for (int c = 0; c < 6; ++c) e.AddValue(81 + c, journalCell(row, c).trimmed());
            // Headings, account lines and totals stop here. If they went on to net(), amounts
            // already counted with their documents would be added to the net total again.
            if (row.kind != JournalRow::Document) continue;
            if (!invoices) {
                net(e, row);
            } else if (r_.mode == 2) {
                // The net amount needs only the journal row, so it is written before purchase(),
                // which returns early when the book has no such record.
                net(e, row);
                purchase(e, row);
            } else {
                sale(e, row);
            }
        }
        const bool prepayments = r_.kind == JournalKind::Prepayments;
        c_.setSlot(104, r_.caption);
        c_.setSlot(1, r_.labelLaikotarpis);
        c_.setSlot(118, r_.labelKlientas);
        c_.setSlot(119, r_.labelPadalinys);
        // These two totals come ready from the result, which is why copiedRow() can leave out the
        // grand total row. Slot 125 is the sum net() has built and is complete only after the
        // loop.
        c_.setSlot(102, fixed2(r_.totalAmount));
        c_.setSlot(103, fixed2(r_.totalVat));
        c_.setSlot(125, fixed2(netTotal_));
        // A prepayment journal leaves these slots unset. For sales slot 123 shows 0.00, since only
        // purchase() adds to that total.
        if (!prepayments) {
            c_.setSlot(130, r_.departmentText);
            c_.setSlot(131, r_.departmentName);
            c_.setSlot(120, r_.labelAgentas);
            c_.setSlot(121, r_.labelVairuot);
            c_.setSlot(122, r_.labelRusis);
            c_.setSlot(123, fixed2(salesPriceTotal_));
            c_.setSlot(132, core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"),
                                                r_.totalAmount));
        }
        fill_.CloseClientVariablesTable();
    }

private:
    // Slot 97, the amount without VAT, added to the net total.
    void net(printforms::TEilute &e, const JournalRow &row, bool vatIncluded = false) {
        // A missing amount or VAT counts as 0. An amount of 121 with VAT of 21 gives 100.00, or
        // 121.00 when vatIncluded is set. The total adds the unrounded value, so it can differ by
        // a cent from the sum of the printed rows: two rows of 10.004 print 10.00 each, but total
        // 20.01.
        const double v = row.amount.value_or(0) - (vatIncluded ? 0 : row.vat.value_or(0));
        e.AddValue(97, fixed2(v));
        netTotal_ += v;
    }
    // A null code writes neither slot; a code missing from the dictionary writes slot 135 without
    // a name in 136.
    void department(printforms::TEilute &e, const QVariant &code) {
        if (code.isNull()) return;
        e.AddValue(135, code.toString());
        if (departments_->findKey({code})) e.AddValue(136, departments_->field(QString::fromLatin1(ddf::Padal::Pava)).asString());
    }
    void sale(printforms::TEilute &e, const JournalRow &row) {
        if (!sales_->findKey({row.faktNr})) return;
        db::Table &s = *sales_;
        const auto f = [&](const char *name) { return s.field(QString::fromLatin1(name)); };
        e.AddValue(87, f("Tekstas").asString());
        e.AddValue(88, f("Sutartis").asString());
        e.AddValue(89, f("Uzsakymas").asString());
        e.AddValue(90, f("DokumentoNr").asString());
        e.AddValue(91, f("KasosNr").asString());
        e.AddValue(92, f("KasosID").asString());
        e.AddValue(93, f("CekisNr").asString());
        e.AddValue(94, fixed2(f("NuolaidSuma").asFloat()));
        e.AddValue(95, fixed2(f("TarosSuma").asFloat()));
        e.AddValue(96, f("OData").asString());
        // The sale's record decides how the net amount is worked out, so net() is called here and
        // not from run(): with IsKur equal to "1" the VAT is not subtracted.
        net(e, row, f("IsKur").asString().trimmed() == QLatin1String("1"));
        const QVariant contract = f("Sutartis").value();
        const QVariant departmentCode = f("PKodas").value();
        // The contract is looked up by a two-part key whose first part is always 0 here; a sale
        // without a contract leaves slots 133 and 134 unset.
        if (!contract.isNull() && contracts_->findKey({0, contract})) {
            const QString kind = contracts_->field(QStringLiteral("Rusis")).asString();
            e.AddValue(133, kind);
            // The contract kinds of sales and purchases alike have no PirkPard.
            for (contractKinds_->findNearest({kind}); !contractKinds_->eof() && contractKinds_->keyMatches({kind});
                 contractKinds_->next()) {
                if (contractKinds_->field(QStringLiteral("PirkPard")).isNull()) {
                    e.AddValue(134, contractKinds_->field(QStringLiteral("Pavadinimas")).asString());
                    break;
                }
            }
        }
        department(e, departmentCode);
    }
    void purchase(printforms::TEilute &e, const JournalRow &row) {
        if (!book_->findKey({row.faktNr})) return;
        db::Table &b = *book_;
        const auto f = [&](const char *name) { return b.field(QString::fromLatin1(name)); };
        e.AddValue(90, f("TFaktNr").asString());
        e.AddValue(96, f("OData").asString());
        e.AddValue(126, f("Fondas").asString());
        e.AddValue(127, f("IStraipsnis").asString());
        // Slots 87 and 128 come from the purchase itself, not from the book, and stay unset when
        // no purchase is found for the book's number.
        if (purchases_->findKey({row.faktNr})) {
            e.AddValue(87, purchases_->field(QStringLiteral("Tekstas")).asString());
            e.AddValue(128, purchases_->field(QStringLiteral("FaktNr")).asString());
        }
        const double salesPrice = f("PardSuma").asFloat();
        // The price changes sign with a negative document: a PardSuma of 50 on an amount of -30
        // prints as -50.00 and lowers the total by 50. A missing amount counts as 0 and leaves the
        // sign alone.
        if (row.amount.value_or(0) >= 0) {
            e.AddValue(98, fixed2(salesPrice));
            salesPriceTotal_ += salesPrice;
        } else {
            e.AddValue(98, fixed2(-salesPrice));
            salesPriceTotal_ -= salesPrice;
        }
        // For purchases the department slots depend on numberChoice; sale() does not look at it.
        if (r_.numberChoice) department(e, f("PKodas").value());
    }

    printforms::Container &c_;
    const JournalResult &r_;
    printforms::VariableFillers fill_;
    // run() opens just the tables that the journal's kind and mode need. The others stay null, so
    // sale() and purchase() may be called only in their own mode.
    std::unique_ptr<db::Table> clients_, departments_, book_, purchases_, sales_, contracts_, contractKinds_;
    double netTotal_ = 0, salesPriceTotal_ = 0;
};

}  // namespace

TFaktZurnContainer::TFaktZurnContainer() : Container(Kind::Detail) {}

// The company slots are set first, so they are filled whatever the source is. The cast gives null
// for no source or one of another type, and the copy is then skipped, as it is for a journal by
// groups.
void TFaktZurnContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *journal = dynamic_cast<const JournalResult *>(source);
    if (!journal || journal->kind == JournalKind::ByGroups) return;
    JournalCopy(*this, *journal).run();
}

void registerInvoiceJournalContainer() {
    printforms::RegisterContainer(kInvoiceJournalFormType, [] { return std::make_unique<TFaktZurnContainer>(); });
    printforms::VariablesMenus m;
    m.header = {fzVariable("Ataskaitos pavadinimas", 104),
                fzVariable("Laikotarpis", 1),
                fzVariable("Klientas", 118),
                fzVariable("Padalinys", 119),
                fzVariable("Padalinio kodas", 130),
                fzVariable("Padalinio pavadinimas", 131),
                fzVariable("Agentas", 120),
                fzVariable("Vairuotojas", 121),
                fzVariable("Rūšis", 122),
                fzVariable("Iš viso mokama suma", 102),
                fzVariable("Iš viso PVM suma", 103),
                fzVariable("Iš viso suma pagal pardavimo kainą", 123),
                fzVariable("Iš viso suma be PVM", 125),
                fzVariable("Bendra suma žodžiais", 132)};
    // The shared group goes in after the list is assigned, because the assignment would discard
    // anything inserted earlier. The same order holds for the buyer's group in the rows menu.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    // The menu serves both modes, so some slots stay empty by mode: 88, 89, 91 to 95, 133 and 134
    // are written for sales only, and 98 and 126 to 128 for purchases only. Slot 90 is DokumentoNr
    // for a sale and TFaktNr for a purchase.
    m.rows = {fzVariable("Data", 81),
              fzVariable("Numeris", 82),
              fzVariable("Kliento kodas", 83),
              fzVariable("Kliento pavadinimas", 84),
              fzVariable("PVM mokėtojo kodas/įmonės kodas", 124),
              fzVariable("Mokama suma", 85),
              fzVariable("PVM suma", 86),
              fzVariable("Suma be PVM", 97),
              fzVariable("Komentaras", 87),
              fzVariable("Sutartis", 88),
              fzVariable("Sutarties rūšis", 133),
              fzVariable("Sutarties rūšies pavadinimas", 134),
              fzVariable("Užsakymas", 89),
              fzVariable("Dokumento Nr.", 90),
              fzVariable("Kasos aparato Nr.", 91),
              fzVariable("Kasos aparato ID", 92),
              fzVariable("Čekio Nr.", 93),
              fzVariable("Nuolaidos suma", 94),
              fzVariable("Taros suma", 95),
              fzVariable("Operacijos data", 96),
              fzVariable("Suma pagal pardavimo kainą", 98),
              fzVariable("Dokumento gavimo data", 126),
              fzVariable("Nuoroda", 127),
              fzVariable("Pirkimo fakūtros numeris", 128),
              fzVariable("Padalinio kodas", 135),
              fzVariable("Padalinio pavadinimas", 136)};
    printforms::InsertSharedGroup(m.rows, 2, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kInvoiceJournalFormType, m);
}

}  // namespace trade
