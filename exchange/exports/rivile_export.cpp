/*
 * Lists the sales invoices of a period in a work table, lets the user tick them and writes the
 * ticked ones in one of four XML formats. Select fills the table, the tick methods change it, and
 * Export checks the path and draws the invoices through ForEachTicked, which joins the work table
 * to the data folder and hands over one invoice at a time. The format functions are pure: an
 * invoice and a RivileFormat go in, encoded bytes come out. Select has to run before Export has
 * anything to write, and the shown-row limit set by setShownRows governs both ticking all and
 * exporting.
 */
#include "exchange/exports/rivile_export.h"

#include "core/error_messages.h"
#include "core/lookups/payment_term_types.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "exchange/exports/xml_lines.h"
#include "exchange/outside_folder.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "platform/text/iso8859_13.h"
#include "tax/forms/invoice_form_xml.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <climits>
#include <functional>
#include <cmath>

namespace exchange {

namespace {

QString rvL(const char *s) { return QString::fromLatin1(s); }

// The field order is a contract with Select, which builds its rows by position in this same order.
// The unique index on Faktnr lets an invoice be listed once, and ForEachTicked relies on that when
// it takes a change of number for the start of a new invoice.
db::TableDef rvListDef() {
    using T = db::FieldType;
    using documents::WorkField;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),        WorkField("Faktnr", T::Integer),
                WorkField("Faktd", T::Date),        WorkField("TpKodas", T::Integer),
                WorkField("TPav", T::Alpha, 40),    WorkField("Suma", T::Number),
                WorkField("Tvirtinti", T::Logical), WorkField("Padalinys", T::Integer)};
    db::IndexDef number;
    number.name = QStringLiteral("FaktNr");
    number.fields = {QStringLiteral("Faktnr")};
    number.unique = true;
    db::IndexDef name;
    name.name = QStringLiteral("TPav");
    name.fields = {QStringLiteral("TPav")};
    name.caseInsensitive = true;
    d.indexes = {documents::WorkKey(), number, name};
    return d;
}

// The list's order: by invoice number, or by client name without regard to case.
QString rvListOrder(const db::SqlTable &w, int order) {
    // The invoice number after the name is more than a tie-break: without it the lines of two
    // invoices of one client could mix in ForEachTicked, which would then hand over the same
    // invoice in pieces. An order other than 1 means by number.
    return order == 1 ? QStringLiteral("%1, %2").arg(w.key(QStringLiteral("TPav")), w.field(QStringLiteral("Faktnr")))
                      : w.field(QStringLiteral("Faktnr"));
}

// Blanks and case are ignored, so " g " counts as G.
bool rvIsG(const QString &text) { return text.trimmed().toUpper() == QLatin1String("G"); }

// A computed unit price: 0 for a line without quantity.
double rvPer(double sum, double quantity) { return std::fabs(quantity) <= 0.00009 ? 0.0 : sum / quantity; }

// Numbers as the files write them.
struct RvNumbers {
    // Held by reference, so an RvNumbers must not outlive the format it was made from; the
    // functions below keep it as a local beside their own parameter.
    const RivileFormat &f;
    QString price(double v) const { return XmlNumber(v, f.priceDecimals, f.separator); }
    QString quantity(double v) const { return XmlNumber(v, f.quantityDecimals, f.separator); }
    QString cost(double v) const { return XmlNumber(v, f.costDecimals, f.separator); }
    QString sum(double v) const { return XmlNumber(v, 2, f.separator); }
    QString rate(double v) const { return XmlNumber(v, 4, f.separator); }
};

// Code 0 stands for the base currency. Another code gives "1" even when the currency itself was
// not found.
QString rvCurrencyFlag(const RivileInvoice &inv) { return inv.VKodas == 0 ? QStringLiteral("0") : QStringLiteral("1"); }

// The lines of one invoice's element, written straight into Windows-1257
// bytes: the I06/I07 files of a year hold millions of lines. Names are plain
// ASCII; a value goes through the XML text writer unless it is printable
// ASCII without markup.
class RvLines {
public:
    // The pointer is kept, not the text, so the line end has to be a string that lives as long as
    // the object, such as a literal. The reserve saves regrowing the buffer for an invoice of
    // ordinary size.
    explicit RvLines(const char *end) : end_(end) { b_.reserve(8192); }
    void open(const char *name) {
        b_ += '<';
        b_ += name;
        b_ += '>';
        b_ += end_;
    }
    void close(const char *name) {
        b_ += "</";
        b_ += name;
        b_ += '>';
        b_ += end_;
    }
    void element(const char *name, const QString &value) {
        b_ += '<';
        b_ += name;
        b_ += '>';
        // Plain ASCII is the same in Windows-1257, so it is copied byte by byte without a
        // conversion. Other values are escaped first and converted afterwards: the escapes are
        // ASCII themselves and pass through the conversion unchanged.
        if (xmltext::IsPlainAscii(value))
            for (const QChar ch : value) b_ += char(ch.unicode());
        else
            b_ += text::toCp1257(xmltext::Escaped(value));
        b_ += "</";
        b_ += name;
        b_ += '>';
        b_ += end_;
    }
    void empty(const char *name) { element(name, QString()); }
    // Takes a complete line as it is, without escaping; it is meant for fixed markup, not for
    // values from the data.
    void raw(const char *line) {
        b_ += line;
        b_ += end_;
    }
    const QByteArray &bytes() const { return b_; }

private:
    const char *end_;
    QByteArray b_;
};

}  // namespace

QString RivileDocumentNumber(const RivileInvoice &inv) {
    // A blank document number falls back on the internal one: "  " with FaktNr 1204 gives "1204".
    // The blanks are trimmed for the test alone, and a number that is used keeps its own.
    return inv.DokumentoNr.trimmed().isEmpty() ? QString::number(inv.FaktNr) : inv.DokumentoNr;
}

