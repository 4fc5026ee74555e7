/*
 * Gathers what the card window shows about one card: its data, supplier, transfers, write-offs,
 * movement table and remaining balances. show does the reading: the batch with line number 1
 * supplies the card's data and the receipt, two queries supply the confirmed transfers and
 * write-offs, and all three are merged into one movement list. sortBy orders that list and
 * remembers the chosen column, so the next card shown comes up in the same order. Dates are held
 * as text and compared as text.
 */
#include "lowvalue/card_view.h"

#include "core/session_state.h"
#include "ddf/names.h"
#include "lowvalue/code_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <algorithm>

namespace lowvalue {

namespace {
QString cvT(const char *n) { return QString::fromLatin1(n); }
// Null gives an empty text and a real date the year-first form the batches use, so that dates from
// either source sort together; any other type passes through as its own text.
QString cvDate(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}
}  // namespace

// For kinds 0 to 3 these are the letters show puts in pavad for the opening, purchase, transfer
// and write-off rows; any other kind gives X.
QString movementLetter(int kind) {
    switch (kind) {
        case 0: return QStringLiteral("L");
        case 1: return QStringLiteral("P");
        case 2: return QStringLiteral("V");
        case 3: return QStringLiteral("N");
        default: return QStringLiteral("X");
    }
}

// names_ is built from folder_, not from the argument, so folder_ must stay declared before names_
// in the class; otherwise the names would be given an unconstructed folder.
CardView::CardView(const QString &dataFolder)
    : folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder), f_(Formats::company()),
      names_(std::make_unique<CodeNames>(folder_)) {}

// Defined here because unique_ptr needs the complete CodeNames type to delete it.
CardView::~CardView() = default;

// Code 0 means blank and is not looked up; an unknown code gives an empty name, with no message.
QString CardView::departmentName(int code) { return code ? names_->department(code).value_or(QString()) : QString(); }
QString CardView::personName(int code) { return code ? names_->person(code).value_or(QString()) : QString(); }

