/*
 * Builds the field lists of the invoice registers FR0671 and FR0672 and of form FR0564, and saves
 * finished form texts to disk. The XML functions normalise the header, work out the page count,
 * then fill page after page, padding the last one with empty rows, and pass the fields to
 * FfDataWriter in the order they were added. The Write functions hand that text to
 * WriteTaxFormFiles(), which the other forms use as well. StartFormFiller() opens a saved file in
 * the filling program and is called separately.
 */
#include "tax/forms/invoice_form_xml.h"

#include "platform/process/launcher.h"
#include "tax/forms/tax_form_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace tax {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// Two decimals with a point, or a comma when the format asks for it. A value such as -0.004 rounds
// to "-0.00" and loses its sign here.
QString amountText(double v, AmountFormat format) {
    QString t = QString::number(v, 'f', 2);
    if (t == u"-0.00") t = QStringLiteral("0.00");
    if (format == AmountFormat::Comma) t.replace(u'.', u',');
    return t;
}

// Takes the row by value and returns the trimmed and shortened copy, so the caller's rows keep
// their full texts. The name is cut to 36 after cleaning, so the limit counts the characters that
// are written.
RegisterRow normalisedRow(RegisterRow r) {
    r.SerijaNr = r.SerijaNr.trimmed().left(17);
    r.Klientas = r.Klientas.trimmed().left(14);
    r.Pavadinimas = CleanTaxFormText(UpperCaseLtText(r.Pavadinimas.trimmed())).left(36);
    if (r.EilNr) {
        bool ok = false;
        // Keeps the first seven characters of the number: 12345678 becomes 1234567. A row without
        // a number stays without one.
        const int n = QString::number(*r.EilNr).left(7).toInt(&ok);
        r.EilNr = ok ? std::optional<int>(n) : std::nullopt;
    }
    return r;
}

// Number of pages when the first holds fewer rows than the later ones, rounded up. With 6 and 8
// places, 14 rows give 1 + (8 + 7) / 8 = 2 pages and 15 rows give 3. Zero rows still count as one
// page.
int pagesFor(qsizetype rows, int first, int later) {
    if (rows <= first) return 1;
    return 1 + int((rows - first + later - 1) / later);
}

void writePage(FfDataWriter &w, const QString &name, int number, const Fields &fields) {
    // beginPage() is given the number of fields, so the list must be complete before the page is
    // opened.
    w.beginPage(name, number, int(fields.size()));
    for (const auto &[n, v] : fields) w.field(n, v);
    w.endPage();
}

// Zero and negative values fall back to 1.
QString pozymis(int p) { return QString::number(p > 0 ? p : 1); }

}  // namespace

// The identifier handed to FfDataWriter::begin(). For the two register layouts it depends on the
// direction of the invoices; for FR0564 the issued flag has no effect.
QString invoiceFormDefId(bool issued, InvoiceFormLayout layout) {
    switch (layout) {
    case InvoiceFormLayout::Layout1:
        return issued ? QStringLiteral("{AE191E03-940C-42B9-8484-86E519971110}")
                      : QStringLiteral("{3630791B-7A09-4B1F-9E0D-EEB11CB5156C}");
    case InvoiceFormLayout::Layout2:
        return issued ? QStringLiteral("{46AF970D-E1CD-46F3-B776-846DF86AFCB7}")
                      : QStringLiteral("{92F661B8-2B7B-44D3-BCAE-F6E34514BE99}");
    case InvoiceFormLayout::Fr0564: return QStringLiteral("{85B82BE0-90CF-4225-BE59-9175B4C42CE2}");
    }
    return {};
}

// Prepares a copy of the header for both XML functions here. A VAT code is written without its
// country prefix, in either case of letters: "LT123" and "lt 123" both become "123". A code with
// another prefix is left as it is.
TaxFormHeader NormalisedHeader(TaxFormHeader h) {
    h.Pavadinimas = CleanTaxFormText(UpperCaseLtText(h.Pavadinimas.trimmed())).left(45);
    if (h.PVMmokKodas.left(2).toUpper() == u"LT") h.PVMmokKodas = h.PVMmokKodas.mid(2).trimmed();
    return h;
}