// The invoice's own type decides first, then the type of its payment term if that term was found.
bool RivileOnCredit(const RivileInvoice &inv) { return rvIsG(inv.Tipas) || (inv.termFound && rvIsG(inv.termType)); }

QString RivileGoodsCode(const RivileLine &line) {
    // The article code stands in for the goods code when there is one: goods 5501 with article
    // "A-17" give "A-17", with a blank article or missing goods "5501".
    return line.goodsFound && !line.Artikulas.trimmed().isEmpty() ? line.Artikulas : QString::number(line.PrKodas);
}

// Gives a line's net and gross unit price whichever of the two the stored price is; the missing
// one is worked out from the sums, so it includes the rounding those sums already have. The rate
// is the one that goes with the case.
RivileLinePrices RivileLinePricing(const RivileLine &l) {
    RivileLinePrices p;
    // A first rate of 0 on a known code selects this case. With Kaina 12.10, quantity 10, PrSuma
    // 121 and PVMsuma 21, gross is 12.10, netSum 100 and net 10.
    if (l.vatFound && l.Pvmpr1 == 0) {
        // The code's sale price includes VAT.
        p.rate = l.Pvmpr2;
        p.gross = l.Kaina;
        p.netSum = l.PrSuma - l.PVMsuma;
        p.net = rvPer(l.PrSuma - l.PVMsuma, l.PrKiekis);
    } else {
        // The stored price is net here: Kaina 10, quantity 10, PrSuma 100 and PVMsuma 21 give
        // netSum 100 and gross 12.10. A line whose VAT code is unknown comes here too and gets
        // rate 0.
        p.rate = l.vatFound ? l.Pvmpr1 : 0.0;
        p.net = l.Kaina;
        p.netSum = l.PrSuma;
        p.gross = rvPer(l.PrSuma + l.PVMsuma, l.PrKiekis);
    }
    return p;
}

QString RivileDueDate(const RivileInvoice &inv) {
    // Without a term the invoice falls due on its own date.
    if (!inv.termFound) return inv.FaktD;
    const QDate d = QDate::fromString(inv.FaktD, QStringLiteral("yyyy.MM.dd"));
    // Calendar days are added: 2024.01.31 with 30 days gives 2024.03.01. A date that cannot be
    // parsed is passed on unchanged instead of becoming an empty text.
    return d.isValid() ? d.addDays(inv.termDays).toString(QStringLiteral("yyyy.MM.dd")) : inv.FaktD;
}

// Builds the complete element of one invoice, header first and then an I07 for each line. Nothing
// outside the invoice is needed, which lets Export write the elements to the file one by one.
QByteArray RivileI06Element(const RivileInvoice &inv, const RivileFormat &f) {
    const RvNumbers n{f};
    RvLines x("\r\n");
    {
        x.open("I06");
        x.element("I06_OP_TIP", RivileOnCredit(inv) ? QStringLiteral("52") : QStringLiteral("51"));
        x.element("I06_VAL_POZ", rvCurrencyFlag(inv));
        x.raw("<I06_PVM_TIP>0</I06_PVM_TIP>");
        x.element("I06_DOK_NR", RivileDocumentNumber(inv));
        x.element("I06_DOK_DATA", inv.FaktD);
        x.element("I06_OP_DATA", inv.FaktD);
        x.element("I06_KODAS_KS", f.companyCode);
        x.element("I06_Pav", f.companyName);
        x.element("I06_KODAS_VL", inv.currencyFound ? inv.Zenklas : QString());
        x.element("I06_KODAS_SS_P", inv.BSask);
        x.element("I06_PASTABOS", inv.Tekstas);
        x.element("I06_SUMA_VAL", n.sum(inv.Vsuma));
        // The header's sum goes out without VAT: Suma 121 with PVMSu 21 is written as 100.00, and
        // the VAT follows in its own element.
        x.element("I06_SUMA", n.sum(inv.Suma - inv.PVMSu));
        x.element("I06_SUMA_PVM", n.sum(inv.PVMSu));
        x.element("I06_KURSAS", n.rate(inv.Vkursas));
        x.raw("<I06_PERKELTA>1</I06_PERKELTA>");
        for (const RivileLine &l : inv.lines) {
            const RivileLinePrices p = RivileLinePricing(l);
            x.open("I07");
            x.element("I07_EIL_NR", QString::number(l.EilNr));
            x.raw("<I07_TIPAS>1</I07_TIPAS>");
            // For goods that are missing from the goods table the code is left out altogether,
            // while the name and the unit are still written, empty.
            if (l.goodsFound) x.element("I07_KODAS", RivileGoodsCode(l));
            x.element("I07_PAV", l.PrPav);
            x.element("I07_KODAS_US", l.Vienet);
            x.element("I07_KIEKIS", n.quantity(l.PrKiekis));
            x.element("I07_VAL_KAINA", n.price(l.Vkaina));
            x.element("I07_SUMA_VAL", n.sum(l.Vsuma));
            x.element("I07_KAINA_BE", n.price(p.net));
            x.element("I07_KAINA_SU", n.price(p.gross));
            // The sum format is used for the discount and the VAT rate as well, because both are
            // written with two decimals.
            x.element("I07_NUOLAIDA", n.sum(l.Proc));
            x.element("I07_MOKESTIS_P", n.sum(p.rate));
            x.element("I07_PVM", n.sum(l.PVMsuma));
            x.element("I07_SUMA", n.sum(p.netSum));
            x.close("I07");
        }
        x.close("I06");
    }
    return x.bytes();
}

