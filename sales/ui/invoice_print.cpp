#include "sales/ui/invoice_print.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "printforms/elements.h"
#include "printforms/ui/qt_canvas.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/ui/print_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace sales {

namespace {

QString ipName(const char *n) { return QString::fromLatin1(n); }

QString ipCents(const QString &dataFolder, int currency) {
    if (currency == 0 || !db::Folder::tableExists(dataFolder, ipName(ddf::valiuta::table_)))
        return QStringLiteral("ct");
    db::Table t(dataFolder, ipName(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({currency}))
        return QStringLiteral("ct");
    const QString c = t.field(ipName(ddf::valiuta::Centai)).asString().trimmed();
    return c.isEmpty() ? QStringLiteral("ct") : c;
}

double ipToBase(double v, const InvoiceHeader &h) {
    if (h.VKodas == 0)
        return v;
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    return core::RoundToDecimals(2, v * rate / units);
}

struct IpForeignName {
    QString name, unit;
};

// Names and units of the goods in the language, one read of the table.
QHash<int, IpForeignName> ipForeignNames(const QString &dataFolder, int language) {
    QHash<int, IpForeignName> out;
    if (!db::Folder::tableExists(dataFolder, ipName(ddf::PrekesPavad::table_)))
        return out;
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :k")
                  .arg(ipName(ddf::PrekesPavad::Preke), ipName(ddf::PrekesPavad::Pavadinimas),
                       ipName(ddf::PrekesPavad::Mvienetai),
                       db::Folder::sqlName(dataFolder, ipName(ddf::PrekesPavad::table_)),
                       ipName(ddf::PrekesPavad::Kalba)));
    q.bind(QStringLiteral("k"), language);
    for (q.exec(); !q.eof(); q.next())
        out.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    return out;
}

printforms::ElementFont ipReportFont() {
    printforms::ElementFont f;
    f.name = core::companySettings().printFontName;
    f.size = 10;
    return f;
}

// Height of the characters 32 to 255 in the report font at that pixel size.
int ipLineHeight(int pixelSize) {
    QString sample;
    for (int c = 32; c <= 255; ++c)
        sample += QChar(c);
    const QFontMetrics fm(printforms::MakeFont(ipReportFont(), pixelSize));
    return fm.boundingRect(sample).height();
}

core::PageDescription ipDrawOn(const InvoicePrintData &data, QPainter *painter, int pageWidth, int dpi,
                             const std::function<void()> &deviceNewPage) {
    core::PageDescription record;
    const int pixel = int(std::lround(10.0 * dpi / 72.0));
    printforms::QtCanvas canvas(painter, &record, true);
    const PageGeometry g = MakeGeometry(pageWidth, ipLineHeight(pixel), data.positions);
    record.beginPage();
    DrawInvoice(canvas, g, data, ipReportFont().name, pixel, 2, [&] {
        if (deviceNewPage)
            deviceNewPage();
        record.beginPage();
    });
    return record;
}

}  // namespace

int PrintLanguageOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 29 ? n : 0;
}

InvoicePrintData CollectInvoicePrintData(const InvoiceModel &model, const InvoicePrintWindowValues &w, int layout,
                                         const QString &pdbPath) {
    const core::CompanySettings &cs = core::companySettings();
    const InvoiceHeader &h = model.header;
    InvoicePrintData d;
    d.layout = layout;
    bool ok = false;
    const int copies = w.copiesText.trimmed().toInt(&ok);
    d.copies = ok ? copies : 1;
    d.startLine = w.startLine;
    d.fullBlank = cs.BlankP;
    d.printCodes = cs.Kodas;
    d.zeroVatRow = cs.NulPVM;
    d.positions = ReadPositions(layout, pdbPath);
    d.numberText = model.numberText;
    d.titleNumber = w.documentNumber.isEmpty() ? model.numberText : w.documentNumber;
    d.invoiceNumber = h.FaktNr;
    d.dateText = core::DateToLithuanianText(core::DateTextToDate(h.FaktD));

    const core::CompanyRecord &c = cs.company;
    d.companyName = c.IMPAV;
    d.companyAddress = c.ImAdr;
    d.companyPhone = c.Telef;
    d.companyFax = c.Fax;
    d.companyCode = c.Imkod;
    d.companyVatCode = c.Pvmkodas;
    d.companyRegister = c.RejestroNr.trimmed();
    const int bank = qBound(1, w.bankIndex + 1, 5) - 1;
    d.bankAccount = c.Asask[bank];
    d.bankCode = c.Bkod[bank];
    d.bankName = c.Bpav[bank];

    d.buyerName = h.TPav;
    if (h.TpKodas != 0) {
        if (const auto client = core::referenceLookups().findClient(h.TpKodas)) {
            d.buyerStreet = client->Gatve;
            d.buyerAddress = client->Adres;
            d.buyerCode = client->Ikodas;
            d.buyerVatCode = client->PVMMokKodas;
            d.buyerAccount = client->Sasknr1;
            d.buyerBank = client->Boadr;
            d.buyerType = client->Poztp;
        }
    }
    d.carrier = w.carrier;
    d.car = w.car;
    d.driver = w.driver;
    d.loading = w.loading;
    d.unloading = w.unloading;
    d.cargo1 = w.cargo1;
    d.cargo2 = w.cargo2;

    const QList<LineRow> lines = model.lines();
    d.vatCodes = LoadPrintVatCodes(model.dataFolder());
    d.vatSlots = CollectVatSlots(lines, h, d.vatCodes);
    const int language = PrintLanguageOf(w.languageText);
    const QHash<int, IpForeignName> foreign =
        language == 0 ? QHash<int, IpForeignName>() : ipForeignNames(model.dataFolder(), language);
    for (const LineRow &l : lines) {
        InvoicePrintLine p;
        p.Kodas = l.Kodas;
        p.name = l.Pavadinimas;
        p.unit = l.Vnt;
        // A goods item without a name in the language keeps its own.
        const auto it = foreign.constFind(l.Kodas);
        if (it != foreign.constEnd()) {
            p.name = it->name;
            p.unit = it->unit;
        }
        p.Kiekis = l.Kiekis;
        p.Kaina = l.Kaina;
        p.Proc = l.Proc;
        p.Suma = l.Suma;
        p.SumLt = LineSumBase(l, h);
        p.Pvm = l.Pvm;
        d.lines << p;
    }
    d.quantityFormat = cs.quantityFormat;
    d.priceFormat = cs.salePriceFormat;

    d.baseCurrency = h.VKodas == 0;
    d.baseSymbol = cs.currencySign;
    d.invoiceSymbol = model.currencySign.isEmpty() ? cs.currencySign : model.currencySign;
    d.centsName = ipCents(model.dataFolder(), h.VKodas);
    d.rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    d.rateUnits = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    d.gross = model.totals.gross;
    d.vat = model.totals.vat;
    d.baseNet = ipToBase(d.gross - d.vat, h);
    d.baseVat = ipToBase(d.vat, h);
    d.grandTotal = ipToBase(d.gross, h);

    PaymentTextInput pay;
    pay.termType = model.termType;
    pay.termText = w.termText;
    pay.dueDateText = w.dueDateText;
    pay.paidInAdvance = model.paidInAdvance;
    pay.covered = model.totals.advancesCovered;
    const QList<AdvanceRow> advances = model.advances();
    for (const AdvanceRow &a : advances)
        pay.coveredDocument += a.SumDokVal;
    pay.gross = d.gross;
    pay.baseCurrency = d.baseCurrency;
    pay.baseSymbol = d.baseSymbol;
    pay.invoiceSymbol = d.invoiceSymbol;
    pay.advanceDate = QuotedAdvanceDate(advances);
    d.payment = MakePaymentTexts(pay);
    d.comment = w.comment;
    d.ourPerson = w.ourPerson;
    d.contact = w.contact;
    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        const ini::IniFile f(pdbPath);
        for (int k = 1; k <= 5; ++k) {
            d.sellerFooter << f.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(k));
            d.buyerFooter << f.readString(QStringLiteral("FAKTURA1"), QStringLiteral("E%1").arg(k));
        }
    }
    return d;
}

