/*
 * Turns finished turnover reports into what the user sees: header labels, two read-only Qt table
 * models, Excel sheets, a CSV text and the rows and slots of a print form. Labels are built first
 * from the typed filters, with names read from the data tables where a filter is one code, and are
 * then handed to the sheet, CSV and print writers. The quantity report is a stream of rows tagged
 * by EilPoz, in which a goods item's quantity row may be followed by its value row; the wide sheet
 * and the print form fold such a pair into one line. The value report has one row per line, and
 * its summary rows are recognised by their text.
 */
#include "stock/reports/turnover_outputs.h"

#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace stock {

namespace {

QString tL(const char *s) { return QString::fromLatin1(s); }

// A single code of a typed range ("5" or "5-5"), else none.
std::optional<qint64> singleCode(const QString &typed) {
    // Blank text counts as no filter, so spaces alone give none as well.
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The split is at the first dash. Without one both halves are the whole text, so "5" gives a =
    // b = 5, while "5-7" gives 5 and 7 and so no single code. An open end such as "5-" or "-5"
    // leaves an empty half that fails to convert, which also gives none.
    const int dash = t.indexOf(u'-');
    bool ok1 = false, ok2 = false;
    const qint64 a = (dash < 0 ? t : t.left(dash)).trimmed().toLongLong(&ok1);
    const qint64 b = (dash < 0 ? t : t.mid(dash + 1)).trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2 || a != b)
        return std::nullopt;
    return a;
}

// The name field of the record with that key, none when there is none.
std::optional<QString> lookUp(const QString &dataFolder, const char *table, qint64 key, const char *field) {
    // The table is opened anew for each lookup, which is cheap enough for one label but not meant
    // for a loop over rows.
    db::Table t(dataFolder, tL(table));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({key}))
        return std::nullopt;
    return t.field(tL(field)).asString();
}

QString figure(double v, int decimals) { return fixedText(v, decimals); }

}  // namespace

// The row's text is the sole mark of a summary row, and the match is case-sensitive: "Iš viso"
// matches, "VISO" does not. Changing the wording of such rows where they are made therefore
// changes how the grid shows them.
bool isTurnoverSummary(const QString &name) {
    return name.contains(QLatin1String("viso")) || name.contains(QLatin1String("likutis"));
}