QByteArray RivileI06Bytes(const QList<RivileInvoice> &invoices, const RivileFormat &f) {
    QByteArray out;
    // The elements simply follow each other with no root around them, so the result equals what
    // Export writes piece by piece.
    for (const RivileInvoice &inv : invoices) out += RivileI06Element(inv, f);
    return out;
}

// One document for one invoice, with fewer header values than the I06 file has. The lines carry
// the currency price as stored, so RivileLinePricing is not used here.
QByteArray RukmenaXml(const RivileInvoice &inv, const RivileFormat &f) {
    const RvNumbers n{f};
    xmltext::Lines x;
    x.open(QStringLiteral("I06"));
    x.raw(QStringLiteral("<I06_OP_TIP>4</I06_OP_TIP>"));
    x.element(QStringLiteral("I06_DOK_NR"), RivileDocumentNumber(inv));
    x.element(QStringLiteral("I06_DOK_DATA"), inv.FaktD);
    x.element(QStringLiteral("I06_KODAS_KS"), f.companyCode);
    for (const RivileLine &l : inv.lines) {
        x.open(QStringLiteral("I07"));
        // Unlike the I06 file, the code is written for missing goods too; RivileGoodsCode then
        // gives the goods number.
        x.element(QStringLiteral("DI07_BAR_KODAS"), RivileGoodsCode(l));
        x.raw(QStringLiteral("<I07_KODAS_IS>ETALON</I07_KODAS_IS>"));
        // Zero decimals on purpose of this format: quantityDecimals from the settings does not
        // apply here.
        x.element(QStringLiteral("I07_KIEKIS"), XmlNumber(l.PrKiekis, 0, f.separator));
        x.element(QStringLiteral("I07_KAINA_BE"), n.price(l.Vkaina));
        x.element(QStringLiteral("I07_NUOLAIDA"), n.sum(l.Proc));
        x.close(QStringLiteral("I07"));
    }
    x.close(QStringLiteral("I06"));
    return text::toCp1257(x.text());
}

