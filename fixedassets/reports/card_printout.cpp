/*
 * Builds the printed fixed-asset cards as rows of numbered texts and registers them with the print
 * forms. BuildCardPrintoutRows reads the cards in inventory number order and moves two further
 * cursors, for depreciation and for value changes, along beside them. All three queries share the
 * selection and order made by SelectCards, and that agreement is what lets the detail rows be
 * matched in one pass. The container copies the finished rows into the form, where the value
 * numbers must agree with those offered in the variables menus.
 */
#include "fixedassets/reports/card_printout.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "fixedassets/card_print.h"
#include "fixedassets/fixed_asset_state.h"
#include "fixedassets/routines.h"
#include "fixedassets/sql_names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <QDate>

#include <algorithm>
#include <iterator>

namespace fixedassets {

namespace {

namespace A = ddf::AMORT;
// Ties the container and its menus together: both are registered under this number.
constexpr int kCardPrintoutType = 67;

QString PlainText(const QVariant &v) {
    if (v.isNull()) return QString();
    // Fifteen significant digits hide binary noise: a stored 0.1 + 0.2 prints as 0.3.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// A null counts as zero and gives an empty box.
QString Mark(const QVariant &v) { return v.toLongLong() != 0 ? QStringLiteral("[X]") : QStringLiteral("[ ]"); }

// The card fields the row takes, in query column order.
const char *const kCardFields[] = {A::InvNr,      A::Pavadinimas, A::KortData,   A::Likutis,      A::TechDuomenys,
                                   A::ITRusis,    A::Stovis,      A::NursData,   A::PardData,     A::Priezastis,
                                   A::SkaicMetodas, A::TurtoGrupe, A::PirkPriez, A::TieKodas,     A::SaskFakt,
                                   A::PirkData,   A::EksplData,   A::LikvData,   A::GamIslMetai,  A::PradVerte,
                                   A::SuPVM,      A::PradNusdv,   A::LikvVerte,  A::ApdrVerte,    A::AmSifras,
                                   A::AmNorma,    A::Klase,       A::Padal,      A::MatAtsk,      A::ITVieta,
                                   A::Suma1,      A::Suma2,       A::Suma3,      A::Suma4,        A::Suma5};
// Positions in the query result, parallel to kCardFields: a field added or moved there has to be
// added or moved here too. The five sums share one name, so cSuma1 is 30 and cFieldCount 35.
enum Column {
    cInvNr, cName, cKortData, cLikutis, cTech, cRusis, cStovis, cNursData, cPardData, cPriezastis, cSkaicMetodas,
    cGrupe, cPirkPriez, cTieKodas, cSaskFakt, cPirkData, cEksplData, cLikvData, cGamIsl, cPradVerte, cSuPVM,
    cPradNusdv, cLikvVerte, cApdrVerte, cAmSifras, cAmNorma, cKlase, cPadal, cMatAtsk, cVieta, cSuma1,
    cFieldCount = cSuma1 + 5
};

// Dictionary look-ups joined on their keys: table, key, the card's field, the names read.
struct Lookup {
    // The key and the card's field form the join; names may hold several columns, which are read
    // one after another.
    const char *table, *key, *cardField;
    QList<const char *> names;
};
// The card's reason is joined to both the write-off and the sale dictionary, as the same field
// serves either; the state decides later which name is used. The order of entries and names fixes
// the positions in LookedUp.
const Lookup kLookups[] = {
    {ddf::itrusys::table_, ddf::itrusys::id, A::ITRusis, {ddf::itrusys::pavadinimas}},
    {ddf::stovis::table_, ddf::stovis::stovisid, A::Stovis, {ddf::stovis::stovisid, ddf::stovis::pavadinimas}},
    {ddf::NurasPrz::table_, ddf::NurasPrz::NurasPrzID, A::Priezastis, {ddf::NurasPrz::pavadinimas}},
    {ddf::PardPrz::table_, ddf::PardPrz::PardPrzID, A::Priezastis, {ddf::PardPrz::pavadinimas}},
    {ddf::itskaicmt::table_, ddf::itskaicmt::itskaicmtid, A::SkaicMetodas, {ddf::itskaicmt::pavadinimas}},
    {ddf::itgrupe::table_, ddf::itgrupe::itgrupeid, A::TurtoGrupe, {ddf::itgrupe::pavadinimas}},
    {ddf::pirkprz::table_, ddf::pirkprz::pirkprzid, A::PirkPriez, {ddf::pirkprz::pavadinimas}},
    {ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, A::TieKodas, {ddf::Pirktiek::TPav}},
    {ddf::itsifras::table_, ddf::itsifras::sifrasid, A::AmSifras, {ddf::itsifras::pavadinimas, ddf::itsifras::Metai}},
    {ddf::klases::table_, ddf::klases::klaseid, A::Klase,
     {ddf::klases::pavadinima, ddf::klases::TurtoSask, ddf::klases::NusdSask, ddf::klases::SandSask}},
    {ddf::Padal::table_, ddf::Padal::Kodas, A::Padal, {ddf::Padal::Pava}},
    {ddf::asmenys::table_, ddf::asmenys::Kodas, A::MatAtsk, {ddf::asmenys::Pava}},
    {ddf::itvietos::table_, ddf::itvietos::id, A::ITVieta, {ddf::itvietos::pavadinimas}},
};
// Continues right after the card's own columns: nRusis is 35, nStovisKey 36, nStovis 37. It
// follows kLookups name by name.
enum LookedUp {
    nRusis = cFieldCount, nStovisKey, nStovis, nNurasPrz, nPardPrz, nSkaicMt, nGrupe, nPirkPrz, nTiekejas, nSifras,
    nSifrasMetai, nKlase, nTurtoSask, nNusdSask, nSandSask, nPadal, nAsmuo, nVieta
};

// The cards of the range not written off or sold before the date, in
// inventory number order.
struct CardSelection {
    // The pieces of SQL that all queries on the cards have in common; using them unchanged keeps
    // the queries on the same cards in the same order.
    QString from, where, order;
};
CardSelection SelectCards(const db::SqlTable &a, const CardPrintoutRequest &r) {
    CardSelection s;
    s.from = a.from();
    // A blank operation date passes: the row walk stops on it.
    const QString state = QStringLiteral("COALESCE(%1, 0)").arg(a.field(L(A::Stovis)));
    // COALESCE turns a null state or comparison into 0, so NOT never yields null and drops a card
    // by accident. With the date 2024.05.31 a card written off on 2024.05.30 is left out here; one
    // written off on the day itself passes and is skipped in the row walk.
    s.where = QStringLiteral("NOT ((%1 = 3 AND COALESCE(%2 < :date, 0)) OR (%1 = 4 AND COALESCE(%3 < :date, 0)))")
                  .arg(state, a.field(L(A::NursData)), a.field(L(A::PardData)));
    // Only the lower end is a condition. The upper end is checked by the card walk, which stops at
    // the first number beyond it.
    if (!r.from.isEmpty()) s.where += QStringLiteral(" AND ") + a.where(L(A::InvNr), QStringLiteral(">="), QStringLiteral(":from"));
    // The primary index's order: unique, and the detail walks follow it
    // without sorting.
    const QString binary = a.binaryKey(L(A::InvNr));
    // Without a binary key the plain field follows as a second criterion, so numbers that are
    // equal under the key still come in a fixed order.
    s.order = binary.isEmpty() ? a.key(L(A::InvNr)) + QStringLiteral(", ") + a.field(L(A::InvNr)) : binary;
    return s;
}

void BindSelection(db::Query &q, const CardPrintoutRequest &r) {
    q.bind(QStringLiteral(":date"), r.date);
    // Bound under the same test that put the mark into the text, so mark and value appear together
    // or not at all.
    if (!r.from.isEmpty()) q.bind(QStringLiteral(":from"), r.from);
}

// One card's detail rows of a walk in the cards' order.
class DetailCursor {
public:
    // The query is prepared, bound and started here, so the cursor stands on the first row of the
    // first card that has any. The extra mark is for a condition only one of the walks needs.
    DetailCursor(const QString &folder, const QString &sql, const CardPrintoutRequest &r, const QString &bound = {},
                 const QString &boundValue = {})
        : q_(folder) {
        q_.prepare(sql);
        BindSelection(q_, r);
        if (!bound.isEmpty()) q_.bind(bound, boundValue);
        q_.exec();
    }
    // Calls f(row) for each of the card's rows (columns after the inventory
    // number), read without copies: a walk of every row of the range.
    template <class F>
    void take(const QByteArray &invNr, F f) {
        // Stops at the first row of another card and leaves it for that card's call. Cards must
        // therefore be asked for in query order, and none with rows may be passed over, or the
        // cursor would stay on its rows and find nothing for later cards. A card without rows
        // simply gets no calls.
        for (; !q_.eof() && q_.utf8(0).compare(invNr) == 0; q_.next()) f(q_);
    }

private:
    db::Query q_;
};

// "yyyy.mm...": the year and the month as numbers (0 when not digits).
int Digits(QByteArrayView t, int from, int count) {
    // From "2024.03.15" the start 5 and count 2 give 3. A text that is too short or has another
    // character in that place gives 0, which callers treat as no month.
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (i >= t.size() || t[i] < '0' || t[i] > '9') return 0;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

}  // namespace

QString CardYearLine(const QString &year, const double (&months)[12]) {
    // Year in 4 characters, then twelve months and the total in 10 each, so the columns line up in
    // a fixed-width font as long as an amount fits in 9.
    QString line = year.left(4);
    double total = 0;
    for (double m : months) {
        // Amounts that would round to zero are printed from a true zero, which avoids "-0.00". The
        // total adds the unrounded months.
        line += u' ' + QString::number(qAbs(m) < 0.005 ? 0.0 : m, 'f', 2).rightJustified(9);
        total += m;
    }
    return line + u' ' + QString::number(qAbs(total) < 0.005 ? 0.0 : total, 'f', 2).rightJustified(9);
}

QString CardYearHeading() {
    // Four characters like the year, then ten per month, to match the columns of CardYearLine; the
    // total column has no caption.
    QString line = QStringLiteral("Met.");
    for (int m = 1; m <= 12; ++m) line += QString::number(m).rightJustified(10);
    return line;
}

bool AnyCardToPrint(const QString &folder, const CardPrintoutRequest &r) {
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const CardSelection s = SelectCards(a, r);
    // One row is enough to answer. Only the condition of SelectCards is tested; the purchase date
    // and the upper inventory number are looked at in the row walk.
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(s.from, s.where));
    BindSelection(q, r);
    q.exec();
    return !q.eof();
}

QList<CardPrintoutRow> BuildCardPrintoutRows(const QString &folder, const CardPrintoutRequest &r,
                                             core::WorkProgress *progress) {
    const QDate balance = db::textToDate(r.date);
    // Checked before any query, as the date is later used as a day, as text and cut to its month.
    if (!balance.isValid()) throw core::ConvertError(r.date.toStdString());
    namespace E = ddf::ELEMENT;
    namespace V = ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const CardSelection s = SelectCards(a, r);
    QStringList columns;
    for (const char *f : kCardFields) columns << a.field(L(f));
    QString joins;
    for (int i = 0; i < int(std::size(kLookups)); ++i) {
        const Lookup &l = kLookups[i];
        // Each dictionary gets its own alias, d0, d1 and so on, because several of them have
        // columns of the same name. The left join keeps cards whose code is missing from the
        // dictionary; its names are then null.
        const db::SqlTable d(folder, L(l.table), QStringLiteral("d%1").arg(i));
        for (const char *n : l.names) columns << d.field(L(n));
        joins += QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(L(l.key), QStringLiteral("="), a.field(L(l.cardField))));
    }
    q.prepare(QStringLiteral("SELECT %1 FROM %2%3 WHERE %4 ORDER BY %5").arg(columns.join(QStringLiteral(", ")), s.from, joins, s.where, s.order));
    BindSelection(q, r);