// Builds an Excel number format: 3 gives "0.000", while 0 or a negative count gives "0" without a
// point.
QString decimalsFormat(int decimals) {
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

// ---------------------------------------------------------------- labels

QString turnoverDepartmentLabel(const QString &dataFolder, const QString &departments) {
    // An empty filter gives an empty label, so nothing is printed for it.
    if (departments.isEmpty())
        return QString();
    QString label = QStringLiteral("Padalinys : ") + departments;
    // A name is added just for a single code that is found in the table: "5" may become "Padalinys
    // : 5  Name", while "5-7" or an unknown code stays as typed.
    if (const auto code = singleCode(departments))
        if (const auto name = lookUp(dataFolder, ddf::Padal::table_, *code, ddf::Padal::Pava))
            label += QStringLiteral("  ") + *name;
    return label;
}

// The caption tells which goods were selected; a value of which other than Used or Unused leaves
// it without an addition.
TurnoverLabels quantityTurnoverLabels(const QString &dataFolder, const TurnoverTexts &texts, TurnoverGoods which) {
    TurnoverLabels l;
    l.caption = QStringLiteral("Atsargų kiekinė apyvarta");
    if (which == TurnoverGoods::Used)
        l.caption += QStringLiteral("  (tik panaudotos)");
    else if (which == TurnoverGoods::Unused)
        l.caption += QStringLiteral("  (nenaudotos)");
    l.heading = texts.heading;
    l.period = QStringLiteral("Ataskaitinis laikotarpis :  ") + texts.period;
    l.department = turnoverDepartmentLabel(dataFolder, texts.departments);
    if (!texts.groups.isEmpty())
        l.group = QStringLiteral("Grupė : ") + texts.groups + QStringLiteral("    ");
    if (!texts.suppliers.isEmpty()) {
        QString shown = texts.suppliers.trimmed();
        // A range with equal ends is shown as one number, so "5-5" becomes "5", followed by the
        // supplier's name if the record exists. A real range stays as typed apart from the outer
        // spaces.
        const auto code = singleCode(shown);
        if (code)
            shown = QString::number(*code);
        l.group = QStringLiteral("Tiekėjas :   ") + shown;
        if (code)
            if (const auto name = lookUp(dataFolder, ddf::Pirktiek::table_, *code, ddf::Pirktiek::TPav))
                l.group += QStringLiteral("  ") + *name;
    }
    return l;
}

// The group label stays empty here, since this report's labels come from the period and
// departments alone.
TurnoverLabels valueTurnoverLabels(const QString &dataFolder, const TurnoverTexts &texts) {
    TurnoverLabels l;
    l.caption = QStringLiteral("Atsargų suminė apyvarta");
    l.heading = texts.heading;
    l.period = QStringLiteral("Ataskaitinis laikotarpis :  ") + texts.period;
    l.department = turnoverDepartmentLabel(dataFolder, texts.departments);
    return l;
}

// ---------------------------------------------------------------- PadJud grid

QuantityTurnoverModel::QuantityTurnoverModel(const QuantityTurnover &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report), rows_(int(report.rowCount())) {}

// The model keeps its own row count, taken at construction and here, so call this after the report
// is recalculated and before views read again. The count changes between the begin and end calls
// because Qt requires views to be told before the model's shape changes.
void QuantityTurnoverModel::reload() {
    beginResetModel();
    rows_ = int(report_.rowCount());
    endResetModel();
}

// Cells have no children in a flat table, so a valid parent yields 0 rows and 0 columns, as Qt
// expects.
int QuantityTurnoverModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int QuantityTurnoverModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

// The order must follow the column numbers in data(), and the number of titles must match kColumns
// because headerData() indexes this list. The sheet writers take their titles from here too, the
// wide one just the first four.
QStringList QuantityTurnoverModel::titles() {
    return {QStringLiteral("Kodas"),           QStringLiteral("       Pavadinimas"), QStringLiteral("M.Vnt."),
            QStringLiteral("    Kaina"),       QStringLiteral("  Pradinis likutis"),  QStringLiteral("       Pajamos"),
            QStringLiteral("       Išlaidos"), QStringLiteral("  Galutinis likutis")};
}

QVariant QuantityTurnoverModel::data(const QModelIndex &index, int role) const {
    // The row is checked against the stored count, not the report's current one, so a stale count
    // would let a row past the report's end through.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kColumns)
        return {};
    const PadJudRow r = report_.row(size_t(index.row()));
    // The row kind is answered for whichever column is asked, so a view can style a whole line
    // from one cell.
    if (role == KindRole)
        return r.EilPoz;
    const int c = index.column();
    // Columns from 3 on hold the price and the four figures, hence the right alignment.
    if (role == Qt::TextAlignmentRole && c >= 3)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const ReportDecimals &d = report_.params().decimals;
    switch (c) {
    case 0:
        return r.Kodas ? QString::number(*r.Kodas) : QString();
    case 1:
        return r.Pavadinimas;
    case 2:
        return r.MVnt;
    case 3:
        // A row without a price shows an empty cell rather than a zero.
        return r.Kaina ? figure(*r.Kaina, maskDecimals(d.purchasePrice)) : QString();
    default: {
        // The quantity format holds for the whole column, value rows too.
        const double v[] = {r.Plikut, r.Pajam, r.Islai, r.Glikut};
        // The four figures start at column 4, so column 6 reads v[2], the Islai figure.
        return figure(v[c - 4], maskDecimals(d.quantity));
    }
    }
}

QVariant QuantityTurnoverModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is checked first because at() must not be given an index outside the list.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return titles().at(section);
}