// A fuller variant of the I06 element: many fields the program has no value for are written empty,
// and others hold fixed values. The order of the calls is the order of the elements in the file,
// so the empty and fixed ones must stay between the same neighbours.
QByteArray ZelvoraElement(const RivileInvoice &inv, const RivileFormat &f) {
    const RvNumbers n{f};
    RvLines x("\r\n");
    // Writes a run of empty elements in the order the names are given.
    const auto empty = [&x](std::initializer_list<const char *> names) {
        for (const char *name : names) x.empty(name);
    };
    // With mark-up the line's percentage is added to its values.
    const auto marked = [&f](double v, double proc) { return f.markUp ? v + v * proc * 0.01 : v; };
    {
        // The internal number ties the lines to their header: it is written as I06_KODAS_PO here
        // and as I07_KODAS_PO in each line.
        const QString number = QString::number(inv.FaktNr);
        x.open("I06");
        x.element("I06_KODAS_PO", number);
        x.element("I06_OP_TIP", RivileOnCredit(inv) ? QStringLiteral("52") : QStringLiteral("1"));
        x.element("I06_VAL_POZ", rvCurrencyFlag(inv));
        x.raw("<I06_PVM_TIP>0</I06_PVM_TIP>");
        x.raw("<I06_OP_STORNO>0</I06_OP_STORNO>");
        x.element("I06_DOK_NR", RivileDocumentNumber(inv));
        x.element("I06_OP_DATA", inv.FaktD);
        x.element("I06_DOK_DATA", inv.FaktD);
        empty({"I06_KODAS_MS"});
        x.element("I06_KODAS_KS", f.companyCode);
        empty({"I06_KODAS_SS"});
        x.element("I06_PAV", f.companyName);
        x.element("I06_ADR", f.companyAddress);
        empty({"I06_ATSTOVAS", "I06_KODAS_VS", "I06_PAV2", "I06_ADR2", "I06_ADR3"});
        // An invoice in the base currency has VKodas 0 and gets the base code from the settings. A
        // foreign one gets its currency's sign, or an empty element if the currency was not found.
        x.element("I06_KODAS_VL",
                  inv.VKodas != 0 ? (inv.currencyFound ? inv.Zenklas : QString()) : f.baseCurrencyCode);
        x.element("I06_KODAS_XS", f.vatClassCode);
        x.element("I06_KODAS_SS_P", f.debtAccount);
        x.element("I06_PASTABOS", inv.Tekstas);
        empty({"I06_MOK_DOK"});
        x.raw("<I06_MOK_SUMA>0</I06_MOK_SUMA>");
        empty({"I06_KODAS_SS_M"});
        x.element("I06_SUMA_VAL", n.sum(inv.Vsuma));
        x.element("I06_SUMA", n.sum(inv.Suma - inv.PVMSu));
        x.element("I06_SUMA_PVM", n.sum(inv.PVMSu));
        x.element("I06_KURSAS", n.rate(inv.Vkursas));
        x.raw("<I06_PERKELTA>2</I06_PERKELTA>");
        x.raw("<I06_ADDUSR>MASTER</I06_ADDUSR>");
        x.element("I06_R_DATE", f.now);
        x.raw("<I06_USERIS>MASTER</I06_USERIS>");
        empty({"I06_KODAS_AU", "I06_KODAS_SM"});
        x.raw("<I06_INTRASTAT>0</I06_INTRASTAT>");
        // The document number as stored, which may be empty; I06_DOK_NR above falls back on the
        // internal number instead.
        x.element("I06_DOK_REG", inv.DokumentoNr);
        empty({"I06_KODAS_AK", "I06_SUMA_WK"});
        for (const RivileLine &l : inv.lines) {
            const RivileLinePrices p = RivileLinePricing(l);
            // Formatted once because the same text goes into three elements of the line.
            const QString quantity = n.quantity(l.PrKiekis);
            x.open("I07");
            x.element("I07_KODAS_PO", number);
            x.element("I07_EIL_NR", QString::number(l.EilNr));
            x.raw("<I07_TIPAS>1</I07_TIPAS>");
            if (l.goodsFound) x.element("I07_KODAS", RivileGoodsCode(l));
            x.element("I07_PAV", l.PrPav);
            empty({"I07_KODAS_TR", "I07_KODAS_IS", "I07_KODAS_OS", "I07_KODAS_OS_C", "I07_KODAS_SERIJA"});
            x.element("I07_KODAS_US", l.Vienet);
            x.element("I07_KIEKIS", quantity);
            x.raw("<I07_FRAKCIJA>1</I07_FRAKCIJA>");
            x.element("I07_KODAS_US_P", l.Vienet);
            x.element("I07_KODAS_US_A", l.Vienet);
            x.element("I07_ALT_KIEKIS", quantity);
            x.raw("<I07_ALT_FRAK>1</I07_ALT_FRAK>");
            // With markUp on and Proc 5 a price of 10 becomes 10.50; with Proc -5 it becomes 9.50.
            // With markUp off the stored value goes out as it is.
            x.element("I07_VAL_KAINA", n.price(marked(l.Vkaina, l.Proc)));
            x.element("I07_SUMA_VAL", n.sum(marked(l.Vsuma, l.Proc)));
            x.element("I07_KAINA_BE", n.price(p.net));
            x.element("I07_KAINA_SU", n.price(p.gross));
            // The percentage is written without its sign, so -5 and 5 both give 5.00.
            x.element("I07_NUOLAIDA", n.sum(std::fabs(l.Proc)));
            for (const char *fixed :
                 {"<I07_ISLAIDU_M>1</I07_ISLAIDU_M>", "<I07_ISLAIDOS>0.00</I07_ISLAIDOS>",
                  "<I07_ISLAIDOS_PVM>0.00</I07_ISLAIDOS_PVM>", "<I07_MUITAS_M>1</I07_MUITAS_M>",
                  "<I07_MUITAS>0.00</I07_MUITAS>", "<I07_MUITAS_PVM>0.00</I07_MUITAS_PVM>",
                  "<I07_AKCIZAS_M>1</I07_AKCIZAS_M>", "<I07_AKCIZAS>0.00</I07_AKCIZAS>",
                  "<I07_AKCIZAS_PVM>0.00</I07_AKCIZAS_PVM>"})
                x.raw(fixed);
            x.element("I07_MOKESTIS_P", n.sum(p.rate));
            x.element("I07_PVM", n.sum(l.PVMsuma));
            x.element("I07_SUMA", n.sum(marked(p.netSum, l.Proc)));
            empty({"I07_PAR_KAINA"});
            // The element is present on each line but stays empty unless the goods were found and
            // their Muitas is above zero.
            x.element("I07_PAR_KAINA_N", l.goodsFound && l.Muitas > 0 ? n.price(l.Muitas) : QString());
            x.raw("<I07_MOK_SUMA>1</I07_MOK_SUMA>");
            x.element("I07_SAVIKAINA", n.cost(l.Savik));
            x.raw("<I07_GALIOJA_IKI>3999.01.01 00:00</I07_GALIOJA_IKI>");
            x.raw("<I07_PERKELTA>2</I07_PERKELTA>");
            x.raw("<I07_ADDUSR>MASTER</I07_ADDUSR>");
            x.raw("<I07_USERIS>MASTER</I07_USERIS>");
            x.element("I07_R_DATE", f.now);
            empty({"I07_SERTIFIKATAS", "I07_KODAS_KT", "I07_KODAS_KO", "I07_KODAS_KV", "I07_KODAS_VZ"});
            x.element("I07_ADD_DATE", f.now);
            empty({"I07_APSKRITIS", "I07_SANDORIS", "I07_SALYGOS", "I07_RUSIS", "I07_SALIS", "I07_MATAS",
                   "I07_SALIS_K", "I07_MASE"});
            x.element("I07_INT_KIEKIS", quantity);
            x.close("I07");
        }
        x.close("I06");
    }
    return x.bytes();
}

QByteArray ZelvoraBytes(const QList<RivileInvoice> &invoices, const RivileFormat &f) {
    // As with the I06 file, the elements follow each other without a root.
    QByteArray out;
    for (const RivileInvoice &inv : invoices) out += ZelvoraElement(inv, f);
    return out;
}