core::PageDescription PrintInvoiceLayout(const InvoicePrintData &data, QPrinter &printer) {
    printer.setDocName(QStringLiteral("Rozarera"));
    QPainter painter;
    if (!painter.begin(&printer))
        return {};
    struct End {
        QPainter &p;
        ~End() {
            if (p.isActive())
                p.end();
        }
    } end{painter};
    return ipDrawOn(data, &painter, painter.device()->width(), printer.resolution(), [&] { printer.newPage(); });
}

core::PageDescription RecordInvoiceLayout(const InvoicePrintData &data, int dpi) {
    // A4 less 5 mm on each side, as a printer's printable area.
    return ipDrawOn(data, nullptr, int(std::lround(200 / 25.4 * dpi)), dpi, {});
}

InvoicePrintResult Spausdinti(InvoiceModel &model, const InvoicePrintWindowValues &w, QWidget *parent,
                              const QString &pdfPath, const PrintDialogRunner &dialog) {
    InvoicePrintResult r;
    if (!model.OfferSave())
        return r;
    if (!w.confirmed && w.onlyConfirmed) {
        core::ShowErrorByCode(0, QStringLiteral("Spausdinti galima tik patvirtintas faktūras."));
        return r;
    }
    PrintDialogModel &dlg = printDialogModel();
    dlg.BlankNumber = model.header.FaktNr;
    PrintDialogRequest request;
    request.kind = PrintKindSalesInvoice;
    request.source = &model;
    request.copiesText = w.copiesText;
    request.jobTitle = w.documentNumber;
    const int own = model.header.FaktNr;
    const QString folder = model.dataFolder();
    const bool confirmed = w.confirmed;
    request.blankTaken = [own, folder, confirmed](int blank, int layout) {
        return !confirmed && layout != LayoutWaybill && blank != own && invoiceExists(folder, blank);
    };
    if (!(dialog ? dialog(request) : ShowDocumentPrintDialog(request, parent)))
        return r;
    r.layout = dlg.ChosenLayoutIndex == kNoLayoutChosen ? 0 : dlg.ChosenLayoutIndex;
    const int blank = dlg.BlankNumber;
    if (blank != 0 && blank != model.header.FaktNr && !w.confirmed && r.layout != LayoutWaybill) {
        if (!model.TakeBlankNumber(blank))
            return r;
    }
    model.totals.net = model.totals.gross - model.totals.vat;
    const InvoicePrintData data = CollectInvoicePrintData(model, w, r.layout, core::session().pdbPath);

    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString work = core::session().workFolder;
        if (work.isEmpty())
            work = QDir::tempPath();
        pdf = QDir(work).filePath(QStringLiteral("Rozarera") + core::TimeTag() + QStringLiteral(".pdf"));
    }
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    printer.setPageSize(QPageSize(QPageSize::A4));
    r.pages = PrintInvoiceLayout(data, printer);
    r.drawn = r.pages.pageCount() > 0;
    r.pdfPath = pdf;
    if (r.drawn && !pdf.isEmpty() && pdfPath.isEmpty())
        process::launcher().openFile(pdf);
    return r;
}

}  // namespace sales
