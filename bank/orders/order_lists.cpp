/*
 * Lays payment orders out as two workbook lists and feeds the same rows to a print container as
 * numbered values. Both workbook fillers put headings in rows 1 to 3, titles in row 4 and orders
 * from row 6, then format the area they filled. For printing, the registration ties a container
 * and its menus to one document type, and the container later turns an OrderListSource into header
 * slots and row values. The slot numbers link menus and container, so a number changed on one side
 * must change on the other.
 */
#include "bank/orders/order_lists.h"

#include "core/amount_words.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace bank {

namespace {

// Fixed English words, shared by the full workbook list and the printed rows, so both show a flag
// the same way.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// An invalid date becomes an empty text, so an order without a date gets a blank cell or value.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

// Meant for a range of one row: the borders and the centring take the whole range, but the height
// is set on its first row alone.
void titleRow(excel::Sheet &sheet, const excel::Range &range) {
    sheet.setVerticalAlignment(range, excel::VerticalAlignment::Center);
    sheet.setRowHeight(range.firstRow, 25);
    sheet.setBorders(range, excel::Outline | excel::InsideVertical);
}

// The one caption fills both text members of the item. It is decoded as UTF-8 because the captions
// hold Lithuanian letters.
printforms::VariableItem variable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

}  // namespace

// The column numbers in the loop follow the order of the titles, 1 to 17 for A to Q, so a column
// added in the middle shifts the titles, the cell numbers, the amount format and the widths
// together.
void FillFullOrderList(excel::Sheet &sheet, const OrderListHead &head, const QList<OrderRow> &rows) {
    sheet.setText(QStringLiteral("A1"), head.companyHeading);
    sheet.setText(QStringLiteral("F2"), head.caption);
    sheet.setText(QStringLiteral("A3"), head.bankCode);
    sheet.setText(QStringLiteral("B3"), head.bankText);
    sheet.setText(QStringLiteral("F3"), head.account);
    const QStringList titles{QStringLiteral("Numeris"),  QStringLiteral("Mok. numeris"),  QStringLiteral("Data"),
                             QStringLiteral("Tvirtinti"), QStringLiteral("Klientas"),     QStringLiteral("Pavadinimas"),
                             QStringLiteral("Suma"),     QStringLiteral("Valiuta"),       QStringLiteral("Formuoti"),
                             QStringLiteral("Banko kodas"), QStringLiteral("Bankas"),     QStringLiteral("Atsisk. sąskaita"),
                             QStringLiteral("Tarptaut."), QStringLiteral("Tipas"),        QStringLiteral("Mokesčiai"),
                             QStringLiteral("Mok.kodas"), QStringLiteral("Mokėjimo paskirtis")};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(4, c + 1, titles.at(c));
    titleRow(sheet, excel::Range(QStringLiteral("A4:Q4")));
    sheet.setBold(excel::Range(QStringLiteral("A1:Q4")));
    // Row 5 stays empty between the titles and the first order.
    int row = 6;
    for (const OrderRow &r : rows) {
        // Payment number, client code and amount go in as numbers; the payment order's own number
        // in the next column is text and keeps any leading zeros.
        sheet.setNumber(row, 1, double(r.MNum));
        sheet.setText(row, 2, r.PNum);
        sheet.setText(row, 3, dateText(r.MData));
        sheet.setText(row, 4, r.Tvirtinti);
        sheet.setNumber(row, 5, double(r.TpKodas));
        sheet.setText(row, 6, r.Tpav);
        sheet.setNumber(row, 7, r.Suma);
        sheet.setText(row, 8, r.VZenklas);
        sheet.setText(row, 9, boolText(r.Formuoti));
        sheet.setText(row, 10, r.BankoKodas);
        sheet.setText(row, 11, r.Bankas);
        sheet.setText(row, 12, r.ASask);  // a text cell: the account is never read as a number
        sheet.setText(row, 13, boolText(r.Tarptaut));
        sheet.setText(row, 14, r.Tipas);
        sheet.setText(row, 15, r.Mokesciai);
        sheet.setText(row, 16, r.MKodas);
        sheet.setText(row, 17, r.Paskirtis);
        ++row;
    }
    // After the loop row stands one past the last order: three orders leave it at 9 and the format
    // covers G6:G8. With no orders the range would run backwards from 6 to 5, hence the test.
    if (row > 6) sheet.setNumberFormat(excel::Range(6, 7, row - 1, 7), QStringLiteral("0.00"));
    // The common width comes first and the single columns after it; the other way round it would
    // overwrite them.
    sheet.setColumnWidth(excel::Range(QStringLiteral("A:S")), 9);
    for (const auto &[column, width] : {std::pair{4, 4.0}, {6, 30.0}, {8, 4.0}, {9, 6.0}, {11, 30.0}, {17, 30.0}})
        sheet.setColumnWidth(column, width);
}