// Builds a single document with one root around all the invoices, so they have to be at hand
// together; Export reads them through ReadTicked for this.
QByteArray DovaltPliusXml(const QList<RivileInvoice> &invoices, const RivileFormat &f) {
    const RvNumbers n{f};
    xmltext::Lines x;
    // The encoding named here must match the conversion in the return statement, or a reader would
    // decode the letters outside ASCII wrongly.
    x.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-13\"?>"));
    x.open(QStringLiteral("fakturos"));
    for (const RivileInvoice &inv : invoices) {
        x.open(QStringLiteral("faktura"));
        x.element(QStringLiteral("fakturos_id"), QString::number(inv.FaktNr));
        x.element(QStringLiteral("serija_su_numeriu"), RivileDocumentNumber(inv));
        x.element(QStringLiteral("data_operacijos"), inv.FaktD);
        x.element(QStringLiteral("data_fakturos"), inv.FaktD);
        x.element(QStringLiteral("pardavejo_padalinio_kodas"), inv.PKodas);
        x.element(QStringLiteral("vadybininko_tabelio_nr"), inv.Agentas);
        // A client that is not in the client table leaves out both the company code and the
        // department.
        if (inv.clientFound) {
            x.element(QStringLiteral("pirkejo_imones_kodas"), inv.IKodas);
            // The department needs two things: the invoice names one, and it was found for this
            // client. A null means none is named, while 0 is still a number. The department's own
            // code is preferred, and a blank one gives way to its number.
            if (!inv.TpPadalinys.isNull() && inv.departmentFound)
                x.element(QStringLiteral("pirkejo_padalinio_kodas"),
                          inv.departmentCode.trimmed().isEmpty() ? inv.TpPadalinys.toString() : inv.departmentCode);
        }
        // A missing currency or a blank sign leaves the element out, where the I06 formats write
        // it empty.
        if (inv.currencyFound && !inv.Zenklas.trimmed().isEmpty())
            x.element(QStringLiteral("valiutos_kodas"), inv.Zenklas);
        x.element(QStringLiteral("komentaras"), inv.Tekstas);
        x.element(QStringLiteral("valiutos_kursas"), n.rate(inv.Vkursas));
        x.element(QStringLiteral("data_atsiskaitymo"), RivileDueDate(inv));
        for (const RivileLine &l : inv.lines) {
            x.open(QStringLiteral("preke"));
            x.element(QStringLiteral("eilutes_id"), QString::number(l.EilNr));
            x.element(QStringLiteral("prekes_kodas"), QString::number(l.PrKodas));
            x.element(QStringLiteral("padalinio_kodas"), l.PKodas);
            x.element(QStringLiteral("kiekis"), n.quantity(l.PrKiekis));
            // The same test as in RivileLinePricing: a known VAT code with a first rate of 0 marks
            // a price that includes VAT.
            const bool withVat = l.vatFound && l.Pvmpr1 == 0;
            x.element(QStringLiteral("kaina_valiuta"), n.price(withVat ? rvPer(l.Vsuma - l.PVMsuma, l.PrKiekis) : l.Vkaina));
            x.element(QStringLiteral("nuolaida_procentais"), n.sum(l.Proc));
            x.element(QStringLiteral("pvm_kodas"), l.PVM);
            x.close(QStringLiteral("preke"));
        }
        x.close(QStringLiteral("faktura"));
    }
    x.close(QStringLiteral("fakturos"));
    return text::toIso8859_13(x.text());
}

// Turns the typed text into a full path, or into an empty text when there is no file name or the
// folder is refused. Export takes the empty result as a bad path and stops.
QString RivileExportPath(const QString &typed, const QString &dataFolder) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return QString();
    const QFileInfo given(text);
    // A text that ends in a separator names a folder and no file.
    if (given.fileName().isEmpty()) return QString();
    // A bare name goes into the work folder, never the current one.
    const QString folder = exportFolder(given.isRelative() ? QString() : given.absolutePath(), dataFolder);
    if (folder.isEmpty()) return QString();
    // A relative text may carry folders of its own, such as "..", and so lead out of the work
    // folder. The folder of the joined path is therefore checked again before the path is
    // accepted.
    if (given.isRelative()) {
        const QString joined = QDir(folder).filePath(text);
        const QString inner = exportFolder(QFileInfo(joined).absolutePath(), dataFolder);
        return inner.isEmpty() ? QString() : joined;
    }
    return given.absoluteFilePath();
}

// Cuts the part after the last dot of the file name: "out/a.b.xml" gives "out/a.b". Dots in folder
// names do not count, and a name without an extension comes back unchanged.
QString RivileBaseName(const QString &path) {
    const QFileInfo fi(path);
    if (fi.suffix().isEmpty()) return path;
    return path.left(path.size() - fi.suffix().size() - 1);
}

// ---- the list and its exports

RivileSalesExport::RivileSalesExport(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      table_(std::make_unique<documents::WorkTable>(workFolder.isEmpty() ? core::session().workFolder : workFolder,
                                                    QStringLiteral("PardFaktur"), rvListDef())) {}

// Defaulted here, where the work table's type is complete, as the unique_ptr needs in order to
// delete it.
RivileSalesExport::~RivileSalesExport() = default;

QString RivileSalesExport::workFolder() const { return table_->folder(); }
QString RivileSalesExport::workTable() const { return table_->name(); }

// Replaces the whole list with the invoices dated from..to, of one client if a code is given, and
// returns how many were listed.
int RivileSalesExport::Select(const QString &from, const QString &to, const QString &client,
                              core::WorkProgress *progress) {
    // The client's code is a number bound into the statement, never its text.
    const QString typed = client.trimmed();
    // The code is checked before the list is cleared, so a text that is no number throws and
    // leaves the present list alone. The range test keeps the value within the 32 bits of the
    // list's Integer column.
    qint64 clientCode = 0;
    if (!typed.isEmpty()) {
        bool ok = false;
        clientCode = typed.toLongLong(&ok);
        if (!ok || clientCode < INT_MIN || clientCode > INT_MAX)
            throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(typed).toStdString());
    }
    table_->clear();
    namespace h = ddf::pard1;
    db::Query q(dataFolder_);
    const db::SqlTable p(dataFolder_, rvL(h::table_), QStringLiteral("p"));
    const db::SqlTable c(dataFolder_, rvL(ddf::Pirktiek::table_), QStringLiteral("c"));
    // The client's present name is preferred; the name kept on the invoice serves when the client
    // is gone or has no name. The LEFT JOIN keeps such invoices in the list.
    QString sql = QStringLiteral("SELECT %1, %2, %3, coalesce(%4, %5), %6, %7 FROM %8 LEFT JOIN %9 ON %10 WHERE %11")
                      .arg(p.field(rvL(h::FaktNr)), p.field(rvL(h::FaktD)), p.field(rvL(h::TpKodas)),
                           c.field(rvL(ddf::Pirktiek::TPav)), p.field(rvL(h::TPav)), p.field(rvL(h::Suma)),
                           p.field(rvL(h::PKodas)), p.from(), c.from())
                      .arg(c.where(rvL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), p.field(rvL(h::TpKodas))),
                           p.between(rvL(h::FaktD), QStringLiteral(":Datap"), QStringLiteral(":Datag")));
    // The condition and the bind of Klientas below hang on the same test, so the placeholder and
    // its value come or go together.
    if (!typed.isEmpty()) sql += QStringLiteral(" AND ") + p.where(rvL(h::TpKodas), QStringLiteral("="), QStringLiteral(":Klientas"));
    sql += QStringLiteral(" ORDER BY %1, %2").arg(p.key(rvL(h::FaktD)), p.key(rvL(h::FaktNr)));
    q.prepare(sql);
    q.bind(QStringLiteral("Datap"), from);
    q.bind(QStringLiteral("Datag"), to);
    if (!typed.isEmpty()) q.bind(QStringLiteral("Klientas"), clientCode);
    q.exec();
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    QList<QVariantList> found;
    for (qint64 i = 1; !q.eof(); q.next(), ++i) {
        // The values stand in the order of rvListDef's fields. The first is null because Nr is
        // numbered by the table itself, the name is cut to its column's 40 characters, and each
        // new row starts ticked.
        found.append({QVariant(), q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
                      q.value(3).toString().left(40), q.value(4).toDouble(), true, q.value(5).toInt()});
        // The progress is stepped at every 256th row, which keeps its cost low. The row is already
        // in the list at this point, so a cancel keeps all that was read so far and the list is
        // filled with that part.
        if ((i & 255) == 0 && scope.stepAndCancelled(i)) break;
    }
    q.close();
    table_->replace(found);
    return int(found.size());
}

