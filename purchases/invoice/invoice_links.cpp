/*
 * Brings the data of a purchase contract or order into an invoice, and gathers from an invoice the
 * values that documents formed out of it need. ApplyContract and ApplyOrder share one routine: it
 * reads the header by SQL, sets supplier, term and comment on the model, stores the number and, if
 * the setting says so, takes the goods over as lines. That order matters, because the model's
 * Leave rules run on the value just set and the advances are loaded for the final supplier and
 * contract. The receipt part only reads the model and the data folder, and puts its result into a
 * work table and two totals.
 */
#include "purchases/invoice/invoice_links.h"

#include "contracts/contract_settings.h"
#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_rows.h"
#include "payments/open_requests.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "purchases/invoice/invoice_model.h"
#include "sales/open_requests.h"

#include <QMap>

#include <cmath>
#include <optional>

namespace purchases {

namespace {

QString lkTable(const char *name) { return QString::fromLatin1(name); }

// A contract number typed into an edit; nullopt for text that is no number.
std::optional<int> lkNumber(const QString &text) {
    // toInt takes the whole trimmed text or fails: " 12 " gives 12, while "12a", an empty text and
    // a number too large for int give nullopt.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// Text that is no number and a number without a matching row both give the default header, found
// false and every value empty or 0, so a caller may copy the fields without testing found.
ContractHeader readContractHeader(const QString &folder, const QString &numberText, int kind) {
    ContractHeader h;
    const std::optional<int> number = lkNumber(numberText);
    if (!number) return h;
    const db::SqlTable c(folder, lkTable(ddf::sutart1::table_), QStringLiteral("c"));
    db::Query q(folder);
    // The select order is the index order of q.value below. The kind test and the common-contract
    // flag stand in brackets, so the number and Paskutinis = 1 hold for both alternatives.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 AND %8 = 1 AND (%9 OR %10 = 1)")
                  .arg(c.field(QStringLiteral("Klientas")), c.field(QStringLiteral("MTer")),
                       c.field(QStringLiteral("SutNumeris")), c.field(QStringLiteral("Data")),
                       c.field(QStringLiteral("Komentaras")), c.from(),
                       c.where(QStringLiteral("Numeris"), QStringLiteral("="), QStringLiteral(":n")),
                       c.field(QStringLiteral("Paskutinis")),
                       c.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral(":k")),
                       c.field(QStringLiteral("PozymisBendra"))));
    q.bind(QStringLiteral(":n"), *number);
    q.bind(QStringLiteral(":k"), kind);
    q.exec();
    if (q.eof()) return h;
    h.found = true;
    h.client = int(q.value(0).toLongLong());
    // The term is trimmed because it serves as a code; the number, date and comment keep their
    // stored text.
    h.term = q.value(1).toString().trimmed();
    h.number = q.value(2).toString();
    h.date = q.value(3).toString();
    h.comment = q.value(4).toString();
    return h;
}

// An empty list means either that the text is no number, that no contract matches or that the
// contract has no lines; the caller cannot tell these apart.
QList<ContractLine> readContractLines(const QString &folder, const QString &numberText, int kind) {
    QList<ContractLine> out;
    const std::optional<int> number = lkNumber(numberText);
    if (!number) return out;
    const db::SqlTable c(folder, lkTable(ddf::sutart1::table_), QStringLiteral("c"));
    const db::SqlTable l(folder, lkTable(ddf::sutart3::table_), QStringLiteral("l"));
    // The goods table is joined from the left, so a contract line whose goods item no longer
    // exists still comes, with an empty name and unit.
    const db::SqlTable g(folder, lkTable(ddf::prekes::table_), QStringLiteral("g"));
    // The arg calls below are chained, and each fills the lowest places still open: nine, nine and
    // two strings for %1 to %20. A new field therefore has to be added at the matching position in
    // both the text and the arguments.
    db::Query q(folder);
    // The lines of the latest version: the header's and the lines' version
    // numbers equal (a blank counts as the first, 0), the header of the kind
    // or common.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 JOIN %9 ON %10 AND %11 AND "
                             "coalesce(%12, 0) = coalesce(%13, 0) LEFT JOIN %14 ON %15 "
                             "WHERE %16 AND %17 = 1 AND (%18 = :k OR %19 = 1) ORDER BY %20")
                  .arg(l.field(QStringLiteral("PrKodas")), g.field(QStringLiteral("PrPav")),
                       g.field(QStringLiteral("Vienet")), l.field(QStringLiteral("Kaina")),
                       l.field(QStringLiteral("Kiekis")), l.field(QStringLiteral("PVMKodas")),
                       l.field(QStringLiteral("Padalinys")), c.from(), l.from())
                  .arg(l.where(QStringLiteral("PirkPard"), QStringLiteral("="), c.field(QStringLiteral("PirkPard"))),
                       l.where(QStringLiteral("Numeris"), QStringLiteral("="), c.field(QStringLiteral("Numeris"))),
                       l.field(QStringLiteral("Pakeitimas")), c.field(QStringLiteral("Pakeitimas")), g.from(),
                       g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))),
                       c.where(QStringLiteral("Numeris"), QStringLiteral("="), QStringLiteral(":n")),
                       c.field(QStringLiteral("Paskutinis")), c.field(QStringLiteral("PirkPard")))
                  .arg(c.field(QStringLiteral("PozymisBendra")), l.key(QStringLiteral("EilNr"))));
    q.bind(QStringLiteral(":n"), *number);
    q.bind(QStringLiteral(":k"), kind);
    for (q.exec(); !q.eof(); q.next()) {
        ContractLine r;
        r.goods = int(q.value(0).toLongLong());
        r.name = q.value(1).toString();
        r.unit = q.value(2).toString();
        r.price = q.value(3).toDouble();
        r.quantity = q.value(4).toDouble();
        r.vat = int(q.value(5).toLongLong());
        r.department = int(q.value(6).toLongLong());
        out << r;
    }
    return out;
}