// Narrower than the full list: the client is shown by Ikodas instead of TpKodas, the bank by its
// code alone, and the currency and the flags are left out. The nine titles and the cell numbers
// must keep the same order.
void FillShortOrderList(excel::Sheet &sheet, const OrderListHead &head, const QList<OrderRow> &rows) {
    sheet.setText(QStringLiteral("A1"), head.companyHeading);
    sheet.setText(QStringLiteral("D2"), head.caption);
    sheet.setHorizontalAlignment(excel::Range(QStringLiteral("D2")), excel::HorizontalAlignment::Center);
    sheet.setBold(excel::Range(QStringLiteral("D2")));
    sheet.setText(QStringLiteral("A3"), head.bankCode);
    sheet.setText(QStringLiteral("B3"), head.bankText);
    sheet.setText(QStringLiteral("F3"), head.account);
    const QStringList titles{QStringLiteral("Nr."),     QStringLiteral("Data"),         QStringLiteral("Klientas"),
                             QStringLiteral("Pavadinimas"), QStringLiteral("Bankas"),   QStringLiteral("Atsisk.sąsk."),
                             QStringLiteral("Suma"),    QStringLiteral("M.kod."),       QStringLiteral("Mokėjimo paskirtis")};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(4, c + 1, titles.at(c));
    titleRow(sheet, excel::Range(QStringLiteral("A4:I4")));
    sheet.setHorizontalAlignment(excel::Range(QStringLiteral("A4:I4")), excel::HorizontalAlignment::Center);
    int row = 6;
    for (const OrderRow &r : rows) {
        sheet.setText(row, 1, r.PNum);
        sheet.setText(row, 2, dateText(r.MData));
        sheet.setText(row, 3, r.Ikodas);
        sheet.setText(row, 4, r.Tpav);
        sheet.setText(row, 5, r.BankoKodas);
        sheet.setText(row, 6, r.ASask);
        sheet.setNumber(row, 7, r.Suma);
        sheet.setText(row, 8, r.MKodas);
        sheet.setText(row, 9, r.Paskirtis);
        ++row;
    }
    // As in the full list, row - 1 is the last order, and an empty list has no range to format.
    // Dates and accounts are text cells, aligned right explicitly.
    if (row > 6) {
        sheet.setHorizontalAlignment(excel::Range(6, 2, row - 1, 2), excel::HorizontalAlignment::Right);
        sheet.setHorizontalAlignment(excel::Range(6, 6, row - 1, 6), excel::HorizontalAlignment::Right);
        sheet.setNumberFormat(excel::Range(6, 7, row - 1, 7), QStringLiteral("0.00"));
    }
    // The font size also covers headings and titles, so it is set outside the test above; with no
    // orders row - 1 is 5 and the range is A1:I5.
    sheet.setFontSize(excel::Range(1, 1, std::max(row - 1, 4), 9), 8);
    sheet.setColumnWidth(1, 5);
    sheet.setColumnWidth(excel::Range(QStringLiteral("B:I")), 9);
    for (const auto &[column, width] : {std::pair{4, 30.0}, {6, 12.0}, {8, 5.0}, {9, 45.0}})
        sheet.setColumnWidth(column, width);
}