QByteArray InvoiceFormXml(const TaxFormHeader &header, const std::vector<RegisterRow> &input, bool issued,
                          InvoiceFormLayout layout, AmountFormat format, const QByteArray &lineEnd) {
    // An empty text is the sign for "no data" that WriteTaxFormFiles() looks for.
    if (input.empty()) return {};
    const TaxFormHeader h = NormalisedHeader(header);
    std::vector<RegisterRow> rows;
    rows.reserve(input.size());
    for (const RegisterRow &r : input) rows.push_back(normalisedRow(r));
    const QString form = issued ? QStringLiteral("FR0672") : QStringLiteral("FR0671");
    const QString filled = TaxFormDateText(h.PildymoData), from = TaxFormDateText(h.NuoDatos),
                  to = TaxFormDateText(h.IkiDatos), e6 = pozymis(h.Pozymis);
    const qsizetype n = qsizetype(rows.size());
    FfDataWriter w(lineEnd);
    // Advanced by take() for filler rows too, so on the last page it can end beyond rows.size().
    // Rows must be fetched through take(), once per place, or the fields of a place would mix two
    // invoices.
    size_t next = 0;
    // The next row, or none for a filler row past the end.
    const auto take = [&]() -> const RegisterRow * { return next < rows.size() ? &rows[next++] : (next++, nullptr); };
    const auto eilNr = [](const RegisterRow *r) { return r && r->EilNr ? QString::number(*r->EilNr) : QString(); };

    if (layout == InvoiceFormLayout::Layout2) {
        // Page 1 holds the header alone and the rows follow four to a page: 5 rows give 1 + (5 +
        // 3) / 4 = 3 pages, and E14 then says 2.
        const int pages = 1 + int((n + 3) / 4);
        w.begin(invoiceFormDefId(issued, layout), pages);
        writePage(w, form, 1,
                  {{QStringLiteral("B_FormNr"), {}},
                   {QStringLiteral("B_FormVerNr"), {}},
                   {QStringLiteral("E1"), QStringLiteral("LT")},
                   {QStringLiteral("B_MM_Pavad"), h.Pavadinimas},
                   {QStringLiteral("B_MM_PVM"), h.PVMmokKodas},
                   {QStringLiteral("B_UzpildData"), filled},
                   {QStringLiteral("B_ML_Nuo"), from},
                   {QStringLiteral("B_ML_Iki"), to},
                   {QStringLiteral("E14"), QString::number(pages - 1)},
                   {QStringLiteral("E6"), e6}});
        for (int page = 2; page <= pages; ++page) {
            Fields f;
            for (int pos = 1; pos <= 4; ++pos) {
                const RegisterRow *r = take();
                const QString s = QStringLiteral("-%1").arg(pos);
                f.emplace_back(QStringLiteral("P7") + s, eilNr(r));
                f.emplace_back(QStringLiteral("P8") + s, r ? TaxFormDateText(r->FakturosData) : QString());
                // Upper case is applied when the field is written; the cut to 17 characters was
                // already made in normalisedRow().
                f.emplace_back(QStringLiteral("P9") + s, r ? UpperCaseLtText(r->SerijaNr) : QString());
                f.emplace_back(QStringLiteral("P10") + s, r ? amountText(r->Suma, format) : QString());
                f.emplace_back(QStringLiteral("P11") + s, r ? amountText(r->PVMSuma, format) : QString());
                f.emplace_back(QStringLiteral("P12") + s, r ? r->Klientas : QString());
                f.emplace_back(QStringLiteral("P13") + s, r ? r->Pavadinimas : QString());
                if (issued) {
                    // P17 holds "0" on filler places as well, unlike P16 of issued invoices, which
                    // is blank there. On a real row P16 repeats the VAT amount when PVMpoz is 1
                    // and is "0" otherwise.
                    f.emplace_back(QStringLiteral("P17") + s, QStringLiteral("0"));
                    f.emplace_back(QStringLiteral("P16") + s, !r                ? QString()
                                                              : r->PVMpoz == 1 ? amountText(r->PVMSuma, format)
                                                                               : QStringLiteral("0"));
                } else {
                    // For received invoices P16 is a fixed "0", with or without a row.
                    f.emplace_back(QStringLiteral("P16") + s, QStringLiteral("0"));
                }
            }
            f.emplace_back(QStringLiteral("B_MM_PVM"), h.PVMmokKodas);
            // Row sheets are counted without the header page, so page 2 is sheet 1. The other
            // layout below writes the page number itself.
            f.emplace_back(QStringLiteral("LapoNr"), QString::number(page - 1));
            f.emplace_back(QStringLiteral("B_UzpildData"), filled);
            f.emplace_back(QStringLiteral("B_ML_Nuo"), from);
            f.emplace_back(QStringLiteral("B_ML_Iki"), to);
            f.emplace_back(QStringLiteral("B_FormNr"), QString());
            f.emplace_back(QStringLiteral("B_FormVerNr"), QString());
            f.emplace_back(QStringLiteral("E1"), QStringLiteral("LT"));
            if (issued) f.emplace_back(QStringLiteral("P20"), QString());
            f.emplace_back(QStringLiteral("E6"), e6);
            writePage(w, form + u'P', page, f);
        }
        w.end();
        return w.bytes();
    }

    // In this layout page 1 carries the header and also the first 6 rows; later pages hold 8.
    const int pages = pagesFor(n, 6, 8);
    w.begin(invoiceFormDefId(issued, layout), pages);
    for (int page = 1; page <= pages; ++page) {
        Fields f;
        if (page == 1) {
            f = {{QStringLiteral("B_MM_Pavad"), h.Pavadinimas},
                 {QStringLiteral("B_MM_PVM"), h.PVMmokKodas},
                 {QStringLiteral("B_UzpildData"), filled},
                 {QStringLiteral("B_ML_Nuo"), from},
                 {QStringLiteral("B_ML_Iki"), to}};
        }
        const int perPage = page == 1 ? 6 : 8;
        for (int pos = 1; pos <= perPage; ++pos) {
            const RegisterRow *r = take();
            const QString s = QStringLiteral("-%1").arg(pos);
            f.emplace_back(QStringLiteral("E7") + s, eilNr(r));
            f.emplace_back(QStringLiteral("E8") + s, r ? TaxFormDateText(r->FakturosData) : QString());
            f.emplace_back(QStringLiteral("E9") + s, r ? UpperCaseLtText(r->SerijaNr) : QString());
            // Amounts go through WholeAmountText() here, so the format argument has no effect in
            // this layout.
            f.emplace_back(QStringLiteral("E10") + s, r ? WholeAmountText(r->Suma) : QString());
            f.emplace_back(QStringLiteral("E11") + s, r ? WholeAmountText(r->PVMSuma) : QString());
            f.emplace_back(QStringLiteral("E12") + s, r ? r->Klientas : QString());
            f.emplace_back(QStringLiteral("E13") + s, r ? r->Pavadinimas : QString());
        }
        if (page == 1) {
            // The number of continuation pages, 0 when the rows fit on page 1.
            f.emplace_back(QStringLiteral("E14"), QString::number(pages - 1));
        } else {
            f.emplace_back(QStringLiteral("B_MM_PVM"), h.PVMmokKodas);
            f.emplace_back(QStringLiteral("LapoNr"), QString::number(page));
            f.emplace_back(QStringLiteral("B_UzpildData"), filled);
            f.emplace_back(QStringLiteral("B_ML_Nuo"), from);
            f.emplace_back(QStringLiteral("B_ML_Iki"), to);
        }
        f.emplace_back(QStringLiteral("B_FormNr"), QString());
        f.emplace_back(QStringLiteral("B_FormVerNr"), QString());
        // The name of this empty field depends on the page and, on later pages, on the direction
        // of the invoices.
        f.emplace_back(page == 1 ? QStringLiteral("Text7") : issued ? QStringLiteral("Text6") : QStringLiteral("Text4"),
                       QString());
        f.emplace_back(QStringLiteral("E6"), e6);
        writePage(w, page == 1 ? form : form + u'P', page, f);
    }
    w.end();
    return w.bytes();
}

