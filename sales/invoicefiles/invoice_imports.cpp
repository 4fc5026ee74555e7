/*
 * Fills an open sales invoice with goods lines read from R-Keeper sales or a data collector's
 * file. Both imports check their input first and, on a problem, return a message without adding
 * lines. Rows that pass are turned into lines with the look-ups from iiContext and appended under
 * one OneWorkWrite, committed after the last line. The R-Keeper import also stamps the header with
 * its marker and last date, which iiLastImported searches for to refuse a period already taken.
 */
#include "sales/invoicefiles/invoice_imports.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "ddf/names.h"
#include "documents/work_rows.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoicefiles/line_imports.h"

#include <QFileInfo>

namespace sales {

namespace {

// Both written to KasosID and searched for there, so changing it would hide earlier imports from
// the period check.
constexpr char kIiRKeeper[] = "RKeeper";

QString iiL(const char *s) { return QString::fromLatin1(s); }

core::Ask iiText(const QString &text) { return core::Ask::notice(0, text); }

// The last receipt date of the invoices the R-Keeper import made.
QString iiLastImported(const QString &folder) {
    db::Query q(folder);
    const db::SqlTable p(folder, iiL(ddf::pard1::table_), QStringLiteral("p"));
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3")
                  .arg(p.field(iiL(ddf::pard1::CekisData)), p.from(),
                       p.where(iiL(ddf::pard1::KasosID), QStringLiteral("="), QStringLiteral(":id"))));
    q.bind(QStringLiteral("id"), iiL(kIiRKeeper));
    q.exec();
    // With no imported invoice the maximum is null and the result is empty, which the caller takes
    // as no limit.
    const QString last = q.eof() ? QString() : q.value(0).toString().trimmed();
    q.close();
    return last;
}

// The program's goods look-ups for the lines.
ImportLineContext iiContext(InvoiceModel &m, core::ReferenceLookups &refs, DbSalesLookups &lookups,
                            int priceDecimals) {
    // The look-up functions hold refs and lookups by reference, so the context must not outlive
    // them. Only the data folder is copied.
    ImportLineContext c;
    c.goods = [&refs](int code) { return refs.findGoodsItem(code); };
    c.listPrice = [&lookups](int goods, int list) -> std::optional<std::pair<double, double>> {
        const auto p = lookups.listPrice(goods, list);
        return p ? std::optional<std::pair<double, double>>({p->Kaina, p->KainaSuPVM}) : std::nullopt;
    };
    // Opens the goods table anew for each article; an empty or unknown article gives code 0.
    c.codeOfArticle = [folder = m.dataFolder()](const QString &article) {
        if (article.isEmpty()) return 0;
        db::Table t(folder, iiL(ddf::prekes::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(iiL(ddf::prekes::Artikulas));
        return t.findKey({article}) ? int(t.field(iiL(ddf::prekes::PrKodas)).asInteger()) : 0;
    };
    c.department = m.header.PKodas;
    c.priceDecimals = priceDecimals;
    c.costFromCard = core::companySettings().company.PardNur.trimmed() == QLatin1String("2");
    return c;
}

}  // namespace

InvoiceImportResult ImportRKeeper(InvoiceModel &m, const QString &rkeeperPath, const QString &from,
                                  const QString &to, int priceDecimals) {
    InvoiceImportResult out;
    out.period = from.isEmpty() ? QString() : (from == to ? from : from + u'-' + to);
    if (rkeeperPath.trimmed().isEmpty() || !QFileInfo(rkeeperPath).isFile()) {
        out.message = iiText(QStringLiteral("Klaidingai nurodytas importo katalogas."));
        return out;
    }
    if (from.isEmpty() || to.isEmpty()) {
        out.message = iiText(QStringLiteral("Nenurodytas importo laikotarpis."));
        return out;
    }
    const QString last = iiLastImported(m.dataFolder());
    // Dates are compared as text, so they must be written in a form that sorts by date. A period
    // starting on the last imported day is accepted. If the last import was on the 10th, asking
    // for the 5th to the 20th is refused and the 10th to the 20th is offered.
    if (!last.isEmpty() && last > from) {
        out.message = iiText(QStringLiteral("Duomenys jau importuoti iki : ") + last);
        if (last < to) {
            out.period = last + u'-' + to;
            out.focusPeriod = true;
        }
        return out;
    }
    const RKeeperRead read = ReadRKeeperSales(rkeeperPath, from, to);
    if (!read.error.isEmpty()) {
        out.message = iiText(read.error);
        return out;
    }
    core::ReferenceLookups refs(m.dataFolder());
    DbSalesLookups lookups(m.dataFolder());
    const QList<LineRow> lines = RKeeperLines(read.rows, iiContext(m, refs, lookups, priceDecimals));
    documents::OneWorkWrite write;
    for (const LineRow &l : lines) {
        m.appendLine(l);
        ++out.appended;
    }
    write.commit();
    // Stamped only when lines were added, so an import without lines does not count its period as
    // done.
    if (m.lineCount() > 0 && out.appended > 0) {
        m.header.KasosID = iiL(kIiRKeeper);
        m.header.CekisData = read.lastDate;
    }
    if (out.appended > 0) m.MarkChanged();
    return out;
}

InvoiceImportResult ImportCollector(InvoiceModel &m, const CollectorImport &c) {
    InvoiceImportResult out;
    // A blank path or a confirmed, already saved invoice ends the import without a message.
    if (c.path.trimmed().isEmpty() || (m.confirmed && !m.isNew)) return out;
    if (!QFileInfo(c.path).isFile()) {
        out.message = core::Ask::notice(42);
        return out;
    }
    const CollectorRead read = ReadCollectorFile(c.path, c.documentNumber);
    if (!read.error.isEmpty()) {
        out.message = iiText(read.error);
        return out;
    }
    // A document number already on the invoice is kept.
    if (!c.documentNumber.trimmed().isEmpty() && m.header.DokumentoNr.trimmed().isEmpty())
        m.header.DokumentoNr = c.documentNumber.trimmed();
    core::ReferenceLookups refs(m.dataFolder());
    DbSalesLookups lookups(m.dataFolder());
    ImportLineContext ctx = iiContext(m, refs, lookups, c.priceDecimals);
    ctx.byArticle = c.byArticle;
    ctx.pricesWithVat = m.pricesWithVat;
    ctx.priceList = c.priceList;
    QString refusal;
    const QList<LineRow> lines = CollectorLines(read.rows, ctx, &refusal);
    // A refusal drops the whole import, including lines already built.
    if (!refusal.isEmpty()) {
        out.message = iiText(refusal);
        return out;
    }
    documents::OneWorkWrite write;
    for (const LineRow &l : lines) {
        m.appendLine(l);
        ++out.appended;
    }
    write.commit();
    if (out.appended > 0) m.MarkChanged();
    // Runs after the commit, even when no line was added; ImportRKeeper does not recalculate.
    m.RecalcTotals();
    out.message = core::Ask::notice(35);
    return out;
}

}  // namespace sales