// ---------------------------------------------------------------- PadAp grid

ValueTurnoverModel::ValueTurnoverModel(const ValueTurnover &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report), rows_(int(report.rows().size())) {}

// Works as in the quantity model: the stored count is refreshed inside a reset, and data() relies
// on it for its bounds check.
void ValueTurnoverModel::reload() {
    beginResetModel();
    rows_ = int(report_.rows().size());
    endResetModel();
}

int ValueTurnoverModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int ValueTurnoverModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }

// The grid, the sheet and the CSV share these nine titles, so a column moved here must also move
// in data(), writeValueTurnoverSheet() and valueTurnoverCsv().
QStringList ValueTurnoverModel::titles() {
    return {QStringLiteral("Dokum.Nr."),    QStringLiteral("     Data"),
            QStringLiteral("  Tiek./Pirk."), QStringLiteral("                 Pavadinimas"),
            QStringLiteral(" Prekių suma"),  QStringLiteral("  Sąskaita"),
            QStringLiteral("     Debetas"),  QStringLiteral("     Kreditas"),
            QStringLiteral("Dokumento Nr.")};
}

QVariant ValueTurnoverModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kColumns)
        return {};
    const PadApRow &r = report_.rows()[size_t(index.row())];
    const bool summary = isTurnoverSummary(r.Pavadinimas);
    const int c = index.column();
    // Answered before the display check, so a view gets the summary flag from any cell of the row.
    if (role == SummaryRole)
        return summary;
    // Only the sum, debit and credit columns are right-aligned; document numbers and partner codes
    // are numeric too but keep the default alignment.
    const bool number = c == 4 || c == 6 || c == 7;
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A missing amount shows as blank, which keeps it distinct from a real 0.00.
    const auto amount = [](const std::optional<double> &v) { return v ? fixedText(*v, 2) : QString(); };
    if (summary) {
        if (c == 3)
            return r.Pavadinimas;
        // Right-aligned in its cell instead of padded, so that it never elides.
        if (c == 4)
            return r.Suma ? fixedText(*r.Suma, 2) : QString();
        // A summary row shows its text and sum alone, so any other field it carries stays hidden
        // in the grid.
        return QString();
    }
    switch (c) {
    case 0:
        return r.Dnum ? QString::number(*r.Dnum) : QString();
    case 1:
        return r.Data;
    case 2:
        return r.Tpkodas ? QString::number(*r.Tpkodas) : QString();
    case 3:
        return r.Pavadinimas;
    case 4:
        return amount(r.Suma);
    case 5:
        return r.Saskaita;
    case 6:
        return amount(r.Debetas);
    case 7:
        return amount(r.Kreditas);
    default:
        return r.DokumentoNr;
    }
}

QVariant ValueTurnoverModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return titles().at(section);
}

// ---------------------------------------------------------------- workbooks

namespace {

// Fills rows 1 to 3 and formats row 4, whose titles the caller writes. lastTitle is the letter of
// the last column: "H" puts borders on A4:H4 and bold on A1:H4, so it has to match the sheet's
// width.
void headerCells(excel::Sheet &s, const TurnoverLabels &l, const QString &lastTitle) {
    s.setText(1, 1, l.heading);
    s.setText(1, 4, l.department);
    s.setText(2, 2, l.caption);
    s.setText(3, 1, l.period);
    s.setText(3, 4, l.group);
    const excel::Range titles(QStringLiteral("A4:") + lastTitle + QStringLiteral("4"));
    s.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(titles, excel::Outline | excel::InsideVertical | excel::InsideHorizontal);
    s.setBold(QStringLiteral("A1:") + lastTitle + QStringLiteral("4"));
}

// The value goes in as a number at full precision and the format merely sets the decimals shown,
// so formulas in Excel can still use the cell.
void numberCell(excel::Sheet &s, int row, int column, double v, const QString &format) {
    s.setNumber(row, column, v);
    s.setNumberFormat(excel::Range(row, column), format);
}

}  // namespace