// Follows the same pattern as the registers but takes the rows as they come: codes and numbers are
// written without trimming or cutting. The page breakdown is 9 rows, then 16 per page, so 26 rows
// give 1 + (17 + 15) / 16 = 3 pages.
QByteArray Eu564FormXml(const TaxFormHeader &header, const std::vector<Eu564Row> &rows, const QByteArray &lineEnd) {
    if (rows.empty()) return {};
    const TaxFormHeader h = NormalisedHeader(header);
    const int pages = pagesFor(qsizetype(rows.size()), 9, 16);
    // The year of the period start and the month of its end.
    const QString year = h.NuoDatos.isValid() ? h.NuoDatos.toString(QStringLiteral("yyyy")) : QString();
    // An invalid date gives an empty field. A period from January to March is written with month
    // 03, and the quarter field stays blank.
    const QString month = h.IkiDatos.isValid() ? h.IkiDatos.toString(QStringLiteral("MM")) : QString();
    FfDataWriter w(lineEnd);
    w.begin(invoiceFormDefId(true, InvoiceFormLayout::Fr0564), pages);
    size_t next = 0;
    for (int page = 1; page <= pages; ++page) {
        Fields f;
        if (page == 1) {
            f = {{QStringLiteral("B_MM_Pavad"), h.Pavadinimas},
                 {QStringLiteral("B_MM_ID"), h.RegistracijosNr},
                 {QStringLiteral("B_MM_PVM"), h.PVMmokKodas},
                 {QStringLiteral("B_MM_Tel"), QString()},
                 {QStringLiteral("B_UzpildData"), TaxFormDateText(h.PildymoData)},
                 {QStringLiteral("B_ML_Metai"), year},
                 {QStringLiteral("B_ML_Ketvirtis"), QString()},
                 {QStringLiteral("B_ML_Menuo"), month}};
        }
        const int perPage = page == 1 ? 9 : 16;
        for (int pos = 1; pos <= perPage; ++pos, ++next) {
            const Eu564Row *r = next < rows.size() ? &rows[next] : nullptr;
            const QString s = QStringLiteral("-%1").arg(pos);
            // Leaves the field blank for an amount of less than a cent, so a row with goods alone
            // shows nothing under services.
            const auto whole = [](double v) { return std::fabs(v) > 0.009 ? WholeAmountText(v) : QString(); };
            f.emplace_back(QStringLiteral("E10") + s, r ? QString::number(r->EilNr) : QString());
            f.emplace_back(QStringLiteral("E11") + s, r ? r->Valstybe : QString());
            f.emplace_back(QStringLiteral("E12") + s, r ? r->Tpkodas : QString());
            f.emplace_back(QStringLiteral("E13") + s, r && !r->TrikampP ? whole(r->Suma) : QString());
            f.emplace_back(QStringLiteral("E14") + s, r && !r->TrikampP ? whole(r->Suma2) : QString());
            // A row marked TrikampP puts goods and services together here and leaves E13 and E14
            // blank: 100 and 20 give one amount of 120. This field skips the blank-for-zero rule,
            // so a zero sum is still passed to WholeAmountText().
            f.emplace_back(QStringLiteral("E18") + s, r && r->TrikampP ? WholeAmountText(r->Suma + r->Suma2) : QString());
        }
        if (page == 1) {
            f.emplace_back(QStringLiteral("E17"), QString::number(pages - 1));
        } else {
            f.emplace_back(QStringLiteral("B_MM_ID"), h.RegistracijosNr);
            f.emplace_back(QStringLiteral("B_MM_PVM"), h.PVMmokKodas);
            f.emplace_back(QStringLiteral("B_ML_Metai"), year);
            f.emplace_back(QStringLiteral("B_ML_Ketvirtis"), QString());
            f.emplace_back(QStringLiteral("B_ML_Menuo"), month);
        }
        f.emplace_back(QStringLiteral("B_FormNr"), QString());
        f.emplace_back(QStringLiteral("B_FormVerNr"), QString());
        f.emplace_back(page == 1 ? QStringLiteral("Text-20") : QStringLiteral("Text-LT"), QString());
        writePage(w, page == 1 ? QStringLiteral("FR0564") : QStringLiteral("FR0564P"), page, f);
    }
    w.end();
    return w.bytes();
}