// The rows are read before the question is put, so an unknown number or a contract without lines
// neither asks nor deletes anything.
bool TakeOverContractLines(PurchaseInvoiceModel &m, const QString &text, int kind, const core::Answers &answers) {
    if (!lkNumber(text)) return false;
    const QList<ContractLine> rows = readContractLines(m.dataFolder(), text, kind);
    if (rows.isEmpty()) return false;
    if (m.lineCount() > 0) {
        const core::Answer a = answers.answer(
            core::Ask::question(0, QStringLiteral("Ar prieš įrašant sutarties prekes, ištrinti esančias prekes?")));
        // Yes empties the invoice first, No adds the contract's lines behind the present ones, and
        // any other answer leaves the invoice as it was.
        if (a == core::Answer::Yes) m.setLines({});
        else if (a != core::Answer::No) return false;
    }
    const core::CompanySettings &s = core::companySettings();
    // The optional surely holds a value here, since the same text passed the test at the top.
    const int contract = *lkNumber(text);
    // One write spans all the appended lines and is committed after the loop, before Recalculate
    // reads them.
    documents::OneWorkWrite write;
    for (const ContractLine &c : rows) {
        LineRow line = m.NewLine();
        line.Kodas = c.goods;
        line.Pavadinimas = c.name;
        line.Vnt = c.unit;
        // Called after the goods code is set and before quantity, price, VAT code and department,
        // so for those the contract's values have the last word over whatever the goods item
        // supplies.
        m.FillLineFromGoods(line);
        line.Kiekis = core::RoundToDecimals(s.company.Pr_Kiek, c.quantity);
        // The price as the Kaina column keeps purchase prices.
        line.Kaina = core::RoundToDecimals(s.company.Pirk_Kain, c.price);
        // The sum is built from the rounded price and quantity, so the line agrees with what it
        // shows: with two price decimals, 3.456 for 10 units gives 3.46 * 10 = 34.60, not 34.56.
        line.Suma = core::RoundToDecimals(2, line.Kaina * line.Kiekis);
        // Department 0 in a contract line means none given, and the invoice's own department
        // stands in.
        line.Padalinys = c.department != 0 ? c.department : m.header.PKodas;
        line.Pvm = c.vat;
        line.Sutartis = contract;
        m.appendLine(line);
    }
    write.commit();
    m.Recalculate(true);
    m.currentLine = 0;
    m.SetModified();
    return true;
}

