/*
 * Lays out an invoice as a banded report in one of two forms and works out its VAT figures.
 * BuildInvoiceReport first lets ComputeInvoiceReport add up the lines, then fills the title, the
 * column header, one detail band per line and the summary from those totals and the input. The
 * first form takes its VAT lines from FirstFormVatLines, the second reads the first two VAT slots
 * directly. Nothing is kept between calls. Positions are fixed numbers, so moving a row or column
 * means adjusting its neighbours and the band height by hand.
 */
#include "sales/email/invoice_report.h"

#include "sales/container/fill_common.h"

#include <cmath>

namespace sales::email {

namespace {

// Both the height of a label and the step from one text row to the next.
constexpr int kRow = 16;

// Positions are relative to the band. The label is appended, so right after the call it is
// band.labels.last(); the summary band relies on this to change a label's height or wrapping.
void put(ReportBand &band, int x, int y, int width, const QString &text, ReportLabel::Align align = ReportLabel::Left,
         bool bold = false, int pointSize = 9) {
    ReportLabel l;
    l.x = x;
    l.y = y;
    l.width = width;
    l.height = kRow;
    l.text = text;
    l.align = align;
    l.bold = bold;
    l.pointSize = pointSize;
    band.labels.append(l);
}

// Asked in the title band and again in the summary to decide where APirk is printed: behind the
// first end note if there are notes, otherwise in the title. Both places must get the same answer,
// or the name would show twice or not at all.
bool notesPresent(const InvoiceReportInput &in) {
    for (const QString &n : in.endNotes)
        if (!n.isEmpty())
            return true;
    return false;
}

QString title(const InvoiceReportInput &in) {
    // Only a prepayment carries its number in the heading; a sales invoice gets a separate row
    // with series and number.
    return in.mode == EmailMode::Prepayment
               ? QStringLiteral("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr. ") + QString::number(in.invoiceNumber)
               : QStringLiteral("PVM SĄSKAITA FAKTŪRA");
}

// The amount in the other of euro and litas, with its sign.
QString converted(const InvoiceReportInput &in, double amount) {
    // euroRate is litas per euro. At 3.4528 a euro base turns 100 into 345.28 LTL, and a litas
    // base turns 345.28 into 100 EUR. A base sign other than LTL takes the first path.
    if (in.baseSign != QLatin1String("LTL"))
        return fill::money(amount * in.euroRate) + QStringLiteral("  LTL");
    return fill::money(amount / in.euroRate) + QStringLiteral("  EUR");
}

}  // namespace

// Appends one entry to lineVat and lineRate for every line, with or without a found rate, because
// BuildInvoiceReport reads lineRate by the index of the line.
InvoiceReportTotals ComputeInvoiceReport(const InvoiceReportInput &in) {
    InvoiceReportTotals t;
    for (const InvoiceReportLine &line : in.lines) {
        double vat = 0;
        if (in.mode == EmailMode::Sales)
            vat = in.currencyCode != 0 && in.currencyRate != 0 ? line.PVMsuma / in.currencyRate : line.PVMsuma;
        // Stays 0, with an empty shown text, when the line's VAT rate was not found.
        double rate = 0;
        QString shown;
        if (line.rate.found) {
            if (in.mode == EmailMode::Prepayment)
                vat = in.avansPvm && line.rate.first != 0 ? fill::round2(line.rate.first * line.Vsuma * 0.01) : 0;
            // Only a first rate adds to t.vat. A line with a second rate keeps its VAT in its slot
            // and in lineVat but reaches the payable sum through net alone.
            if (line.rate.first != 0) {
                rate = line.rate.first;
                t.vat += vat;
            } else {
                rate = line.rate.second;
            }
            shown = QString::number(rate, 'f', 2);
        }
        for (InvoiceReportSlot &slot : t.vatSlots) {
            // Slots fill from the front: a line joins the slot with its code or claims the first
            // free one. Code 0 alone does not mean free, since a line can have code 0 itself; the
            // taxable amount tells the two apart.
            const bool free = slot.code == 0 && std::fabs(slot.taxable) < 0.001;
            if (free) {
                slot.code = line.vatCode;
                slot.rate = rate;
                ++t.used;
            } else if (slot.code != line.vatCode) {
                continue;
            }
            slot.taxable += line.Vsuma;
            slot.vat += vat;
            break;
        }
        // Added outside the slot search, so the net sum does not depend on which slot the line
        // went to.
        t.net += line.Vsuma;
        t.lineVat << vat;
        t.lineRate << shown;
    }
    return t;
}

std::array<std::pair<QString, QString>, 3> FirstFormVatLines(const InvoiceReportTotals &t) {
    // Works on a copy, as the totals are still needed unchanged. With five slots of VAT 10, 20, 5,
    // 3 and 2 the third line shows 5 + 3 + 2 = 10.
    std::array<InvoiceReportSlot, 3> s{t.vatSlots[0], t.vatSlots[1], t.vatSlots[2]};
    if (t.used > 3)
        s[2].vat += t.vatSlots[3].vat + t.vatSlots[4].vat;
    std::array<std::pair<QString, QString>, 3> out;
    // A slot with less than a cent of VAT leaves its line blank in place; the later lines do not
    // move up.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(s[i].vat) > 0.009)
            out[i] = {fill::money(s[i].vat), QString::number(s[i].rate, 'f', 2)};
    return out;
}

BandedReport BuildInvoiceReport(const InvoiceReportInput &in) {
    BandedReport r;
    const InvoiceReportTotals t = ComputeInvoiceReport(in);
    const bool first = !in.secondForm;
    const UblParty &co = in.company;
    const int w = r.pageWidth - 2 * r.margin;

    // Title band.
    ReportBand &tb = r.title;
    put(tb, 0, 0, w, title(in), ReportLabel::Center, true, 14);
    if (in.mode == EmailMode::Sales)
        put(tb, 0, 24, w, QStringLiteral("Serija  ") + in.series + QStringLiteral("  Nr.  ") + in.number,
            ReportLabel::Center, true);
    put(tb, 0, 42, w, in.dateWords, ReportLabel::Center);
    int y = 70;
    // The second form leaves out the fax. An empty value still takes its row, so the rows below it
    // do not shift.
    const QStringList seller =
        first ? QStringList{co.name, co.address, co.companyCode + QStringLiteral("    PVM m.kodas: ") + co.vatCode,
                            co.account, co.bankCode + QStringLiteral("    ") + co.bankName, co.phone, co.fax,
                            co.register_}
              : QStringList{co.name, co.address, co.companyCode + QStringLiteral("    PVM m.kodas: ") + co.vatCode,
                            co.account, co.bankCode + QStringLiteral("    ") + co.bankName, co.phone, co.register_};
    put(tb, 0, y, 100, QStringLiteral("Pardavėjas:"), ReportLabel::Left, true);
    for (const QString &s : seller) {
        put(tb, 100, y, 260, s);
        y += kRow;
    }
    if (first && !in.account2.isEmpty()) {
        put(tb, 0, y, 100, QStringLiteral("A. s. :"));
        put(tb, 100, y, 260, in.account2);
        y += kRow;
        put(tb, 0, y, 100, QStringLiteral("Bankas:"));
        put(tb, 100, y, 260, in.bankCode2 + QStringLiteral("    ") + in.bankName2);
    }
    // Back to the top row: the buyer's block stands beside the seller's.
    y = 70;
    QStringList buyer{in.buyerName, in.buyerStreet, in.buyerCity, in.buyerCode, in.buyerVatCode};
    if (first)
        buyer << in.buyerPhone << in.buyerFax;
    buyer << in.departmentName;
    put(tb, 380, y, 80, QStringLiteral("Pirkėjas:"), ReportLabel::Left, true);
    for (const QString &s : buyer) {
        put(tb, 460, y, w - 460, s);
        y += kRow;
    }
    // Set afresh rather than carried on from the buyer's rows, whose number differs between the
    // forms.
    y = 220;
    if (!first)
        put(tb, 0, y, 100, QStringLiteral("Komentaras:"));
    put(tb, first ? 0 : 100, y, w, in.comment);
    if (first) {
        put(tb, 0, y + kRow, w, in.termsText);
        const QString issued = in.APirk.isEmpty() || notesPresent(in)
                                   ? QString()
                                   : QStringLiteral("Sąskaitą išrašė:  ") + in.APirk;
        put(tb, 0, y + 2 * kRow, w, issued);
        // The debt rows share their heights with the terms and issuer rows, starting further right
        // at 380.
        if (in.showDebt) {
            put(tb, 380, y + kRow, 220, QStringLiteral("Praėjusio laikotarpio skola"));
            put(tb, 600, y + kRow, w - 600, fill::money(in.previousDebt), ReportLabel::Right);
            put(tb, 380, y + 2 * kRow, 220, QStringLiteral("Iš viso mokėti"));
            put(tb, 600, y + 2 * kRow, w - 600, fill::money(in.Suma + in.previousDebt), ReportLabel::Right);
        }
    }
    tb.height = 290;

    // Column header.
    ReportBand &ch = r.columnHeader;
    ch.height = 22;
    // The first form writes "Kaina(LTL)", the second "Kaina (LTL)".
    const QString space = first ? QString() : QStringLiteral(" ");
    if (first)
        put(ch, 0, 3, 30, QStringLiteral("Nr."));
    // The x positions and widths are repeated in the detail bands below and must change together
    // with them.
    put(ch, 34, 3, 300, QStringLiteral("Pavadinimas"));
    put(ch, 340, 3, 60, QStringLiteral("Mato vnt."));
    put(ch, 400, 3, 70, QStringLiteral("Kiekis"), ReportLabel::Right);
    put(ch, 475, 3, 85, QStringLiteral("Kaina") + space + u'(' + in.currencySign + u')', ReportLabel::Right);
    if (first)
        put(ch, 565, 3, 50, QStringLiteral("PVM%"), ReportLabel::Right);
    put(ch, 620, 3, w - 620, QStringLiteral("Suma") + space + u'(' + in.currencySign + u')', ReportLabel::Right);

    // Detail bands.
    for (int i = 0; i < in.lines.size(); ++i) {
        const InvoiceReportLine &line = in.lines[i];
        ReportBand d;
        d.height = 18;
        double price = line.VKaina;
        // Proc is a signed percentage added to the price: 10 with -5 gives 9.5.
        if (std::fabs(line.Proc) > 0.009)
            price += line.Proc * price * 0.01;
        if (first)
            put(d, 0, 1, 30, QString::number(i + 1) + u'.');
        put(d, 34, 1, 300, line.name);
        put(d, 340, 1, 60, line.unit);
        put(d, 400, 1, 70, QString::number(line.Prkiekis, 'g', 12), ReportLabel::Right);
        put(d, 475, 1, 85, fill::fmt(price, in.priceMask), ReportLabel::Right);
        if (first)
            put(d, 565, 1, 50, t.lineRate[i], ReportLabel::Right);
        put(d, 620, 1, w - 620, fill::money(line.Vsuma), ReportLabel::Right);
        r.details.append(d);
    }

    // Summary band.
    ReportBand &sb = r.summary;
    // The sum to pay: net of all lines plus the VAT of the lines with a first rate.
    const double gross = t.net + t.vat;
    const QString pay = fill::money(gross) + QStringLiteral("  ") + in.currencySign;
    // Only for an invoice in the base currency, because converted() picks its direction from the
    // base sign, not from the invoice's currency.
    const bool euro = in.showEuro && in.currencyCode == 0;
    const QString words = fill::Words{in.currencySign, in.currencyCents}.lt(gross);
    if (first) {
        put(sb, 380, 4, 220, QStringLiteral("Iš viso (be PVM):"));
        put(sb, 600, 4, w - 600, fill::money(t.net), ReportLabel::Right);
        put(sb, 0, 4, 200, QStringLiteral("PVM tarifai   (%)"));
        const auto vatLines = FirstFormVatLines(t);
        for (int i = 0; i < 3; ++i) {
            put(sb, 0, 4 + (i + 1) * kRow, 80, vatLines[i].second, ReportLabel::Right);
            put(sb, 90, 4 + (i + 1) * kRow, 100, vatLines[i].first, ReportLabel::Right);
        }
        put(sb, 380, 4 + 2 * kRow, 220, QStringLiteral("Mokėti pagal šią faktūrą:"));
        put(sb, 600, 4 + 2 * kRow, w - 600, pay, ReportLabel::Right);
        put(sb, 380, 4 + 3 * kRow, 220, QStringLiteral("Iš viso mokėti:"), ReportLabel::Left, true);
        put(sb, 600, 4 + 3 * kRow, w - 600, pay, ReportLabel::Right, true);
        put(sb, 600, 4 + 4 * kRow, w - 600, euro ? converted(in, gross) : QString(), ReportLabel::Right);
        put(sb, 0, 4 + 6 * kRow, w, QStringLiteral("  Suma  žodžiais: ") + words);
        const bool notes = notesPresent(in);
        // The five note rows start at 180 and end at 180 + 5 * 16 = 260. Without notes the band
        // ends where they would start.
        sb.height = notes ? 320 : 180;
        for (int i = 0; i < 5; ++i) {
            const QString text = i == 0 ? in.endNotes[0] + QStringLiteral("   ") + in.APirk : in.endNotes[i];
            put(sb, 0, 180 + i * kRow, w, text);
            // Without notes the labels are still added but get no height, including the one that
            // carries APirk.
            sb.labels.last().height = notes ? kRow : 0;
        }
    } else {
        const InvoiceReportSlot &s1 = t.vatSlots[0];
        const InvoiceReportSlot &s2 = t.vatSlots[1];
        put(sb, 0, 4, 120, QStringLiteral("Suma be PVM"));
        put(sb, 120, 4, 60, QStringLiteral("%"), ReportLabel::Right);
        put(sb, 180, 4, 100, QStringLiteral("Suma"), ReportLabel::Right);
        put(sb, 0, 4 + kRow, 110, fill::money(s1.taxable), ReportLabel::Right);
        put(sb, 120, 4 + kRow, 60, QString::number(s1.rate, 'f', 2), ReportLabel::Right);
        put(sb, 180, 4 + kRow, 100, fill::money(s1.vat), ReportLabel::Right);
        // The second rate row appears only if its slot holds a taxable amount; the first is
        // printed even when zero.
        if (s2.taxable != 0) {
            put(sb, 0, 4 + 2 * kRow, 110, fill::money(s2.taxable), ReportLabel::Right);
            put(sb, 120, 4 + 2 * kRow, 60, QString::number(s2.rate, 'f', 2), ReportLabel::Right);
            put(sb, 180, 4 + 2 * kRow, 100, fill::money(s2.vat), ReportLabel::Right);
        }
        put(sb, 380, 4, 220, QStringLiteral("Iš viso mokėti:"), ReportLabel::Left, true);
        put(sb, 600, 4, w - 600, pay, ReportLabel::Right, true);
        // Net, VAT and gross are converted one by one, while the first form converts the gross
        // alone.
        if (euro) {
            put(sb, 600, 4 + kRow, w - 600, converted(in, t.net), ReportLabel::Right);
            put(sb, 600, 4 + 2 * kRow, w - 600, converted(in, t.vat), ReportLabel::Right);
            put(sb, 600, 4 + 3 * kRow, w - 600, converted(in, gross), ReportLabel::Right);
        }
        put(sb, 0, 4 + 4 * kRow, w, QStringLiteral("  Suma  žodžiais: ") + words);
        put(sb, 0, 4 + 5 * kRow, w, QStringLiteral("Sąskaita išrašė:  ") + in.issuedBy);
        put(sb, 0, 4 + 7 * kRow, w,
            QStringLiteral("Sąskaita gavau:   __________________________________________________________________"));
        put(sb, 110, 4 + 8 * kRow, w, QStringLiteral("(pareigos,vardas,pavardė,parašas)"), ReportLabel::Left, false, 7);
        put(sb, 0, 4 + 10 * kRow, w,
            QStringLiteral("Faile  esanti sąskaita yra PVM sąskaitos-faktūros ORIGINALAS. Jis atitinka visas PVM "
                           "įstatymo 79, 80, 82 straipsnių ir LRV nutarimo Nr.780 \"Dėl mokesčiams apskaičiuoti "
                           "naudojamų apskaitos dokumentų išrašymo ir pripažinimo taisyklių patvirtinimo\" nuostatas"),
            ReportLabel::Left, false, 7);
        // Must directly follow the put() of the long notice, as it changes the last label added.
        sb.labels.last().wrap = true;
        // 4 + 14 * 16 = 228. The notice starts at 164, which leaves 64 for its wrapped lines.
        sb.height = 4 + 14 * kRow;
    }
    return r;
}

}  // namespace sales::email