// Replaces just the last extension: "a.b.xml" gives "a.b.TXT" in the same folder.
QString TaxFormTwinPath(const QString &target) {
    const QFileInfo fi(target);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".TXT"));
}

// Saves a form text and tells the outcome through status and message. In direct mode the target
// alone is written, with CR LF line ends. Otherwise the target keeps the LF text and the twin gets
// the CR LF copy.
TaxFormFiles WriteTaxFormFiles(const QString &target, const QByteArray &xmlLf, bool direct) {
    TaxFormFiles r;
    r.target = target;
    if (xmlLf.isEmpty()) {
        r.status = TaxFormFiles::Status::NoData;
        r.message = QStringLiteral("Duomenų nėra !");
        return r;
    }
    QByteArray crlf = xmlLf;
    // Expects plain LF line ends: text that already had CR LF would come out with a doubled CR.
    crlf.replace("\n", "\r\n");
    // Used for a failed open, write or commit alike, so "busy" also stands for a full disk or a
    // missing folder. It returns a copy of r, with the twin's path kept if it was already set.
    const auto busy = [&r](const QString &path) {
        r.status = TaxFormFiles::Status::TargetBusy;
        r.message = QStringLiteral("Byla jau atidaryta !!!\r\n") + path;
        return r;
    };
    // Both written under temporary names first: a failure leaves the earlier files.
    QSaveFile twin(direct ? target : TaxFormTwinPath(target));
    QSaveFile file(target);
    // A short write counts as a failure. Nothing reaches the real name before commit(), and a
    // QSaveFile destroyed without it discards what was written.
    const auto write = [](QSaveFile &f, const QByteArray &bytes) {
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (direct) {
        if (!write(file, crlf) || !file.commit()) return busy(target);
    } else {
        // Stays empty in direct mode, which tells the caller that there is no twin.
        r.twin = twin.fileName();
        if (!write(twin, crlf)) return busy(r.twin);
        if (!write(file, xmlLf)) return busy(target);
        // Both texts are fully written before the first commit, so a failed write replaces neither
        // file. The twin goes first, and the target is replaced only once the twin is in place.
        if (!twin.commit()) return busy(r.twin);
        if (!file.commit()) return busy(target);
    }
    r.status = TaxFormFiles::Status::Written;
    r.message = QStringLiteral("Duomenys VMI deklaracijai suformuoti !\r\n\r\nByla: ") + target;
    return r;
}

TaxFormFiles WriteInvoiceFormXml(const QString &target, const TaxFormHeader &header,
                                 const std::vector<RegisterRow> &rows, bool issued, InvoiceFormLayout layout,
                                 bool direct, AmountFormat format) {
    return WriteTaxFormFiles(target, InvoiceFormXml(header, rows, issued, layout, format), direct);
}

TaxFormFiles WriteEu564FormXml(const QString &target, const TaxFormHeader &header, const std::vector<Eu564Row> &rows,
                               bool direct) {
    return WriteTaxFormFiles(target, Eu564FormXml(header, rows), direct);
}

// Starts the filling program with the target as its one argument and the target's folder as
// working directory. A blank program setting falls back to kFormFillerProgram. True means that the
// program was started, not that it accepted the file; message is set on failure alone and may be
// null.
bool StartFormFiller(const QString &program, const QString &target, QString *message) {
    const QString p = program.trimmed().isEmpty() ? QLatin1String(kFormFillerProgram) : program.trimmed();
    const process::StartResult r =
        process::launcher().startProgram(p, {target}, QFileInfo(target).absolutePath());
    if (r == process::StartResult::Started) return true;
    if (message) *message = QStringLiteral("Abbyy FormFiller 2.0 paleisti nepavyko !!!");
    return false;
}

}  // namespace tax