QList<RivileListRow> RivileSalesExport::rows(int order) const {
    QList<RivileListRow> out;
    db::Query q(table_->folder());
    const db::SqlTable w(table_->folder(), table_->name(), QStringLiteral("w"));
    // The values are read by position below, so the column list and the indexes have to change
    // together.
    q.prepare(QStringLiteral("SELECT Nr, Faktnr, Faktd, TpKodas, TPav, Suma, Tvirtinti, Padalinys FROM %1 ORDER BY %2")
                  .arg(w.from(), rvListOrder(w, order)));
    for (q.exec(); !q.eof(); q.next()) {
        RivileListRow r;
        r.Nr = q.value(0).toInt();
        r.Faktnr = q.value(1).toInt();
        r.Faktd = q.value(2).toString();
        r.TpKodas = q.value(3).toInt();
        r.TPav = q.value(4).toString();
        r.Suma = q.value(5).toDouble();
        r.Tvirtinti = q.value(6).toBool();
        r.Padalinys = q.value(7).toInt();
        out.append(r);
    }
    return out;
}

int RivileSalesExport::rowCount() const { return table_->count(); }

void RivileSalesExport::setTicked(int nr, bool on) {
    db::Table t(table_->folder(), table_->name());
    t.open();
    // A number that is not in the table is passed over silently.
    if (!t.findKey({nr})) return;
    db::EditGuard row(t);
    t.field(QStringLiteral("Tvirtinti")).setAsBoolean(on);
    row.post();
}

// With limited on, an empty list means that no row is shown and so none is ticked or exported.
// With it off the numbers are ignored and the whole list counts.
void RivileSalesExport::setShownRows(const QList<int> &nrs, bool limited) {
    limited_ = limited;
    shown_ = limited ? QSet<int>(nrs.begin(), nrs.end()) : QSet<int>();
}

void RivileSalesExport::setAllTicked(bool on) {
    // While the list is filtered, the rows out of sight keep their ticks.
    if (limited_) {
        // One transaction around the single-row writes, so that the shown rows change together.
        db::Transaction tx;
        for (const int nr : std::as_const(shown_)) setTicked(nr, on);
        tx.commit();
        return;
    }
    db::Query q(table_->folder());
    q.prepare(QStringLiteral("UPDATE %1 SET Tvirtinti = :on").arg(db::Folder::sqlName(table_->folder(), table_->name())));
    // Written as 1 or 0, the form that ForEachTicked compares with in its WHERE.
    q.bind(QStringLiteral("on"), on ? 1 : 0);
    q.exec();
}

QList<RivileInvoice> RivileSalesExport::ReadTicked(int order) const {
    QList<RivileInvoice> out;
    // Copies each invoice, because the one handed to the visitor is reused for the next.
    ForEachTicked(order, [&out](const RivileInvoice &inv) { out.append(inv); });
    return out;
}