    // Each card's depreciation rows before the balance month and all its
    // value changes, walked beside the cards in their order.
    const db::SqlTable e(folder, L(E::table_), QStringLiteral("e"));
    const db::SqlTable v(folder, L(V::table_), QStringLiteral("v"));
    // "2024.05.31" becomes "2024.05", so a row of "2024.04" is taken and one of "2024.05" is not:
    // the balance month itself does not count.
    const QString month = r.date.left(7);
    DetailCursor rows(folder,
                      QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 WHERE %8 AND %9 < :month ORDER BY %10, %11")
                          .arg(a.field(L(A::InvNr)), e.field(L(E::SkaicData)), e.field(L(E::AmSuma)), e.field(L(E::AmIsViso)),
                               s.from, e.from(), e.where(L(E::InvNr), QStringLiteral("="), a.field(L(A::InvNr))), s.where,
                               e.field(L(E::SkaicData)), s.order, e.key(L(E::SkaicData))),
                      r, QStringLiteral(":month"), month);
    // Has no date condition, since the first change sets the starting year even when it lies after
    // the balance date. Within a card the rows come by their line number, not by date.
    DetailCursor changes(folder,
                         QStringLiteral("SELECT %1, %2, %3 FROM %4 JOIN %5 ON %6 WHERE %7 ORDER BY %8, %9")
                             .arg(a.field(L(A::InvNr)), v.field(L(V::Data)), v.field(L(V::Suma)), s.from, v.from(),
                                  v.where(L(V::InvNr), QStringLiteral("="), a.field(L(A::InvNr))), s.where, s.order,
                                  v.key(L(V::EilNr))),
                         r);