// Returns false only when the card has no batch with line number 1, and the view then stays
// cleared. A missing card row or an unknown supplier does not stop the loading. The message
// callback may be empty.
bool CardView::show(const QString &card, const std::function<void(const QString &)> &message) {
    // Everything is reset before the lookup, so a failed one cannot leave the previous card's data
    // on view; the written-off totals must also start from zero because the loop below adds to
    // them.
    KortNr = PrKodas = Pavad = Matvnt = Artikulas = Klase = Sask = Fondas = PirkimoData = PabaigosData = supplierName =
        QString();
    opening = false;
    Kaina = leftQuantity = leftValue = writtenOffQuantity = writtenOffValue = 0;
    Rusys = supplier = receiptDocument = 0;
    movements_.clear();
    transfers_.clear();
    writeOffs_.clear();
    balances_.clear();

    Batches batches(folder_);
    const QList<Batch> all = batches.cardBatches(card.trimmed());
    // Points into the list above, which must stay alive and unchanged until the end of the method.
    const Batch *first = nullptr;
    for (const Batch &b : all)
        if (b.KortEil == 1) {
            first = &b;
            break;
        }
    if (!first) {
        if (message) message(QStringLiteral("faile TTKORT klaida"));
        return false;
    }
    // From here on the number as stored in the batch is used for the lookups, not the text passed
    // in.
    KortNr = first->KortNr;
    if (const std::optional<CardRow> c = names_->card(KortNr)) {
        PrKodas = c->Prkodas ? QString::number(c->Prkodas) : QString();
        Pavad = c->Pavad;
        Matvnt = c->Matvnt;
        Artikulas = c->Artikulas;
    }
    // Card-level data comes from batch 1 alone; the other batches only add to the balances page.
    opening = first->DTipas == kOpeningBatch;
    Kaina = first->Kaina;
    Klase = first->Klase;
    Sask = first->Tsask;
    Fondas = first->Fondas;
    PirkimoData = first->Data;
    PabaigosData = first->PabData;
    Rusys = first->Rusys;
    // With code 0 there is no supplier, and the receipt document number stays 0 as well.
    if (first->TPkodas != 0) {
        supplier = first->TPkodas;
        receiptDocument = first->DNum;
        if (const auto name = names_->supplier(supplier))
            supplierName = *name;
        else if (message)
            message(noSuchCodeText());
    }

    db::Query q(folder_);
    // The transfer page: the confirmed lines of the card with their headers.
    {
        const db::SqlTable l(folder_, cvT(ddf::TTVid2::table_), QStringLiteral("l"));
        const db::SqlTable h(folder_, cvT(ddf::TTVid1::table_), QStringLiteral("h"));
        // The header supplies the giving department and person, the line the receiving ones. The
        // left join keeps a line without its header, whose giver codes then read as 0. Successive
        // arg calls fill the lowest markers still open: the first takes %1 to %9, the second %10
        // to %19, the last %20 and %21, so a new column shifts everything after it.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 LEFT JOIN %15 ON %16 "
                                 "WHERE %17 AND %18 = 'T' ORDER BY %19, %20, %21")
                      .arg(l.field(QStringLiteral("DokNr")), l.field(QStringLiteral("FaktD")),
                           h.field(QStringLiteral("Pkodas")), h.field(QStringLiteral("MatAts")),
                           l.field(QStringLiteral("Pkodas")), l.field(QStringLiteral("MatAts")),
                           l.field(QStringLiteral("Kiekis")), l.field(QStringLiteral("Suma")),
                           l.field(QStringLiteral("GKlase")))
                      .arg(l.field(QStringLiteral("GRusys")), l.field(QStringLiteral("GPriezastis")),
                           l.field(QStringLiteral("PrData")), l.field(QStringLiteral("PabData")), l.from(), h.from(),
                           h.where(QStringLiteral("DokNr"), QStringLiteral("="), l.field(QStringLiteral("DokNr"))),
                           l.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")),
                           l.field(QStringLiteral("TPoz")), l.key(QStringLiteral("KortNr")))
                      .arg(l.key(QStringLiteral("DokNr")), l.addedOrder()));
        q.bind(QStringLiteral("card"), KortNr);
        q.exec();
        for (; !q.eof(); q.next()) {
            CardTransfer t;
            // Values are read by position, so these indexes must follow the column order of the
            // SELECT.
            t.DokNr = q.value(0).toInt();
            t.FaktD = cvDate(q.value(1));
            t.PKodas1 = q.value(2).toInt();
            t.Matats1 = q.value(3).toInt();
            t.Pkodas = q.value(4).toInt();
            t.matats = q.value(5).toInt();
            t.Kiekis = q.value(6).toDouble();
            t.Suma = q.value(7).toDouble();
            t.Gklase = q.value(8).toString();
            t.GRusys = q.value(9).toInt();
            t.GPriezastis = q.value(10).toInt();
            t.Prdata = cvDate(q.value(11));
            t.Pabdata = cvDate(q.value(12));
            transfers_ << t;
        }
        q.close();
    }
    // The write-off page.
    {
        const db::SqlTable l(folder_, cvT(ddf::TTnur2::table_), QStringLiteral("l"));
        // No header is joined here: the department and person are taken from the line itself.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 AND %9 = 'T' ORDER BY %10, %11, %12")
                      .arg(l.field(QStringLiteral("DokNr")), l.field(QStringLiteral("FaktD")),
                           l.field(QStringLiteral("Pkodas")), l.field(QStringLiteral("MatAts")),
                           l.field(QStringLiteral("Kiekis")), l.field(QStringLiteral("Suma")), l.from(),
                           l.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")),
                           l.field(QStringLiteral("TPoz")))
                      .arg(l.key(QStringLiteral("KortNr")), l.key(QStringLiteral("DokNr")), l.addedOrder()));
        q.bind(QStringLiteral("card"), KortNr);
        q.exec();
        for (; !q.eof(); q.next()) {
            CardWriteOff w;
            w.DokNr = q.value(0).toInt();
            w.FaktD = cvDate(q.value(1));
            w.Pkodas = q.value(2).toInt();
            w.matats = q.value(3).toInt();
            w.Kiekis = q.value(4).toDouble();
            w.Suma = q.value(5).toDouble();
            // Totals add the unrounded values and are rounded once at the end: two values of 1.004
            // show as 1.00 each but total 2.01.
            writtenOffQuantity += w.Kiekis;
            writtenOffValue += w.Suma;
            writeOffs_ << w;
        }
        q.close();
    }
    // The movement table: the receipt, the transfers, the write-offs.
    CardMovement receipt;
    receipt.DTipas = first->DTipas;
    receipt.Data = first->Data;
    receipt.DNum = first->DNum;
    // A receipt has only a receiving side, so the holder goes into the G fields and the giving
    // ones are left alone.
    receipt.GPkodas = first->Pkodas;
    receipt.Gmatats = first->MatAts;
    receipt.Klase = first->Klase;
    receipt.Rusys = first->Rusys;
    receipt.Priezastis = first->Priezastis;
    // The quantity and value originally received, not what is left of them.
    receipt.Kiekis = f_.quantity(first->Kiekis);
    receipt.Suma = Formats::amount(first->Suma);
    receipt.pavad = first->DTipas == kPurchaseBatch ? QStringLiteral("P") : QStringLiteral("L");
    receipt.Prdata = first->PrData;
    receipt.Pabdata = first->PabData;
    movements_ << receipt;
    for (const CardTransfer &t : transfers_) {
        CardMovement m;
        m.DTipas = kTransferMovement;
        m.Data = t.FaktD;
        m.DNum = t.DokNr;
        // The plain fields hold the giver and the G fields the receiver.
        m.Pkodas = t.PKodas1;
        m.matats = t.Matats1;
        m.GPkodas = t.Pkodas;
        m.Gmatats = t.matats;
        m.Klase = t.Gklase;
        m.Priezastis = t.GPriezastis;
        m.Rusys = t.GRusys;
        m.Kiekis = f_.quantity(t.Kiekis);
        m.Suma = Formats::amount(t.Suma);
        m.Prdata = t.Prdata;
        m.Pabdata = t.Pabdata;
        m.pavad = QStringLiteral("V");
        movements_ << m;
    }
    for (const CardWriteOff &w : writeOffs_) {
        CardMovement m;
        m.DTipas = kWriteOffMovement;
        m.Data = w.FaktD;
        m.DNum = w.DokNr;
        // A write-off has a giving side only.
        m.Pkodas = w.Pkodas;
        m.matats = w.matats;
        m.Kiekis = f_.quantity(w.Kiekis);
        m.Suma = Formats::amount(w.Suma);
        m.pavad = QStringLiteral("N");
        movements_ << m;
    }
    // The rows were appended by kind, so the order chosen earlier has to be applied again. Passing
    // order_ to a method that assigns it is harmless self-assignment.
    sortBy(order_);
    // The balances page: every batch not used up.
    for (const Batch &b : all) {
        if (b.PardPoz) continue;
        CardLeft left{b.Data, b.Pkodas, b.MatAts, f_.quantity(b.leftQuantity()), Formats::amount(b.leftValue())};
        // The rounded row figures are added, so the totals agree with the rows shown: two values
        // of 1.004 give 2.00. The second rounding below removes floating-point residue from the
        // sum.
        leftQuantity += left.Kiekis;
        leftValue += left.Suma;
        balances_ << left;
    }
    leftQuantity = f_.quantity(leftQuantity);
    leftValue = Formats::amount(leftValue);
    writtenOffQuantity = f_.quantity(writtenOffQuantity);
    writtenOffValue = Formats::amount(writtenOffValue);
    return true;
}

