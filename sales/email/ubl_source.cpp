#include "sales/email/ubl_source.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/container/client_debt.h"
#include "sales/container/fill_common.h"

#include <QDate>

namespace sales::email {

namespace {

QString F(const char *name) {
    return QLatin1String(name);
}

QString termDueDate(const QString &date, int days) {
    const QDate d = db::textToDate(date);
    return d.isValid() ? db::dateToText(d.addDays(days)) : QString();
}

}  // namespace

PreparedInvoice PrepareInvoice(const UblRequest &r) {
    PreparedInvoice p;
    const QString &folder = r.dataFolder;
    const bool sales = r.mode == EmailMode::Sales;
    db::Query h(folder);
    if (sales) {
        h.prepare(QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, p.%6, p.%7, p.%8, p.%9, m.%10, m.%11, m.%12, p.%17 "
                                 "FROM %13 p LEFT JOIN %14 m ON m.%15 = p.%9 WHERE p.%16 = ?")
                      .arg(F(ddf::pard1::FaktD), F(ddf::pard1::TpKodas), F(ddf::pard1::TpPadalinys),
                           F(ddf::pard1::VKodas), F(ddf::pard1::Suma), F(ddf::pard1::Vsuma),
                           F(ddf::pard1::AvSuma), F(ddf::pard1::Tekstas), F(ddf::pard1::MTerm))
                      .arg(F(ddf::Mter::Tipas), F(ddf::Mter::Dienos), F(ddf::Mter::Kodas),
                           db::Folder::sqlName(folder, ddf::pard1::table_),
                           db::Folder::sqlName(folder, ddf::Mter::table_),
                           fill::keyColumn(folder, ddf::Mter::table_, ddf::Mter::Kodas),
                           fill::keyColumn(folder, ddf::pard1::table_, ddf::pard1::FaktNr))
                      .arg(F(ddf::pard1::DokumentoNr)));
    } else {
        h.prepare(QStringLiteral("SELECT p.%1, p.%2, NULL, p.%3, p.%4, p.%5, 0, p.%6, p.%7, m.%8, m.%9, m.%10 "
                                 "FROM %11 p LEFT JOIN %12 m ON m.%13 = p.%7 WHERE p.%14 = ?")
                      .arg(F(ddf::parduz1::Faktd), F(ddf::parduz1::Tpkodas), F(ddf::parduz1::Vkodas),
                           F(ddf::parduz1::Suma), F(ddf::parduz1::VSuma), F(ddf::parduz1::Koment),
                           F(ddf::parduz1::Mterm), F(ddf::Mter::Tipas), F(ddf::Mter::Dienos))
                      .arg(F(ddf::Mter::Kodas), db::Folder::sqlName(folder, ddf::parduz1::table_),
                           db::Folder::sqlName(folder, ddf::Mter::table_),
                           fill::keyColumn(folder, ddf::Mter::table_, ddf::Mter::Kodas),
                           fill::keyColumn(folder, ddf::parduz1::table_, ddf::parduz1::Faktnr)));
    }
    h.bind(1, r.invoiceNumber);
    h.exec();
    if (h.eof())
        return p;
    p.found = true;
    p.date = h.value(0).toString();
    p.client = h.value(1).toInt();
    p.department = h.value(2).isNull() ? QString() : h.value(2).toString().trimmed();
    if (p.department == QLatin1String("0"))
        p.department.clear();
    p.cutOffDate = DebtDate(p.date);
    p.currencyCode = h.value(3).toInt();
    const double suma = h.value(4).toDouble();
    p.invoiceSum = p.currencyCode != 0 ? h.value(5).toDouble() : suma;
    p.sumToPay = suma - (sales ? h.value(6).toDouble() : 0);
    p.comment = h.value(7).toString();

    // The document number splits into series and number.
    const QString documentNumber = sales ? h.value(12).toString() : QString();
    const int n = r.numberLength;
    if (n > 0 && !documentNumber.isEmpty()) {
        p.series = documentNumber.left(std::max<qsizetype>(0, documentNumber.size() - n));
        p.number = documentNumber.right(n);
    } else {
        p.series = QStringLiteral("    ");
        p.number = QString::number(r.invoiceNumber);
    }

    p.termText = QStringLiteral("Mokėjimo sąlygos:     ");
    const QString termCode = h.value(8).toString().trimmed();
    if (!termCode.isEmpty() && !h.value(9).isNull()) {
        const QString type = h.value(9).toString().trimmed();
        p.termDays = h.value(10).toInt();
        if (type == QLatin1String("K"))
            p.termText += QStringLiteral("Apmokėta grynaisiais per kasą.");
        else if (type == QLatin1String("G"))
            p.termText += QStringLiteral("Grąžinimas");
        else
            p.termText += QStringLiteral("Apmokėti iki ") + termDueDate(r.rowDate, p.termDays);
    }