    const QByteArray dateUtf8 = r.date.toUtf8();
    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    q.exec();
    QList<CardPrintoutRow> out;
    qint64 done = 0;
    for (; !q.eof(); q.next()) {
        // Cancelling ends the walk but returns the cards finished so far.
        if (scope.stepAndCancelled(++done)) break;
        const auto val = [&q](int c) { return q.value(c); };
        const auto text = [&q](int c) { return PlainText(q.value(c)); };
        const QString invNr = text(cInvNr);
        // Sorted order makes it right to end the walk here and not just pass over the card.
        if (!r.to.isEmpty() && invNr > r.to) break;
        const int state = val(cStovis).toInt();
        QDate operation;
        if (state == StateWrittenOff || state == StateSold) {
            const QString t = text(state == StateWrittenOff ? cNursData : cPardData);
            operation = db::textToDate(t);
            // A written-off or sold card without a readable operation date stops the whole build,
            // as it cannot be told whether it still counts on the balance date.
            if (!operation.isValid()) throw core::ConvertError(t.toStdString());
        }
        const QString bought = text(cPirkData);
        // For the date 2024.05.31 a card bought on that day is skipped and one bought on
        // 2024.05.30 stays; a disposal on that day skips the card, one on 2024.06.01 does not. A
        // blank purchase date does not exclude a card. The decision is only noted here and applied
        // after the detail walks.
        const bool skip = (!bought.isEmpty() && bought >= r.date) || (operation.isValid() && operation <= balance);
        // The history: the months before the balance month, year by year.
        double accumulated = val(cPradNusdv).toDouble();
        QStringList depreciationLines;
        const QByteArray key = invNr.toUtf8();
        {
            // Minus one means that no row has been seen, so a card without history gets no line at
            // all.
            int year = -1;
            double months[12] = {};
            rows.take(key, [&](db::Query &d) {
                const QByteArrayView period = d.utf8(1);
                const int y = Digits(period, 0, 4);
                // Rows come by date, so a new year means the former one is complete: its line is
                // written and the months start again from zero.
                if (year >= 0 && y != year) {
                    depreciationLines << CardYearLine(QString::number(year), months);
                    std::fill(std::begin(months), std::end(months), 0.0);
                }
                year = y;
                const int m = Digits(period, 5, 2);
                if (m >= 1 && m <= 12) months[m - 1] += d.real(2);
                // Replaced, not added: each row already carries the running total, so the last row
                // before the balance month decides.
                accumulated = d.real(3);
            });
            // The last year has no following row to close it, so it is written here.
            if (year >= 0) depreciationLines << CardYearLine(QString::number(year), months);
        }
        // The increases dated before the balance date; the first change's year
        // starts the first line even when it is not counted.
        double increase = 0;
        QStringList increaseLines;
        {
            int year = -1;
            double months[12] = {};
            changes.take(key, [&](db::Query &c) {
                const QByteArrayView date = c.utf8(1);
                const int y = Digits(date, 0, 4);
                if (year < 0) year = y;
                // A change dated on the balance date itself is not counted. If a card's only
                // change is of 2025 and the balance date is in 2024, the result is one line for
                // 2025 with zeros and no increase.
                if (date.compare(dateUtf8) >= 0) return;
                if (y != year) {
                    increaseLines << CardYearLine(QString::number(year), months);
                    std::fill(std::begin(months), std::end(months), 0.0);
                    year = y;
                }
                const int m = Digits(date, 5, 2);
                const double amount = c.real(2);
                if (m >= 1 && m <= 12) months[m - 1] += amount;
                // Added whatever the month, so an amount whose month cannot be read is missing
                // from the year line but still enters the residual value.
                increase += amount;
            });
            if (year >= 0) increaseLines << CardYearLine(QString::number(year), months);
        }
        // Only now may the card be passed over: both cursors have moved beyond its rows and stand
        // ready for the next card.
        if (skip) continue;

        CardPrintoutRow row;
        row[101] = invNr;
        row[102] = text(cName);
        row[103] = text(cKortData);
        row[104] = Mark(val(cLikutis));
        row[112] = text(cTech);
        row[156] = text(nRusis);
        row[105] = text(cStovis);
        // The joined key tells whether the dictionary has the state at all; if not, value 106 is
        // left out of the row.
        if (!val(nStovisKey).isNull()) row[106] = text(nStovis);
        if (state == StateWrittenOff || state == StateSold) {
            row[107] = text(state == StateWrittenOff ? cNursData : cPardData);
            row[108] = text(cPriezastis);
            // The same reason code means different things for a write-off and a sale, so the state
            // picks the dictionary. Cards in other states get no values 107 to 109.
            const QVariant reason = val(state == StateWrittenOff ? nNurasPrz : nPardPrz);
            if (!reason.isNull()) row[109] = reason.toString();
        }
        row[110] = text(cSkaicMetodas);
        row[111] = text(nSkaicMt);
        row[113] = text(cGrupe);
        row[114] = text(nGrupe);
        row[115] = text(cPirkPriez);
        row[116] = text(nPirkPrz);
        row[117] = text(cTieKodas);
        row[118] = text(nTiekejas);
        row[119] = text(cSaskFakt);
        row[120] = bought;
        row[121] = text(cEksplData);
        row[122] = text(cLikvData);
        row[128] = text(cGamIsl);
        row[123] = QString::number(val(cPradVerte).toDouble(), 'f', 2);
        row[124] = Mark(val(cSuPVM));
        row[125] = QString::number(val(cPradNusdv).toDouble(), 'f', 2);
        row[126] = text(cLikvVerte);
        row[127] = text(cApdrVerte);
        row[129] = core::PadNumberLeft(QString::number(accumulated, 'f', 2), 12);
        // Opening value 1000, accumulated depreciation 350 and increases of 200 leave 850.00.
        const double residual = val(cPradVerte).toDouble() - accumulated + increase;
        row[130] = core::PadNumberLeft(QString::number(qAbs(residual) < 0.005 ? 0.0 : residual, 'f', 2), 12);
        row[133] = text(cAmSifras);
        row[134] = text(nSifras);
        row[135] = text(nSifrasMetai);
        row[136] = text(cAmNorma);
        row[137] = text(cKlase);
        row[138] = text(nKlase);
        row[139] = text(nTurtoSask);
        row[140] = text(nNusdSask);
        row[141] = text(nSandSask);
        row[145] = text(cPadal);
        row[146] = text(nPadal);
        row[147] = text(cMatAtsk);
        row[148] = text(nAsmuo);
        row[157] = text(cVieta) + QStringLiteral("  ") + text(nVieta);
        row[150] = CardYearHeading();
        // At most ten years are printed, the earliest ones. The first five have the numbers 151 to
        // 155, the other five 181 to 185, because 156, 157 and those from 161 on hold other
        // values.
        for (int i = 0; i < 10 && i < depreciationLines.size(); ++i) row[i < 5 ? 151 + i : 176 + i] = depreciationLines.at(i);
        for (int i = 0; i < 5; ++i) row[161 + i] = text(cSuma1 + i);
        for (int i = 0; i < 10 && i < increaseLines.size(); ++i) row[171 + i] = increaseLines.at(i);
        out.append(row);
    }
    return out;
}

namespace {

// Fills the form's detail rows; it keeps no state of its own, everything comes from the source
// passed in.
class TItKortelSPContainer : public printforms::Container {
public:
    TItKortelSPContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        // Set before the source is examined, so the company's data are there even when no card
        // source is given.
        printforms::SetCompanyVariables(*this);
        const auto *chooser = dynamic_cast<const CardPrintoutSource *>(source);
        if (!chooser) return;
        try {
            // The whole list is built before the first row is added, so an error while reading
            // leaves no half-filled form. No progress is passed, so this run cannot be cancelled.
            for (const CardPrintoutRow &r : BuildCardPrintoutRows(chooser->printoutFolder(), chooser->printoutRequest())) {
                printforms::TEilute &row = rows().AddRow();
                for (auto it = r.cbegin(); it != r.cend(); ++it) row.AddValue(it.key(), it.value());
            }
        } catch (const std::exception &e) {
            // The error is shown to the user and ends here; the form engine does not see it.
            core::ShowTranslatedException(e);
        }
    }
};

}  // namespace