void writeQuantityTurnoverSheet(excel::Sheet &s, const QuantityTurnover &report, const TurnoverLabels &l) {
    const ReportDecimals &d = report.params().decimals;
    const QString qf = decimalsFormat(d.quantity), pf = decimalsFormat(d.purchasePrice);
    const QStringList titles = QuantityTurnoverModel::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(4, c + 1, titles[c]);
    headerCells(s, l, QStringLiteral("H"));
    // Data starts right below the four header rows; row then tracks the next free line and ends up
    // on the totals line.
    int row = 5;
    for (size_t i = 0; i < report.rowCount(); ++i) {
        const PadJudRow r = report.row(i);
        s.setText(row, 1, r.Kodas ? QString::number(*r.Kodas) : QString());
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.MVnt);
        // A missing price is written as 0 here, unlike in the grid, which leaves it blank.
        numberCell(s, row, 4, r.Kaina.value_or(0), pf);
        const double v[] = {r.Plikut, r.Pajam, r.Islai, r.Glikut};
        // This i hides the report index of the outer loop; r was read before it, and the outer
        // count goes on unchanged afterwards.
        for (int i = 0; i < 4; ++i)
            numberCell(s, row, 5 + i, v[i], qf);
        ++row;
    }
    s.setText(row, 4, QStringLiteral("Iš viso:"));
    const double o = report.openingTotal().value_or(0), in = report.receiptsTotal().value_or(0),
                 out = report.issuesTotal().value_or(0);
    // The closing total is derived rather than read from the report: opening 10, receipts 5 and
    // issues 3 give 12. A total the report does not have counts as 0.
    const double t[] = {o, in, out, o + in - out};
    for (int i = 0; i < 4; ++i)
        numberCell(s, row, 5 + i, t[i], qf);
    s.setColumnWidth(1, 8);
    s.setColumnWidth(2, 35);
    s.setColumnWidth(3, 6);
    for (int c = 4; c <= 8; ++c)
        s.setColumnWidth(c, 12);
}

// Puts a goods item's quantity and value on one line. For figure k the quantity goes to column 5 +
// 2k and the value to 6 + 2k, so the receipts (k = 1) take columns 7 and 8. That makes twelve
// columns, up to L, with one title over each pair.
void writeQuantityTurnoverWideSheet(excel::Sheet &s, const QuantityTurnover &report, const TurnoverLabels &l) {
    const ReportDecimals &d = report.params().decimals;
    const QString qf = decimalsFormat(d.quantity), pf = decimalsFormat(d.purchasePrice), vf = QStringLiteral("0.00");
    const QStringList titles = QuantityTurnoverModel::titles();
    for (int c = 0; c < 4; ++c)
        s.setText(4, c + 1, titles[c]);
    s.setText(4, 5, QStringLiteral("      Pradinis likutis"));
    s.setText(4, 7, QStringLiteral("Pajamos   (kiekis, suma))"));
    s.setText(4, 9, QStringLiteral("Išlaidos   (kiekis, suma)"));
    s.setText(4, 11, QStringLiteral("     Galutinis likutis"));
    headerCells(s, l, QStringLiteral("L"));
    const size_t rows = report.rowCount();
    int row = 5;
    for (size_t i = 0; i < rows; ++i) {
        const PadJudRow r = report.row(i);
        const double v[] = {r.Plikut, r.Pajam, r.Islai, r.Glikut};
        // Group totals carry money, so they fill just the value columns 6, 8, 10 and 12 and leave
        // unit, price and quantities empty.
        if (r.EilPoz == PjGroupTotal) {
            s.setText(row, 1, r.Kodas ? QString::number(*r.Kodas) : QString());
            s.setText(row, 2, r.Pavadinimas);
            for (int k = 0; k < 4; ++k)
                numberCell(s, row, 6 + 2 * k, v[k], vf);
            ++row;
            continue;
        }
        if (r.EilPoz != PjQuantity)
            continue;  // a value row without its quantity row has no line
        s.setText(row, 1, r.Kodas ? QString::number(*r.Kodas) : QString());
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.MVnt);
        numberCell(s, row, 4, r.Kaina.value_or(0), pf);
        for (int k = 0; k < 4; ++k)
            numberCell(s, row, 5 + 2 * k, v[k], qf);
        // Looks one row ahead, with the bound checked first so that a final quantity row does not
        // read past the end. A value row found there is consumed by ++i: with the quantity at 0
        // and its value at 1, the loop goes on at 2. Without a value row the value cells stay
        // empty.
        if (i + 1 < rows && report.row(i + 1).EilPoz == PjValue) {
            const PadJudRow w = report.row(++i);
            const double a[] = {w.Plikut, w.Pajam, w.Islai, w.Glikut};
            for (int k = 0; k < 4; ++k)
                numberCell(s, row, 6 + 2 * k, a[k], vf);
        }
        ++row;
    }
    s.setText(row, 4, QStringLiteral("Iš viso:"));
    const double o = report.openingTotal().value_or(0), in = report.receiptsTotal().value_or(0),
                 out = report.issuesTotal().value_or(0);
    const double t[] = {o, in, out, o + in - out};
    // The totals go to the value columns in the money format, under the values of the goods lines.
    for (int k = 0; k < 4; ++k)
        numberCell(s, row, 6 + 2 * k, t[k], vf);
    s.setColumnWidth(1, 8);
    s.setColumnWidth(2, 35);
    s.setColumnWidth(3, 6);
    for (int c = 4; c <= 12; ++c)
        s.setColumnWidth(c, 12);
}