// An unrecognised or empty name falls back to kind, date and document number, which puts the
// receipt of an opening or purchased card before its transfers and write-offs.
void CardView::sortBy(const QString &index) {
    order_ = index;
    auto key = [&](const CardMovement &m) -> std::tuple<QString, QString, QString> {
        // Numbers are padded to ten digits, enough for the largest int, so that text order equals
        // numeric order: 9 becomes 0000000009 and precedes 0000000010, whereas a bare 9 would
        // follow 10.
        const auto n = [](int v) { return QStringLiteral("%1").arg(v, 10, 10, QLatin1Char('0')); };
        if (index == QLatin1String("Data")) return {m.Data, n(m.DNum), QString()};
        if (index == QLatin1String("Pkodas")) return {n(m.Pkodas), n(m.matats), QString()};
        if (index == QLatin1String("matats")) return {n(m.matats), n(m.Pkodas), QString()};
        if (index == QLatin1String("GPkodas")) return {n(m.GPkodas), n(m.Gmatats), QString()};
        if (index == QLatin1String("Gmatats")) return {n(m.Gmatats), n(m.GPkodas), QString()};
        return {n(m.DTipas), m.Data, n(m.DNum)};
    };
    // Stable, so rows with equal keys keep the order they had before the call.
    std::stable_sort(movements_.begin(), movements_.end(),
                     [&](const CardMovement &a, const CardMovement &b) { return key(a) < key(b); });
}

}  // namespace lowvalue