// Has to run before a card form is used. The numbers given to the menu items are those
// BuildCardPrintoutRows stores its values under; items with the same caption, such as "Kodas", are
// told apart by their group.
void registerCardPrintout() {
    printforms::RegisterContainer(kCardPrintoutType, [] { return std::make_unique<TItKortelSPContainer>(); });
    printforms::VariablesMenus m;
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {printVariable("Inv. Nr.", 101), printVariable("Pavadinimas", 102), printVariable("Kort. data", 103),
              printVariable("Likutis [X]", 104), printVariable("Tech. char., paskirtis", 112),
              printVariable("Turto rūšis", 156), printVariable("Kodas", 105, "Kort. būklė"),
              printVariable("Pavadinimas", 106, "Kort. būklė"), printVariable("Operacijos data", 107, "Kort. būklė"),
              printVariable("Kodas", 108, "Kort. būklė"), printVariable("Pavadinimas", 109, "Kort. būklė"),
              printVariable("Kodas", 110, "Skaičiavimo būdas"), printVariable("Pavadinimas", 111, "Skaičiavimo būdas"),
              printVariable("Kodas", 113, "Turto grupė"), printVariable("Pavadinimas", 114, "Turto grupė"),
              printVariable("Kodas", 115, "Įsigijimo būdas"), printVariable("Pavadinimas", 116, "Įsigijimo būdas"),
              printVariable("Kodas", 117, "Tiekėjas"), printVariable("Pavadinimas", 118, "Tiekėjas"),
              printVariable("Tiekėjo Fakt. Nr.", 119, "Tiekėjas"), printVariable("Pirkimo data", 120, "DATOS"),
              printVariable("Eksploat. pradžios data", 121, "DATOS"), printVariable("Likvidavimo data", 122, "DATOS"),
              printVariable("Išleidimo metai", 128, "DATOS"), printVariable("Paskut.naud.metai", 170, "DATOS"),
              printVariable("Pradinė vertė, Lt", 123, "SUMOS"), printVariable("Su PVM [X]", 124, "SUMOS"),
              printVariable("Pradinis nusid., Lt", 125, "SUMOS"), printVariable("Likv. vertė, Lt", 126, "SUMOS"),
              printVariable("Apdrausta vertė, Lt", 127, "SUMOS"),
              printVariable("Nusidėvėjimas iš viso, Lt", 129, "SUMOS"),
              printVariable("Likutinė vertė, Lt", 130, "SUMOS"), printVariable("Kodas", 133, "Amort. šifras"),
              printVariable("Pavadinimas", 134, "Amort. šifras"), printVariable("Normatyvas, metais", 135, "Amort. šifras"),
              printVariable("Am. norma, %/metus", 136), printVariable("Kodas", 137, "Buhalt. klasė"),
              printVariable("Pavadinimas", 138, "Buhalt. klasė"), printVariable("Turto", 139, "Buhalt. klasė"),
              printVariable("Nusidėvėjimo", 140, "Buhalt. klasė"), printVariable("Sąnaudų", 141, "Buhalt. klasė"),
              printVariable("Kodas", 145, "Padalinys"), printVariable("Pavadinimas", 146, "Padalinys"),
              printVariable("Kodas", 147, "Materialiai atsk. asmuo"),
              printVariable("Pavardė, vardas", 148, "Materialiai atsk. asmuo"), printVariable("Buvimo vieta", 157),
              printVariable("Antraštė", 150, "Nusidėvėjimo istorija")};
    static const char *const years[] = {"1- ieji metai", "2- ieji metai", "3- ieji metai", "4- ieji metai",
                                        "5- ieji metai", "6- ieji metai", "7- ieji metai", "8- ieji metai",
                                        "9- ieji metai", "10- ieji metai"};
    // Repeats the split of the row: years 1 to 5 at 151 to 155, years 6 to 10 at 181 to 185.
    for (int i = 0; i < 10; ++i) m.rows << printVariable(years[i], i < 5 ? 151 + i : 176 + i, "Nusidėvėjimo istorija");
    for (int i = 0; i < 5; ++i)
        m.rows << printforms::VariableItem{QStringLiteral("Suma Nr. %1").arg(i + 1), QStringLiteral("Kiti duomenys"), 161 + i};
    // The same captions under another group, numbered 171 to 180 without a break.
    for (int i = 0; i < 10; ++i) m.rows << printVariable(years[i], 171 + i, "Vertės padidėjimas");
    printforms::RegisterVariablesMenus(kCardPrintoutType, m);
}

}  // namespace fixedassets