// The flag picks both the layout and the name given on finishing, so the two layouts get different
// names. The sheet is filled between the start and finish calls.
QString ExportQuantityTurnoverToExcel(const QuantityTurnover &report, const TurnoverLabels &labels, bool wide) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu kiekinė apyvarta"));
    if (wide)
        writeQuantityTurnoverWideSheet(book.activeSheet(), report, labels);
    else
        writeQuantityTurnoverSheet(book.activeSheet(), report, labels);
    return core::FinishExcel(book, wide ? QStringLiteral("ATSARKIEKAPYV2") : QStringLiteral("ATSARKIEKAPYV"));
}

// Has its own header code because the caption stands in column 4 and there is no group label,
// unlike what headerCells() lays out.
void writeValueTurnoverSheet(excel::Sheet &s, const ValueTurnover &report, const TurnoverLabels &l) {
    s.setText(1, 1, l.heading);
    s.setText(1, 4, l.department);
    s.setText(2, 4, l.caption);
    s.setText(3, 1, l.period);
    const QStringList titles = ValueTurnoverModel::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(4, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A4:I4"), excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(QStringLiteral("A4:I4"), excel::Outline | excel::InsideVertical | excel::InsideHorizontal);
    s.setBold(QStringLiteral("A1:I4"));
    const QString vf = QStringLiteral("0.00");
    // A missing amount leaves its cell untouched, so it does not turn into 0.00.
    const auto amount = [&](int row, int column, const std::optional<double> &v) {
        if (v)
            numberCell(s, row, column, *v, vf);
    };
    int row = 5;
    // Fields are written as they stand for summary rows too; the blanking done by the grid does
    // not apply here.
    for (const PadApRow &r : report.rows()) {
        s.setText(row, 1, r.Dnum ? QString::number(*r.Dnum) : QString());
        s.setText(row, 2, r.Data);
        s.setText(row, 3, r.Tpkodas ? QString::number(*r.Tpkodas) : QString());
        s.setText(row, 4, r.Pavadinimas);
        amount(row, 5, r.Suma);
        s.setText(row, 6, r.Saskaita);
        amount(row, 7, r.Debetas);
        amount(row, 8, r.Kreditas);
        s.setText(row, 9, r.DokumentoNr);
        ++row;
    }
    for (int c = 1; c <= 8; ++c)
        s.setColumnWidth(c, 10);
    // Must follow the loop above, which has just set column 4 to width 10.
    s.setColumnWidth(4, 30);
    s.setColumnWidth(9, 15);
}

QString ExportValueTurnoverToExcel(const ValueTurnover &report, const TurnoverLabels &labels) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu suminė apyvarta"));
    writeValueTurnoverSheet(book.activeSheet(), report, labels);
    return core::FinishExcel(book, QStringLiteral("ATSARSUMAPYV"));
}