    // Computed for this invoice in both modes, so a prepayment invoice
    // never shows another invoice's figure.
    if (r.showDebt) {
        ClientDebtQuery q;
        q.dataFolder = folder;
        q.client = p.client;
        q.invoicesBefore = p.cutOffDate;
        q.receipts = ClientDebtQuery::Receipts::BeforeLimit;
        q.receiptLimit = p.cutOffDate;
        p.debt = ComputeClientDebt(q).debt;
    }
    return p;
}

UblInvoice LoadUblInvoice(const UblRequest &r, bool *found, PreparedInvoice *prepared) {
    UblInvoice inv;
    const QString &folder = r.dataFolder;
    const PreparedInvoice p = PrepareInvoice(r);
    if (found)
        *found = p.found;
    if (prepared)
        *prepared = p;
    if (!p.found)
        return inv;
    const bool sales = r.mode == EmailMode::Sales;
    inv.mode = r.mode;
    inv.date = r.rowDate;
    inv.series = p.series;
    inv.number = p.number;
    inv.comment = p.comment;
    inv.sumToPay = p.sumToPay;
    inv.invoiceSum = p.invoiceSum;
    inv.currencyCode = p.currencyCode;
    const fill::Words words = fill::wordsByCode(folder, p.currencyCode);
    inv.currencySign = words.sign;
    inv.sumInWords = words.lt(p.invoiceSum);
    inv.termDays = p.termDays;
    inv.showDebt = r.showDebt;
    inv.cutOffDate = p.cutOffDate;
    inv.debt = p.debt;
    inv.barcodeOption = r.barcodeOption;
    inv.barcodeRow = r.barcodeRow;
    inv.barcodeService = r.barcodeService;
    inv.endNotes = r.endNotes;

    const core::CompanyRecord &co = core::companySettings().company;
    inv.company = {co.IMPAV, co.ImAdr, co.Imkod, co.Pvmkodas, co.Telef, co.Fax, co.RejestroNr,
                   co.Bkod[0], co.Bpav[0], co.Asask[0]};
    inv.priceMask = core::decimalsMask(co.Pard_Kain);
    inv.quantityMask = core::decimalsMask(co.Pr_Kiek);

    {
        db::Query b(folder);
        b.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %11, %12 FROM %9 WHERE %10 = ?")
                      .arg(F(ddf::Pirktiek::Adres), F(ddf::Pirktiek::Gatve), F(ddf::Pirktiek::Salis),
                           F(ddf::Pirktiek::PVMMokKodas), F(ddf::Pirktiek::Rejestras), F(ddf::Pirktiek::TPav),
                           F(ddf::Pirktiek::Kontakt), F(ddf::Pirktiek::Ikodas),
                           db::Folder::sqlName(folder, ddf::Pirktiek::table_))
                      .arg(fill::keyColumn(folder, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas),
                           F(ddf::Pirktiek::Telef), F(ddf::Pirktiek::Fax)));
        b.bind(1, p.client);
        b.exec();
        if (!b.eof()) {
            UblBuyer &u = inv.buyer;
            u.found = true;
            u.Adres = b.value(0).toString();
            u.Gatve = b.value(1).toString();
            u.Salis = b.value(2).toString();
            u.PVMmokKodas = b.value(3).toString();
            u.Rejestras = b.value(4).toString();
            u.Tpav = b.value(5).toString();
            u.Kontakt = b.value(6).toString();
            u.Ikodas = b.value(7).toString();
            u.Telef = b.value(8).toString();
            u.Fax = b.value(9).toString();
        }
    }
    if (!p.department.isEmpty()) {
        db::Query d(folder);
        d.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ?")
                      .arg(F(ddf::tiekpadal::Adresas1), F(ddf::tiekpadal::Adresas2), F(ddf::tiekpadal::ImKodas),
                           F(ddf::tiekpadal::Pavadinimas), db::Folder::sqlName(folder, ddf::tiekpadal::table_),
                           fill::keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::TpKodas),
                           fill::keyColumn(folder, ddf::tiekpadal::table_, ddf::tiekpadal::PadalKodas)));
        d.bind(1, p.client);
        d.bind(2, p.department.toInt());
        d.exec();
        if (!d.eof())
            inv.department = {d.value(0).toString(), d.value(1).toString(), d.value(2).toString(),
                              d.value(3).toString()};
    }

    // The lines with their goods, texts and VAT rates in one query.
    db::Query l(folder);
    const QString goodsJoin =
        QStringLiteral("LEFT JOIN %1 g ON g.%2 = l.%3 LEFT JOIN %4 v ON v.%5 = l.%6 ")
            .arg(db::Folder::sqlName(folder, ddf::prekes::table_),
                 fill::keyColumn(folder, ddf::prekes::table_, ddf::prekes::PrKodas),
                 F(sales ? ddf::pard2::PrKodas : ddf::parduz2::Prkodas), db::Folder::sqlName(folder, ddf::pvm::table_),
                 fill::keyColumn(folder, ddf::pvm::table_, ddf::pvm::PVMKod), F(sales ? ddf::pard2::PVM : ddf::parduz2::Pvm));
    const QString goodsCols = QStringLiteral("g.%1, g.%2, g.%3, g.%4, v.%5, v.%6, v.%7, v.%8, l.%9")
                                  .arg(F(ddf::prekes::PrPav), F(ddf::prekes::Vienet), F(ddf::prekes::Artikulas),
                                       F(ddf::prekes::Paieska), F(ddf::pvm::PVMKod), F(ddf::pvm::PVMPr1),
                                       F(ddf::pvm::PVMPr2), F(ddf::pvm::Koment),
                                       F(sales ? ddf::pard2::Proc : ddf::parduz2::Proc));
    if (sales) {
        l.prepare(QStringLiteral("SELECT l.%1, l.%2, l.%3, l.%4, l.%5, l.%6, l.%7, l.%8, NULL, l.%9, l.%10, t.%11, ")
                      .arg(F(ddf::pard2::PrKodas), F(ddf::pard2::PVM), F(ddf::pard2::PrSuma), F(ddf::pard2::PVMsuma),
                           F(ddf::pard2::Vsuma), F(ddf::pard2::PrKiekis), F(ddf::pard2::Kaina), F(ddf::pard2::Vkaina),
                           F(ddf::pard2::Sutartis))
                      .arg(F(ddf::pard2::TekstoNr), F(ddf::prekinfo::Tekstas)) +
                  goodsCols +
                  QStringLiteral(" FROM %1 l ").arg(db::Folder::sqlName(folder, ddf::pard2::table_)) + goodsJoin +
                  QStringLiteral("LEFT JOIN %1 t ON l.%2 <> 0 AND t.%3 = l.%4 AND t.%5 = l.%2 "
                                 "WHERE l.%6 = ? ORDER BY l.%7")
                      .arg(db::Folder::sqlName(folder, ddf::prekinfo::table_), F(ddf::pard2::TekstoNr),
                           fill::keyColumn(folder, ddf::prekinfo::table_, ddf::prekinfo::PrKodas),
                           F(ddf::pard2::PrKodas), fill::keyColumn(folder, ddf::prekinfo::table_, ddf::prekinfo::TekstoNr),
                           fill::keyColumn(folder, ddf::pard2::table_, ddf::pard2::FaktNr), F(ddf::pard2::EilNr)));
    } else {
        l.prepare(QStringLiteral("SELECT l.%1, l.%2, l.%3, 0, l.%4, l.%5, 0, l.%6, l.%7, NULL, 0, NULL, ")
                      .arg(F(ddf::parduz2::Prkodas), F(ddf::parduz2::Pvm), F(ddf::parduz2::Prsuma),
                           F(ddf::parduz2::Vsuma), F(ddf::parduz2::Prkiekis), F(ddf::parduz2::Vkaina),
                           F(ddf::parduz2::Prkaina)) +
                  goodsCols +
                  QStringLiteral(" FROM %1 l ").arg(db::Folder::sqlName(folder, ddf::parduz2::table_)) + goodsJoin +
                  QStringLiteral("WHERE l.%1 = ? ORDER BY l.%2")
                      .arg(fill::keyColumn(folder, ddf::parduz2::table_, ddf::parduz2::Faktnr), F(ddf::parduz2::Eilnr)));
    }
    l.bind(1, r.invoiceNumber);
    l.exec();
    for (; !l.eof(); l.next()) {
        UblLine x;
        x.Prkodas = l.value(0).toString();
        x.vatCode = l.value(1).toInt();
        x.PrSuma = l.value(2).toDouble();
        x.PVMsuma = l.value(3).toDouble();
        x.VSuma = l.value(4).toDouble();
        x.Prkiekis = l.value(5).toDouble();
        x.Kaina = l.value(6).toDouble();
        x.VKaina = l.value(7).toDouble();
        x.PrKaina = l.value(8).toDouble();
        x.Sutartis = l.value(9).toString();
        x.goodsText = l.value(11).toString();
        x.name = l.value(12).toString();
        x.unit = l.value(13).toString();
        x.article = l.value(14).toString();
        x.searchCode = l.value(15).toString();
        x.rate.found = !l.value(16).isNull();
        x.rate.first = l.value(17).toDouble();
        x.rate.second = l.value(18).toDouble();
        x.rate.name = l.value(19).toString();
        x.Proc = l.value(20).toDouble();
        inv.lines << x;
    }
    return inv;
}

}  // namespace sales::email