namespace {

// An empty text skips supplier, term and comment, so clearing the edit keeps them and only sets
// the number to 0.
void applyContractOrOrder(PurchaseInvoiceModel &m, const QString &text, int kind, const core::Answers &answers) {
    const bool order = kind == kPurchaseOrder;
    const ContractHeader c = readContractHeader(m.dataFolder(), text, kind);
    if (!text.trimmed().isEmpty()) {
        // An unknown number gives empty values, and their rules run on them.
        m.header.TpKodas = c.client;
        // Runs before the term is written, so whatever the supplier's rule does to the term, the
        // contract's own term replaces it; LeaveTerm then works on that one.
        m.LeaveSupplier();
        m.header.MTerm = c.term;
        m.LeaveTerm();
        // A contract's own comment wins when it is not blank. An order, or a contract without a
        // comment, gets the text built from date and number.
        m.header.Tekstas = !order && !c.comment.trimmed().isEmpty()
                               ? c.comment
                               : core::FillDocumentComment(c.date, c.number, QString(), order);
    }
    if (order) {
        m.header.Uzsakymas = lkNumber(text).value_or(0);
    } else {
        // Text that is no number is stored as 0, and the lines below then lose their contract
        // number as well.
        m.header.Sutartis = lkNumber(text).value_or(0);
        QList<LineRow> lines = m.lines();
        // The untouched list is kept so that writeChangedLines can compare old and new rows. The
        // copy is cheap: QList shares its data until the loop changes the other one.
        const QList<LineRow> before = lines;
        for (LineRow &l : lines) l.Sutartis = m.header.Sutartis;
        m.writeChangedLines(before, lines);
    }
    const contracts::ContractSettingsData &cs = contracts::ContractSettings();
    // Comes after the present lines got their number. The result is not looked at: when the user
    // cancels the takeover, the supplier, term and number set above stay.
    if (order ? cs.uzsPirkimePerkelti : cs.pirkimePerkelti) TakeOverContractLines(m, text, kind, answers);
    // The advance query uses the supplier and contract just changed, so a list already open, or
    // announced by the indicator, has to be read again.
    if (m.advanceIndicator || m.advancesOpen) m.LoadAdvances();
    m.SetModified();
}

}  // namespace

void ApplyContract(PurchaseInvoiceModel &m, const QString &text, const core::Answers &answers) {
    applyContractOrOrder(m, text, kPurchaseContract, answers);
}

void ApplyOrder(PurchaseInvoiceModel &m, const QString &text, const core::Answers &answers) {
    applyContractOrOrder(m, text, kPurchaseOrder, answers);
}

bool VatAlreadyOffset(const QString &folder, int supplier, const QString &supplierInvoiceNumber) {
    db::Table t(folder, lkTable(ddf::mok2::table_));
    t.open(db::OpenMode::ReadOnly);
    // With this index the rows of one supplier and number lie side by side: findNearest goes to
    // the first, and the loop can stop at the first row with another key.
    t.setIndexFields(QStringLiteral("Gkodas;TfaktNr"));
    const QVariantList key{supplier, supplierInvoiceNumber};
    // Every line of the number: an ordinary payment of the invoice may come
    // before its offset.
    for (t.findNearest(key); !t.eof() && t.keyMatches(key); t.next())
        if (t.field(ddf::mok2::Mbud).asInteger() == payments::kVatOffsetMethod) return true;
    return false;
}

// The purchase is turned round: its supplier becomes the buyer of the sale. The quantity is a
// plain sum over the lines, whatever their units.
sales::PurchaseSaleRequest saleRequestOf(const PurchaseInvoiceModel &m) {
    sales::PurchaseSaleRequest r;
    r.buyer = m.header.TpKodas;
    r.buyerName = m.supplierName;
    r.contract = m.header.Sutartis;
    r.date = m.header.FaktD;
    r.department = m.header.PKodas;
    r.paymentTerm = m.header.MTerm;
    r.comment = m.header.Tekstas;
    for (const LineRow &l : m.lines()) r.quantity += l.Kiekis;
    return r;
}