// Two records of labels come first, then the titles, then one record per report row. The decimal
// point applies to the three amounts; codes and document numbers are whole numbers.
QByteArray valueTurnoverCsv(const ValueTurnover &report, const TurnoverLabels &l, const QString &today,
                            QChar decimalPoint) {
    delimited::Writer w;
    w.record({today, l.caption});
    w.field(l.heading).cells(l.period).cells(l.department).endRecord();
    w.record(ValueTurnoverModel::titles());
    // A missing code becomes an empty field, so the fields after it keep their places under the
    // titles.
    const auto number = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    for (const PadApRow &r : report.rows())
        w.record({number(r.Dnum), r.Data, number(r.Tpkodas), r.Pavadinimas, generalNumberText(r.Suma, decimalPoint),
                  r.Saskaita, generalNumberText(r.Debetas, decimalPoint), generalNumberText(r.Kreditas, decimalPoint),
                  r.DokumentoNr});
    return w.bytes();
}

// ---------------------------------------------------------------- type 55

TPadJudContainer::TPadJudContainer() : Container(Kind::Detail) {}

// The cast gives null for a null source as well as for one of another kind, and the report pointer
// is tested too because FillRows() dereferences it.
void TPadJudContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // Printed from the form list without a report: the company slots only.
    if (const auto *s = dynamic_cast<const QuantityTurnoverSource *>(source); s && s->report)
        FillRows(*s);
}