// Both words have a fallback: without a currency record the sign stays empty and the cents stay
// "ct", so the amount is still put into words.
QString BaseAmountInWords(const QString &dataFolder, double amount) {
    QString sign;
    QString cents = QStringLiteral("ct");
    db::Table t(dataFolder, QString::fromLatin1(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    // The base currency is the record with key 0.
    if (t.findKey({0})) {
        sign = t.field(QStringLiteral("Zenklas")).asString().trimmed();
        const QString c = t.field(QStringLiteral("Centai")).asString().trimmed();
        // A blank Centai must not replace the default "ct".
        if (!c.isEmpty()) cents = c;
    }
    // The two known currencies get a word with its own leading space, whatever the case of the
    // stored sign; another sign is passed on trimmed, without one.
    QString word = sign;
    if (sign.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0) word = QStringLiteral(" eurai");
    else if (sign.compare(QLatin1String("LTL"), Qt::CaseInsensitive) == 0) word = QStringLiteral(" litai");
    return core::AmountInWords(word, cents, amount);
}

// Company variables are filled before the source is looked at, so they are there even when the
// source is null or of another type; in that case the cast gives null and the container gets no
// order data.
void TElPavContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const OrderListSource *>(source);
    if (!s) return;
    setSlot(60, s->head.caption);
    setSlot(90, s->head.bankText);
    setSlot(91, s->head.bankCode);
    setSlot(92, s->head.account);
    setSlot(93, s->head.method);
    setSlot(94, s->head.period);
    printforms::VariableFillers fillers(s->dataFolder);
    // The client table stays open across the whole loop, since AddClientValues is called row by
    // row, and is closed once after it.
    fillers.OpenClientVariablesTable();
    double total = 0;
    for (const OrderRow &r : s->rows) {
        printforms::TEilute &row = rows().AddRow();
        // An employee's code is no client's: no client values for it.
        if (!isEmployeeRow(r.kind)) fillers.AddClientValues(row, int(r.TpKodas));
        // Values 100 to 115 match the row menu in registerOrderListPrinting, number for number.
        // They are all texts, so amounts are formatted here.
        row.AddValue(100, QString::number(r.MNum));
        row.AddValue(101, r.PNum);
        row.AddValue(102, dateText(r.MData));
        row.AddValue(103, QString::number(r.TpKodas));
        row.AddValue(104, r.Ikodas);
        row.AddValue(105, r.Tpav);
        // QString::number ignores the user's locale: 1234.5 prints as 1234.50, with a point and no
        // thousands separator.
        row.AddValue(106, QString::number(r.Suma, 'f', 2));
        row.AddValue(107, r.VZenklas);
        row.AddValue(108, r.BankoKodas);
        row.AddValue(109, r.Bankas);
        row.AddValue(110, r.ASask);
        row.AddValue(111, boolText(r.Tarptaut));
        row.AddValue(112, r.Tipas);
        row.AddValue(113, r.Mokesciai);
        row.AddValue(114, r.Paskirtis);
        row.AddValue(115, r.MKodas);
        total += r.Suma;
    }
    fillers.CloseClientVariablesTable();
    // Both slots come from the same sum, so they can be set only after the last row. An empty list
    // gives 0.00 here.
    setSlot(95, QString::number(total, 'f', 2));
    setSlot(96, BaseAmountInWords(s->dataFolder, total));
}

// Registers a factory, not an object, so each call of it makes a fresh container. The menus offer
// the slots that Kopijuoti fills: 60 and 90 to 96 for the header, 100 to 115 for a row.
void registerOrderListPrinting() {
    printforms::RegisterContainer(kOrderListType, [] { return std::make_unique<TElPavContainer>(); });
    printforms::VariablesMenus m;
    m.header = {variable("Ataskaitos pavadinimas", 60), variable("Bankas", 90), variable("Banko kodas", 91),
                variable("Atsiskaitomoji sąskaita", 92), variable("Mokėjimo būdas", 93), variable("Laikotarpis", 94),
                variable("Bendra suma", 95), variable("Bendra suma žodžiais", 96)};
    // The shared group goes in after the assignment, which would otherwise replace it; the same
    // holds for the rows below.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {variable("Mokėjimo numeris", 100), variable("Pavedimo numeris", 101), variable("Data", 102),
              variable("Kliento kodas", 103),    variable("Kliento įmonės kodas", 104), variable("Pavadinimas", 105),
              variable("Suma", 106),             variable("Valiuta", 107),        variable("Banko kodas", 108),
              variable("Banko pavadinimas", 109), variable("Atsiskaitomoji sąskaita", 110),
              variable("Tarptautinis", 111),     variable("Tipas", 112),          variable("Mokesčiai", 113),
              variable("Paskirtis", 114),        variable("Įmokos kodas", 115)};
    printforms::InsertSharedGroup(m.rows, 4, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kOrderListType, m);
}

}  // namespace bank