// Takes the VAT from the model's totals as they stand and does not recalculate, so the totals have
// to be current when this is called.
payments::VatOffset vatOffsetOf(const PurchaseInvoiceModel &m) {
    payments::VatOffset o;
    o.supplier = m.header.TpKodas;
    o.supplierName = m.supplierName;
    o.date = m.header.FaktD;
    o.supplierInvoiceNumber = m.header.TFaktNr;
    o.vat = m.totals.vat;
    return o;
}

// Works in three steps: create the work table, collect the supplier's open sales invoices by goods
// group into it, then add up the advances still free. The totals go back in the result and are not
// stored in the table.
ReceiptPrintData PrepareReceiptPrint(PurchaseInvoiceModel &m) {
    const QString folder = m.dataFolder();
    ReceiptPrintData out;
    out.table = QStringLiteral("KvitoPard") + core::TimeTag() + QStringLiteral(".db");
    db::TableDef def;
    def.fields = {{QStringLiteral("Grupe"), db::FieldType::Short, 0, false},
                  {QStringLiteral("Tekstas"), db::FieldType::Alpha, 200, false},
                  {QStringLiteral("SkolosSuma"), db::FieldType::Number, 0, false}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Grupe");
    primary.fields = {QStringLiteral("Grupe")};
    // One record per group is allowed; the map below has unique keys, so it cannot give the same
    // Grupe twice.
    primary.primary = primary.unique = true;
    def.indexes = {primary};
    // A table left under the same name is dropped first, so the new one starts empty with the
    // fields defined above.
    db::Folder::dropTable(m.workFolder(), out.table);
    db::Folder::createTable(m.workFolder(), out.table, def);

    // The supplier's confirmed sales invoices, the contract and department
    // of the purchase when entered; every value bound.
    const db::SqlTable p(folder, lkTable(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable l(folder, lkTable(ddf::pard2::table_), QStringLiteral("l"));
    const db::SqlTable t(folder, lkTable(ddf::Mter::table_), QStringLiteral("t"));
    // The payment term is joined from the left, so an invoice without a known term stays in. The
    // lines are an inner join, so an invoice without lines drops out.
    QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6 FROM %7 LEFT JOIN %8 ON %9 JOIN %10 ON %11 "
            "WHERE %12 = 'T' AND %13")
            .arg(p.field(QStringLiteral("FaktNr")), t.field(QStringLiteral("Tipas")),
                 p.field(QStringLiteral("Suma")), p.field(QStringLiteral("ASuma")),
                 l.field(QStringLiteral("PrKodas")), p.field(QStringLiteral("DokumentoNr")),
                 p.from(), core::PaymentTermsSql(folder, t.alias()),
                 core::PaymentTermOn(t.alias(), p.field(QStringLiteral("MTerm"))))
            .arg(l.from(),
                 l.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                         p.field(QStringLiteral("FaktNr"))),
                 p.field(QStringLiteral("TPoz")),
                 p.where(QStringLiteral("TpKodas"), QStringLiteral("="), QStringLiteral(":k")));
    const int contract = m.header.Sutartis;
    const int department = m.header.PKodas;
    // The contract and department conditions are added only when entered, and the bind calls below
    // must repeat the same two tests to match the statement.
    if (contract != 0) sql += QStringLiteral(" AND %1 = :s").arg(p.field(QStringLiteral("Sutartis")));
    if (department != 0) sql += QStringLiteral(" AND %1 = :d").arg(p.field(QStringLiteral("PKodas")));
    // Sorting by invoice keeps its lines together, which the test on last relies on; the lowest
    // EilNr comes first and so decides the goods group.
    sql += QStringLiteral(" ORDER BY %1, %2").arg(p.key(QStringLiteral("FaktNr")), l.key(QStringLiteral("EilNr")));
    struct Group {
        QString text;
        double debt = 0;
    };
    QMap<int, Group> groups;
    {
        db::Query q(folder);
        q.prepare(sql);
        q.bind(QStringLiteral(":k"), m.header.TpKodas);
        if (contract != 0) q.bind(QStringLiteral(":s"), contract);
        if (department != 0) q.bind(QStringLiteral(":d"), department);
        core::ReferenceLookups refs(folder);
        int last = -1;
        for (q.exec(); !q.eof(); q.next()) {
            const int invoice = int(q.value(0).toLongLong());
            if (invoice == last) continue;  // the invoice's first line only
            last = invoice;
            const bool returned = q.value(1).toString().trimmed() == QLatin1String("G");
            // What is still open: Suma 100 with ASuma 40 leaves 60. For term type G the two are
            // added instead, so Suma -100 with ASuma 40 gives -60 and lowers the debt.
            const double open = returned ? q.value(2).toDouble() + q.value(3).toDouble()
                                         : q.value(2).toDouble() - q.value(3).toDouble();
            // A remainder of up to 0.009 either way is rounding and counts as settled.
            if (std::fabs(open) <= 0.009) continue;
            out.debtTotal += open;
            // Invoices whose goods item is not found gather in group 0 with an empty name.
            int group = 0;
            QString groupName;
            if (const auto goods = refs.findGoodsItem(int(q.value(4).toLongLong()))) {
                group = goods->LNr;
                groupName = goods->LPav;
            }
            // The map creates a group on first use; its empty text tells that the heading still
            // has to be written, so the heading comes once.
            Group &g = groups[group];
            if (g.text.isEmpty()) g.text = groupName + QStringLiteral(" pagal PVM sąskaitą-faktūrą:   ");
            const QString shown = q.value(5).toString().trimmed();
            g.text += QStringLiteral("      ") + (shown.isEmpty() ? QString::number(invoice) : shown);
            g.debt += open;
        }
        refs.CloseLookupTables();
    }
    {
        // The group rows are written in one transaction, in ascending group number as the map
        // keeps them. The text is cut to 200 characters, the width of the Tekstas field.
        db::Transaction tx{db::Transaction::Deferred{}};
        db::Table w(m.workFolder(), out.table);
        w.open();
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            w.appendRecord({it.key(), it.value().text.left(200), core::RoundToDecimals(2, it.value().debt)});
        tx.commit();
    }

    // The supplier's advances not yet used up.
    const db::SqlTable a(folder, lkTable(ddf::mok1::table_), QStringLiteral("a"));
    db::Query q(folder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 AND %7 = 'T' AND %8 = 1 AND %9 <= :date")
                  .arg(a.field(QStringLiteral("Mnum")), a.field(QStringLiteral("Suma")),
                       a.field(QStringLiteral("ASuma")), a.field(QStringLiteral("Sutartis")), a.from(),
                       a.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":k")),
                       a.field(QStringLiteral("Tpoz")), a.field(QStringLiteral("Avans")), a.field(QStringLiteral("Mdata"))));
    q.bind(QStringLiteral(":k"), m.header.TpKodas);
    q.bind(QStringLiteral(":date"), m.header.FaktD);
    const QList<AdvanceRow> covered = m.advances();
    for (q.exec(); !q.eof(); q.next()) {
        // The payment's contract is compared as text with the invoice's number; an invoice without
        // a contract counts the advances of every contract.
        if (contract != 0 && q.value(3).toString().trimmed() != QString::number(contract)) continue;
        // The whole advance is added and its used part taken off again: 500 with 200 used leaves
        // 300. If this confirmed invoice itself covered 150 of it, that share is put back, giving
        // 450.
        out.advanceTotal += q.value(1).toDouble();
        const double used = q.value(2).toDouble();
        if (std::fabs(used) <= 0.009) continue;
        out.advanceTotal -= used;
        if (!m.confirmed) continue;
        for (const AdvanceRow &r : covered)
            if (r.MokNr == int(q.value(0).toLongLong())) out.advanceTotal += r.MokSuma;
    }
    return out;
}

}  // namespace purchases