// Reads the ticked invoices with their lines in one statement and calls visit once for each
// invoice, in the list's order. The reference given to visit is valid during the call alone; a
// visitor that needs the invoice later has to copy it.
void RivileSalesExport::ForEachTicked(int order, const std::function<void(const RivileInvoice &)> &visit) const {
    db::Query q(dataFolder_);
    // The work table lives in another folder than the data, and the statement joins the two.
    q.addFolder(table_->folder());
    const db::SqlTable w(table_->folder(), table_->name(), QStringLiteral("w"));
    const db::SqlTable p(dataFolder_, rvL(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable m(dataFolder_, rvL(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable v(dataFolder_, rvL(ddf::valiuta::table_), QStringLiteral("v"));
    const db::SqlTable c(dataFolder_, rvL(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable d(dataFolder_, rvL(ddf::tiekpadal::table_), QStringLiteral("d"));
    const db::SqlTable l(dataFolder_, rvL(ddf::pard2::table_), QStringLiteral("l"));
    const db::SqlTable g(dataFolder_, rvL(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable t(dataFolder_, rvL(ddf::pvm::table_), QStringLiteral("t"));
    namespace h = ddf::pard1;
    namespace r = ddf::pard2;
    // The positions in this list are the indexes used in the loop: 0 to 22 belong to the invoice,
    // 23 to 43 to the line and 44 is the list's row number. A field put in the middle shifts all
    // that follow. The keys of the joined tables are selected so that a null in them tells that
    // nothing was found.
    const QStringList fields{
        p.field(rvL(h::FaktNr)),      p.field(rvL(h::DokumentoNr)), p.field(rvL(h::FaktD)),
        p.field(rvL(h::Tipas)),       p.field(rvL(h::BSask)),       p.field(rvL(h::Tekstas)),
        p.field(rvL(h::PKodas)),      p.field(rvL(h::Agentas)),     p.field(rvL(h::VKodas)),
        p.field(rvL(h::Vkursas)),     p.field(rvL(h::Suma)),        p.field(rvL(h::Vsuma)),
        p.field(rvL(h::PVMSu)),       m.field(rvL(ddf::Mter::Kodas)), m.field(rvL(ddf::Mter::Tipas)),
        m.field(rvL(ddf::Mter::Dienos)), v.field(rvL(ddf::valiuta::Kodas)), v.field(rvL(ddf::valiuta::Zenklas)),
        c.field(rvL(ddf::Pirktiek::Tpkodas)), c.field(rvL(ddf::Pirktiek::Ikodas)), p.field(rvL(h::TpPadalinys)),
        d.field(rvL(ddf::tiekpadal::TpKodas)), d.field(rvL(ddf::tiekpadal::ImKodas)),
        // 23: the line
        l.field(rvL(r::FaktNr)),      l.field(rvL(r::EilNr)),       l.field(rvL(r::PrKodas)),
        l.field(rvL(r::PKodas)),      l.field(rvL(r::Kaina)),       l.field(rvL(r::Vkaina)),
        l.field(rvL(r::Proc)),        l.field(rvL(r::PrKiekis)),    l.field(rvL(r::PrSuma)),
        l.field(rvL(r::Vsuma)),       l.field(rvL(r::PVM)),         l.field(rvL(r::PVMsuma)),
        l.field(rvL(r::Savik)),       g.field(rvL(ddf::prekes::PrKodas)), g.field(rvL(ddf::prekes::Artikulas)),
        g.field(rvL(ddf::prekes::PrPav)), g.field(rvL(ddf::prekes::Vienet)), g.field(rvL(ddf::prekes::Muitas)),
        t.field(rvL(ddf::pvm::PVMKod)), t.field(rvL(ddf::pvm::PVMPr1)), t.field(rvL(ddf::pvm::PVMPr2)),
        w.field(QStringLiteral("Nr"))};
    // The terms (their one rule's reading, a subquery) joined last: the
    // planner takes each of its look-ups for several rows and would otherwise
    // walk the lines' table for an index of its own.
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 "
            "LEFT JOIN %9 ON %10 AND %11 ")
            .arg(
                fields.join(QStringLiteral(", ")), w.from(), p.from(),
                p.where(rvL(h::FaktNr), QStringLiteral("="), w.field(QStringLiteral("Faktnr"))),
                v.from(),
                v.where(rvL(ddf::valiuta::Kodas), QStringLiteral("="), p.field(rvL(h::VKodas))),
                c.from(),
                c.where(rvL(ddf::Pirktiek::Tpkodas), QStringLiteral("="), p.field(rvL(h::TpKodas))),
                d.from())
            .arg(d.where(rvL(ddf::tiekpadal::TpKodas), QStringLiteral("="),
                         p.field(rvL(h::TpKodas))),
                 d.where(rvL(ddf::tiekpadal::PadalKodas), QStringLiteral("="),
                         p.field(rvL(h::TpPadalinys)))) +
        QStringLiteral(
            "LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 WHERE %8 = 1 "
            "ORDER BY %9, %10, %11")
            .arg(l.from(), l.where(rvL(r::FaktNr), QStringLiteral("="), p.field(rvL(h::FaktNr))),
                 g.from(),
                 g.where(rvL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(rvL(r::PrKodas))),
                 t.from(),
                 t.where(rvL(ddf::pvm::PVMKod), QStringLiteral("="), l.field(rvL(r::PVM))),
                 core::PaymentTermJoin(dataFolder_, m.alias(), p.field(rvL(h::MTerm))),
                 w.field(QStringLiteral("Tvirtinti")), rvListOrder(w, order))
            .arg(l.key(rvL(r::EilNr)), l.key(rvL(r::PrKodas)));
    // A listed invoice that has since gone from pard1 drops out through the plain JOIN. The other
    // tables are joined with LEFT JOIN, so a missing client, term, goods or VAT code does not lose
    // the invoice or its line. Within an invoice the rows come by line number, then by goods code.
    q.prepare(sql);
    q.exec();
    // One invoice at a time: a year's invoices never stand in memory whole.
    RivileInvoice inv;
    // Tells whether inv holds an invoice yet, so the first row does not hand over an empty one.
    bool any = false;
    for (; !q.eof(); q.next()) {
        // The row number belongs to the invoice, so all its lines are skipped together and the
        // grouping below is not disturbed.
        if (limited_ && !shown_.contains(q.value(44).toInt())) continue;
        const int number = q.value(0).toInt();
        // Consecutive rows of one invoice are its lines (the list holds each number once).
        if (!any || inv.FaktNr != number) {
            // An invoice is complete when a row with another number turns up, and it is handed
            // over then.
            if (any) visit(inv);
            any = true;
            // A fresh object also drops the lines of the invoice before.
            inv = RivileInvoice();
            inv.FaktNr = number;
            inv.DokumentoNr = q.value(1).toString();
            inv.FaktD = q.value(2).toString();
            inv.Tipas = q.value(3).toString();
            inv.BSask = q.value(4).toString();
            inv.Tekstas = q.value(5).toString();
            inv.PKodas = q.value(6).toString();
            inv.Agentas = q.value(7).toString();
            inv.VKodas = q.value(8).toInt();
            inv.Vkursas = q.value(9).toDouble();
            inv.Suma = q.value(10).toDouble();
            inv.Vsuma = q.value(11).toDouble();
            inv.PVMSu = q.value(12).toDouble();
            // Found or not is read from the joined key, not from the values: a term may well have
            // an empty type or 0 days.
            inv.termFound = !q.value(13).isNull();
            inv.termType = q.value(14).toString();
            inv.termDays = q.value(15).toInt();
            inv.currencyFound = !q.value(16).isNull();
            inv.Zenklas = q.value(17).toString();
            inv.clientFound = !q.value(18).isNull();
            inv.IKodas = q.value(19).toString();
            // The null is kept as an invalid QVariant, since toInt alone would turn it into
            // department 0.
            inv.TpPadalinys = q.value(20).isNull() ? QVariant() : QVariant(q.value(20).toInt());
            inv.departmentFound = !q.value(21).isNull();
            inv.departmentCode = q.value(22).toString();
        }
        if (q.value(23).isNull()) continue;  // an invoice without lines
        RivileLine line;
        line.EilNr = q.value(24).toInt();
        line.PrKodas = q.value(25).toLongLong();
        line.PKodas = q.value(26).toString();
        line.Kaina = q.value(27).toDouble();
        line.Vkaina = q.value(28).toDouble();
        line.Proc = q.value(29).toDouble();
        line.PrKiekis = q.value(30).toDouble();
        line.PrSuma = q.value(31).toDouble();
        line.Vsuma = q.value(32).toDouble();
        line.PVM = q.value(33).toString();
        line.PVMsuma = q.value(34).toDouble();
        line.Savik = q.value(35).toDouble();
        line.goodsFound = !q.value(36).isNull();
        line.Artikulas = q.value(37).toString();
        line.PrPav = q.value(38).toString();
        line.Vienet = q.value(39).toString();
        line.Muitas = q.value(40).toDouble();
        line.vatFound = !q.value(41).isNull();
        line.Pvmpr1 = q.value(42).toDouble();
        line.Pvmpr2 = q.value(43).toDouble();
        inv.lines.append(line);
    }
    // The last invoice has no row after it to set it off, so it is handed over here. With no rows
    // at all there is no call.
    if (any) visit(inv);
    q.close();
}

// Checks the target, then writes by kind. The result's written flag is set at the very end, so
// each early return leaves it false, with a message where there is something to tell.
RivileExportResult RivileSalesExport::Export(RivileFormatKind kind, const QString &path, int order,
                                             const RivileFormat &format) const {
    RivileExportResult res;
    const QString target = RivileExportPath(path, dataFolder_);
    if (target.isEmpty()) {
        res.message = QString::fromUtf8(kRivileExportBadPath);
        return res;
    }
    // An empty list ends quietly, without a message and before a file is opened. The count covers
    // the whole list, ticked or not.
    if (rowCount() == 0) return res;
    const QString done = QString::fromUtf8(kRivileExportDone);
    // The ".XML" with LF ends beside its ".TXT" twin with CR LF, both complete or neither.
    const auto twins = [&res](const QString &xmlFile, const QByteArray &xmlLf) {
        const tax::TaxFormFiles f = tax::WriteTaxFormFiles(xmlFile, xmlLf, false);
        if (f.status != tax::TaxFormFiles::Status::Written) {
            res.message = f.message;
            return false;
        }
        // The names are noted when both files are written, so the result lists complete pairs.
        res.files << f.twin << f.target;
        return true;
    };
    switch (kind) {
    case RivileFormatKind::I06:
    case RivileFormatKind::Zelvora: {
        // Written invoice by invoice into a new file that replaces the old one only when complete.
        output::OutputFile file(target);
        bool ok = file.open();
        ForEachTicked(order, [&](const RivileInvoice &inv) {
            // ForEachTicked cannot be stopped from inside, so after a failed open or write the
            // remaining invoices are read but passed over.
            if (!ok) return;
            ++res.invoices;
            ok = file.write(kind == RivileFormatKind::I06 ? RivileI06Element(inv, format) : ZelvoraElement(inv, format));
        });
        // After a failure commit is not reached, and the older file stays in place.
        if (!ok || !file.commit()) {
            res.message = file.errorString();
            return res;
        }
        res.files << target;
        break;
    }
    case RivileFormatKind::Rukmena: {
        // The typed extension is dropped because each invoice gets its own file: "out.xml" and
        // invoice 1204 give "out(1204).XML" and its twin.
        const QString base = RivileBaseName(target);
        bool ok = true;
        ForEachTicked(order, [&](const RivileInvoice &inv) {
            // The first pair that fails stops the writing. The pairs before it stay on disk and in
            // the result's file list, and the failed invoice is counted as well.
            if (!ok) return;
            ++res.invoices;
            ok = twins(base + QStringLiteral("(%1).XML").arg(inv.FaktNr), RukmenaXml(inv, format));
        });
        if (!ok) return res;
        break;
    }
    case RivileFormatKind::DovaltPlius: {
        // This format is one document in a single text, so the ticked invoices are read into
        // memory together.
        const QList<RivileInvoice> invoices = ReadTicked(order);
        res.invoices = int(invoices.size());
        if (!twins(RivileBaseName(target) + QStringLiteral(".XML"), DovaltPliusXml(invoices, format))) return res;
        break;
    }
    }
    // Reached when the chosen format was written to its end; each failure has returned before.
    res.written = true;
    res.message = done;
    return res;
}

}  // namespace exchange