// Makes one printed row per quantity row or group total and adds the value row's figures to the
// quantity row before it. The sums for the header slots are gathered on the way and set at the
// end.
void TPadJudContainer::FillRows(const QuantityTurnoverSource &source) {
    const QuantityTurnover &report = *source.report;
    const ReportDecimals &d = report.params().decimals;
    const int qd = maskDecimals(d.quantity), pd = maskDecimals(d.purchasePrice);
    printforms::VariableFillers fill(report.params().dataFolder);
    // The goods tables are opened once for the whole loop, before the first AddGoodsValues(), and
    // closed after the last row.
    fill.OpenGoodsVariablesTables();
    double qOpen = 0, qIn = 0, qOut = 0, vOpen = 0, vIn = 0, vOut = 0;
    // The quantity row still waiting for its value row. It is replaced or cleared whenever a row
    // is added, so it is not used after a later AddRow(), even if adding should move the rows.
    printforms::TEilute *last = nullptr;
    for (size_t i = 0; i < report.rowCount(); ++i) {
        const PadJudRow r = report.row(i);
        if (r.EilPoz == PjQuantity) {
            printforms::TEilute &row = rows().AddRow();
            last = &row;
            // A row without a code gets no goods variables but still has its price and quantities.
            if (r.Kodas)
                fill.AddGoodsValues(row, int(*r.Kodas));
            row.AddValue(100, fixedText(r.Kaina.value_or(0), pd));
            row.AddValue(101, fixedText(r.Plikut, qd));
            row.AddValue(103, fixedText(r.Pajam, qd));
            row.AddValue(105, fixedText(r.Islai, qd));
            // The closing figure is worked out from the other three instead of taken from Glikut:
            // 10 + 5 - 3 = 12.
            row.AddValue(107, fixedText(r.Plikut + r.Pajam - r.Islai, qd));
            qOpen += r.Plikut;
            qIn += r.Pajam;
            qOut += r.Islai;
        } else if (r.EilPoz == PjGroupTotal) {
            // A group total holds cost values: they go to the value slots
            // and to no quantity sum.
            printforms::TEilute &row = rows().AddRow();
            // Ends the pairing, so a value row after a group total cannot attach to the goods
            // before it. Group totals also stay out of the value sums, which add up the goods'
            // value rows.
            last = nullptr;
            row.AddValue(41, r.Pavadinimas);
            row.AddValue(102, fixedText(r.Plikut, 2));
            row.AddValue(104, fixedText(r.Pajam, 2));
            row.AddValue(106, fixedText(r.Islai, 2));
            row.AddValue(108, fixedText(r.Plikut + r.Pajam - r.Islai, 2));
        } else if (last) {
            last->AddValue(102, fixedText(r.Plikut, 2));
            last->AddValue(104, fixedText(r.Pajam, 2));
            last->AddValue(106, fixedText(r.Islai, 2));
            last->AddValue(108, fixedText(r.Plikut + r.Pajam - r.Islai, 2));
            // Only value rows that found their quantity row reach these sums; one with none
            // waiting is passed over, both in print and in the totals.
            vOpen += r.Plikut;
            vIn += r.Pajam;
            vOut += r.Islai;
            last = nullptr;
        }
    }
    fill.CloseGoodsVariablesTables();
    // The slot numbers here and in the rows above tie in with the menus in
    // registerTurnoverContainer(): a form refers to a variable by its number, so changing one side
    // alone would show the wrong figure.
    setSlot(20, source.labels.caption);
    setSlot(21, source.labels.period);
    setSlot(22, source.labels.department);
    setSlot(23, source.labels.group);
    setSlot(24, fixedText(qOpen, qd));
    setSlot(25, fixedText(vOpen, 2));
    setSlot(26, fixedText(qIn, qd));
    setSlot(27, fixedText(vIn, 2));
    setSlot(28, fixedText(qOut, qd));
    setSlot(29, fixedText(vOut, 2));
    setSlot(30, fixedText(qOpen + qIn - qOut, qd));
    setSlot(31, fixedText(vOpen + vIn - vOut, 2));
}

void registerTurnoverContainer() {
    // The captions hold Lithuanian letters, hence UTF-8 here rather than the Latin-1 used for
    // table and field names.
    const auto v = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    // The factory and the menus are registered under the same type number, which links the
    // container that fills the slots to the list of variables offered for it.
    printforms::RegisterContainer(kQuantityTurnoverType, [] { return std::make_unique<TPadJudContainer>(); });
    printforms::VariablesMenus m;
    m.header = {v("Ataskaitos pavadinimas", 20), v("Laikotarpis", 21),          v("Padalinys", 22),
                v("Grupė", 23),                  v("Prad.likučio kiekis", 24),  v("Prad.likučio suma", 25),
                v("Pajamų kiekis", 26),          v("Pajamų suma", 27),          v("Išlaidų kiekis", 28),
                v("Išlaidų suma", 29),           v("Galut.likučio kiekis", 30), v("Galut.likučio suma", 31)};
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    // Within these slots the odd numbers from 101 are quantities and the even ones from 102 the
    // matching values; 100 is the price.
    m.rows = {v("Kaina", 100),         v("Prad.likučio kiekis", 101),  v("Prad.likučio suma", 102),
              v("Pajamų kiekis", 103), v("Pajamų suma", 104),          v("Išlaidų kiekis", 105),
              v("Išlaidų suma", 106),  v("Galut.likučio kiekis", 107), v("Galut.likučio suma", 108)};
    printforms::InsertSharedGroup(m.rows, 0, printforms::SharedGroup::Goods);
    // Comes last, when both lists already include their shared groups.
    printforms::RegisterVariablesMenus(kQuantityTurnoverType, m);
}

}  // namespace stock
