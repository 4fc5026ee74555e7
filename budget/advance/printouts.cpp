/*
 * Puts one advance report on paper in three ways: as slots for the print form designer, as a page
 * drawn on a canvas and as an Excel sheet. All three walk the same list from AdvancePrintRows,
 * which puts payments first, then documents, then the report's own lines. Each walk keeps a flag
 * while payments are passing, so that the received total follows the last of them. Balances and
 * totals arrive as ready text and are only trimmed or padded; the amounts of the report's own
 * lines are numbers and are rounded here. The slot numbers filled by the container have to match
 * those offered in the menus at registration.
 */
#include "budget/advance/printouts.h"

#include "budget/budget_names.h"
#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <QDate>
#include <QHash>

#include <cmath>
#include <memory>

namespace budget {

namespace {

// Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to zero and must print as
// "0.00", without a minus sign.
QString apMoney(double v) { return QString::number(core::RoundToDecimals(2, v) + 0.0, 'f', 2); }

QString apWords(double amount) {
    return core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), amount);
}

// A blank or impossible date, such as 2024.02.30, gives empty text, so the place for the date
// stays blank.
QString apDateWords(const QString &date) {
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

// A dictionary's names by code (a small table read once).
QHash<qint64, QString> apNames(const QString &d, const char *table, const char *code, const char *name) {
    // Without a data folder no query is run and the result is empty; the codes then print without
    // names.
    QHash<qint64, QString> out;
    if (d.isEmpty()) return out;
    db::Query q(d);
    const db::SqlTable t(d, l1(table), QStringLiteral("t"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(t.field(l1(code)), t.field(l1(name)), t.from()));
    for (; !q.eof(); q.next()) out.insert(q.integer(0), q.value(1).toString());
    return out;
}

}  // namespace

// Only the sum is rounded, not each line. Two lines of 0.004 print as 0.00 each, yet together they
// add 0.008, which becomes 0.01.
double AdvancePrintout::reportAmount() const {
    double s = documentsSpent;
    for (const AdvancePrintLine &l : lines) s += l.amount;
    return core::RoundToDecimals(2, s) + 0.0;
}

// Takes the parts by position, whatever the separators are: "2024.03.05" becomes "2024-03-05".
QString advanceIsoDate(const QString &date) {
    return date.mid(0, 4) + u'-' + date.mid(5, 2) + u'-' + date.mid(8, 2);
}

// Payments have their own numbering, while documents and lines share one. With 2 payments, 3
// documents and 2 lines the numbers run 1, 2, then 1, 2, 3, then 4, 5. The rows of a Line kind
// point into p.lines, so p must outlive the result and its lines must not be changed meanwhile.
std::vector<AdvancePrintRow> AdvancePrintRows(const AdvancePrintout &p) {
    std::vector<AdvancePrintRow> out;
    int n = 0;
    for (const AdvanceBalanceRow &r : p.payments) {
        AdvancePrintRow row;
        row.kind = AdvancePrintRow::Payment;
        row.number = ++n;
        row.date = r[0];
        row.document = r[1];
        row.text = r[2];
        row.account = r[3];
        row.amount = r[4].trimmed();
        row.currencyAmount = r[5].trimmed();
        out.push_back(row);
    }
    n = 0;
    for (const AdvanceBalanceRow &r : p.documents) {
        AdvancePrintRow row;
        row.kind = AdvancePrintRow::Document;
        row.number = ++n;
        row.date = r[0];
        row.document = r[1];
        // The columns differ from those of a payment: here the text is at index 3 and the account
        // at 2, the other way round from the loop above.
        row.text = r[3];
        // Only an account line of a document names its account.
        if (r[1].trimmed().isEmpty() && r[5].trimmed().isEmpty()) row.account = r[2];
        row.amount = r[4].trimmed();
        row.currencyAmount = r[5].trimmed();
        out.push_back(row);
    }
    for (const AdvancePrintLine &l : p.lines) {
        AdvancePrintRow row;
        row.kind = AdvancePrintRow::Line;
        row.number = ++n;
        row.date = l.date;
        row.text = l.text;
        row.account = l.account;
        row.amount = apMoney(l.amount);
        row.currencyAmount = apMoney(l.currencyAmount);
        // Set for this kind only; readers must check the kind before they follow the pointer.
        row.line = &l;
        out.push_back(row);
    }
    return out;
}

// ---------------------------------------------------------------- container

TAvApyskContainer::TAvApyskContainer() : Container(Kind::Detail) {}

// The company variables are filled for any source, even a null one. The rest needs an
// AdvancePrintSource; with another kind the cast gives null and neither slots nor rows are added.
void TAvApyskContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const AdvancePrintSource *>(source);
    if (!s) return;
    const AdvancePrintout &p = s->report;
    setSlot(1, p.number);
    setSlot(30, p.dateTo);
    setSlot(31, apDateWords(p.dateTo));
    setSlot(32, p.dateFrom);
    setSlot(33, advanceIsoDate(p.dateFrom));
    setSlot(34, p.dateTo);
    setSlot(35, advanceIsoDate(p.dateTo));
    setSlot(40, QString::number(p.person));
    setSlot(41, p.personName);
    setSlot(42, p.personalCode);
    setSlot(43, p.bankCode);
    setSlot(44, p.bankAccount);
    setSlot(45, p.comment);
    setSlot(46, p.opening);
    setSlot(47, p.closing);
    // The amount and its words come from the same rounded sum, so the two can't disagree.
    setSlot(48, apMoney(p.reportAmount()));
    setSlot(49, apWords(p.reportAmount()));
    setSlot(50, p.received);
    setSlot(114, p.account);
    KopijuotiPrekes(p);
}

// The three dictionaries are read once, before the loop, so the number of queries doesn't grow
// with the number of rows.
void TAvApyskContainer::KopijuotiPrekes(const AdvancePrintout &p) {
    const QHash<qint64, QString> departments = apNames(p.dataFolder, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava);
    const QHash<qint64, QString> projects =
        apNames(p.dataFolder, ddf::projekt::table_, ddf::projekt::Kodas, ddf::projekt::Pavadinimas);
    const QHash<qint64, QString> objects =
        apNames(p.dataFolder, ddf::objekt::table_, ddf::objekt::Kodas, ddf::objekt::Pavadinimas);
    // True while payment rows have been added and their total has not.
    bool payments = false;
    const auto common = [](printforms::TEilute &row, const AdvancePrintRow &r) {
        row.AddValue(101, r.date);
        row.AddValue(103, r.text);
        row.AddValue(104, r.account);
        row.AddValue(105, r.amount);
        row.AddValue(106, r.currencyAmount);
        row.AddValue(107, advanceIsoDate(r.date));
    };
    for (const AdvancePrintRow &r : AdvancePrintRows(p)) {
        // The first row after the payments brings out the total. Clearing the flag keeps the total
        // from being repeated before each later row.
        if (r.kind != AdvancePrintRow::Payment && payments) {
            printforms::TEilute &total = rows().AddRow();
            total.AddValue(103, QStringLiteral("Iš viso gauta:"));
            total.AddValue(105, p.received.trimmed());
            payments = false;
        }
        printforms::TEilute &row = rows().AddRow();
        if (r.kind == AdvancePrintRow::Payment) {
            payments = true;
            row.AddValue(100, QString::number(r.number).rightJustified(2));
        } else {
            row.AddValue(100, QString::number(r.number));
        }
        common(row, r);
        // Only the report's own lines carry a department, project and object; payments and
        // documents have a document number instead.
        if (r.kind != AdvancePrintRow::Line) {
            row.AddValue(102, r.document);
            continue;
        }
        const AdvancePrintLine &l = *r.line;
        const auto coded = [&row](int codeSlot, int nameSlot, qint64 code, const QHash<qint64, QString> &names) {
            // Code 0 means none and leaves both slots unset. A code absent from the dictionary
            // still prints, just without a name.
            if (code == 0) return;
            row.AddValue(codeSlot, QString::number(code));
            if (names.contains(code)) row.AddValue(nameSlot, names.value(code));
        };
        coded(108, 111, l.department, departments);
        coded(109, 112, l.project, projects);
        coded(110, 113, l.object, objects);
    }
    // Reached with the flag set only when no document or line followed the payments, so the loop
    // had no chance to add the total.
    if (payments) {
        printforms::TEilute &total = rows().AddRow();
        total.AddValue(103, QStringLiteral("Iš viso gauta:"));
        total.AddValue(105, p.received.trimmed());
    }
}

// Ties the document type to its container and to the variables a form may use. A slot added to
// Kopijuoti or KopijuotiPrekes needs an entry here to be offered in the menus, and an entry here
// needs a slot filled there.
void registerAdvancePrinting() {
    printforms::RegisterContainer(kAdvanceReportDocumentType, [] { return std::make_unique<TAvApyskContainer>(); });
    printforms::VariablesMenus m;
    static const std::pair<int, const char *> head[] = {
        {1, "Numeris"},          {30, "Data"},          {31, "Pilna data"},
        {32, "Pradinė data"},    {33, "Pradinė data (yyyy-mm-dd)"},
        {34, "Galutinė data"},   {35, "Galutinė data (yyy-mm-dd)"},
        {40, "Kodas"},           {41, "Vardas,pavardė"}, {42, "Asmens kodas"},
        {43, "Banko kodas"},     {44, "Atsiskaitomoji sąskaita"},
        {45, "Komentaras"},      {46, "Pradinis likutis"}, {47, "Galutinis likutis"},
        {48, "Apyskaitos suma"}, {49, "Apyskaitos suma žodžiais"}, {50, "Gauta suma"},
        {114, "Sąskaita"}};
    // The captions are narrow literals with Lithuanian letters, so they have to be decoded as
    // UTF-8.
    for (const auto &[slotNo, caption] : head)
        m.header << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    static const std::pair<int, const char *> detail[] = {
        {100, "Numeris"},         {101, "Data"},         {102, "Dokumento nr."},
        {103, "Turinys"},         {104, "Koresp.sąskaita"}, {105, "Suma litais"},
        {106, "Suma valiuta"},    {107, "Data (yyyy-mm-dd)"}, {108, "Padalinys"},
        {111, "Padalinio pavadinimas"}, {109, "Projektas"}, {112, "Projekto pavadinimas"},
        {110, "Objektas"},        {113, "Objekto pavadinimas"}};
    for (const auto &[slotNo, caption] : detail)
        m.rows << printforms::VariableItem{QString::fromUtf8(caption), QString::fromUtf8(caption), slotNo};
    // Has to come before the menus are moved away in the next call. The values of this group are
    // those SetCompanyVariables fills in Kopijuoti.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::RegisterVariablesMenus(kAdvanceReportDocumentType, std::move(m));
}

// ---------------------------------------------------------------- printout

namespace {

// A cursor over the sheet: horizontal places are given in millimetres, while y is kept in dots and
// moves by whole lines. The constructor selects the normal font at once, since that is what
// measures the line height used by next and linesLeft.
class ApSheet {
public:
    ApSheet(printforms::Canvas &c, const AdvancePrintPage &p) : c_(c), p_(p) { font(false); }
    void font(bool title) {
        printforms::ElementFont f;
        f.size = title ? 12 : 10;
        f.style = title ? printforms::StyleBold : 0;
        c_.setFont(f, title ? p_.titlePixels : p_.fontPixels);
        // The title font leaves the line height alone, so spacing stays that of the normal text.
        // At least 1, because linesLeft divides by it.
        if (!title) line_ = std::max(1, c_.lineHeight());
    }
    int dots(double mm) const { return int(std::lround(mm * p_.dotsPerMm)); }
    // Millimetres from the left margin of 15 mm.
    void text(double mm, const QString &t) {
        if (!t.trimmed().isEmpty()) c_.drawText(dots(15 + mm), y, t);
    }
    void next(int lines = 1) { y += lines * line_; }
    // Keeps 10 mm free at the bottom. For a height of 297 mm, 8 dots per mm, y at 2000 and lines
    // of 40 dots: 2296 - 2000 = 296, which is 7 whole lines.
    int linesLeft() const { return (dots(p_.heightMm - 10) - y) / line_; }
    int line() const { return line_; }
    int y = 0;
    printforms::Canvas &canvas() { return c_; }

private:
    printforms::Canvas &c_;
    AdvancePrintPage p_;
    int line_ = 1;
};

// A blank amount stays empty instead of becoming ten spaces; others are padded to 10 so that the
// figures line up on the right.
QString apPad(const QString &amount) {
    return amount.trimmed().isEmpty() ? QString() : core::PadNumberLeft(amount.trimmed(), 10);
}

}  // namespace

// Draws the heading, the rows and then the closing block with its signatures, starting a new sheet
// when too few lines are left. The caller must have the first page ready: newPage is called only
// from the second sheet on.
void DrawAdvancePrintout(printforms::Canvas &canvas, const AdvancePrintPage &page, const AdvancePrintout &p,
                         const QString &today, const std::function<void()> &newPage) {
    ApSheet s(canvas, page);
    const core::CompanySettings &cs = core::companySettings();
    int sheet = 0;
    const auto header = [&] {
        if (sheet > 0 && newPage) newPage();
        ++sheet;
        s.y = s.dots(10);
        s.font(false);
        s.text(0, cs.companyTitle);
        s.text(170, QStringLiteral("Lapas ") + QString::number(sheet));
        s.next();
        s.text(0, QStringLiteral("Atskaitingas asmuo:  ") + QString::number(p.person) + QStringLiteral("    ") +
                      p.personName + QStringLiteral("    ") + p.personalCode);
        if (!p.bankCode.trimmed().isEmpty()) {
            s.next();
            s.text(0, QStringLiteral("Banko kodas:  ") + p.bankCode + QStringLiteral("    A/S:  ") + p.bankAccount);
        }
        s.next(2);
        s.font(true);
        s.text(60, QStringLiteral("Avanso apyskaita Nr.") + p.number);
        s.font(false);
        s.next();
        s.text(65, apDateWords(p.dateTo));
        s.next();
        // The opening balance belongs to the first sheet only, but the line is used on every sheet
        // for today's date.
        if (sheet == 1) s.text(0, QStringLiteral("Likutis ") + p.dateFrom + QStringLiteral(":  ") + p.opening);
        s.text(170, today);
        s.next();
        if (!p.comment.trimmed().isEmpty()) {
            s.text(0, p.comment);
            s.next();
        }
        // The frame is three lines high. The titles go on its second line, and the steps of 1 and
        // 2 lines below bring y exactly to the bottom edge, where the first row starts.
        const int top = s.y, bottom = s.y + 3 * s.line(), pen = std::max(1, s.dots(0.3));
        s.canvas().drawFrame(QPoint(s.dots(15), top), QPoint(s.dots(15 + 190), bottom), pen);
        // These dividers go with the offsets at which the rows below place their cells; move both
        // together.
        for (double mm : {10.0, 30.0, 50.0, 130.0, 150.0, 170.0})
            s.canvas().drawLine(QPoint(s.dots(15 + mm), top), QPoint(s.dots(15 + mm), bottom), pen);
        s.next();
        s.text(2, QStringLiteral("Nr"));
        s.text(15, QStringLiteral("Data"));
        s.text(35, QStringLiteral("Dok.nr."));
        s.text(70, QStringLiteral("Operacijos turinys"));
        s.text(132, QStringLiteral("Kor.sąsk."));
        s.text(153, QStringLiteral("Suma ") + cs.currencySign);
        s.text(173, QStringLiteral("Suma val."));
        s.next(2);
    };
    header();
    bool payments = false;
    for (const AdvancePrintRow &r : AdvancePrintRows(p)) {
        if (r.kind != AdvancePrintRow::Payment && payments) {
            s.text(90, QStringLiteral("Iš viso gauta:  "));
            s.text(150, apPad(p.received));
            s.next(2);
            payments = false;
        }
        if (s.linesLeft() < (r.kind == AdvancePrintRow::Line ? 15 : 3)) header();
        if (r.kind == AdvancePrintRow::Payment) {
            payments = true;
            s.text(0, QString::number(r.number).rightJustified(2));
            s.text(135, r.account);
        } else {
            s.text(0, QString::number(r.number));
            if (!r.account.isEmpty()) s.text(135, r.account);
        }
        s.text(10, r.date);
        if (r.kind != AdvancePrintRow::Line) s.text(30, r.document);
        // A report line's text is cut to 50 characters, as its column has only the 80 mm from 50
        // to 130; other texts are drawn whole.
        s.text(50, r.kind == AdvancePrintRow::Line ? r.text.left(50) : r.text);
        s.text(150, apPad(r.amount));
        s.text(170, apPad(r.currencyAmount));
        s.next();
    }
    // A report of payments alone leaves the loop with its total still due.
    if (payments) {
        s.text(90, QStringLiteral("Iš viso gauta:  "));
        s.text(150, apPad(p.received));
        s.next(2);
    }
    s.text(90, QStringLiteral("Iš viso išleista:  "));
    s.text(150, apPad(p.spent));
    s.next();
    s.text(0, QStringLiteral("Likutis  ") + p.dateTo + QStringLiteral(":  ") + p.closing);
    s.next(2);
    s.text(0, QStringLiteral("Atskaitingo asmens parašas: _________________________"));
    s.next(2);
    s.text(0, cs.company.Imfin + QStringLiteral(" _________________________"));
    s.next(2);
    s.text(0, QStringLiteral("Tvirtinu apyskaitos sumą:  ") + apWords(p.reportAmount()));
    s.next(2);
    s.text(0, cs.company.Imvad + QStringLiteral(" _________________________"));
}

// ---------------------------------------------------------------- workbook

void WriteAdvanceSheet(excel::Sheet &sheet, const AdvancePrintout &p) {
    // Rows 1 to 5 hold the heading, row 6 the column titles, and the data starts at row 7.
    const core::CompanySettings &cs = core::companySettings();
    sheet.setColumnWidth(excel::Range(1, 1, 1, 7), 10);
    // Must follow the width set for all seven columns, which would otherwise put the text column
    // back to 10.
    sheet.setColumnWidth(4, 30);
    sheet.setText(1, 1, cs.companyTitle);
    sheet.setText(2, 1, QStringLiteral("Atskaitingas asmuo:  ") + p.personName);
    sheet.setText(3, 4, QStringLiteral("Avanso apyskaita Nr.") + p.number + QStringLiteral("  ") + apDateWords(p.dateTo));
    sheet.setText(4, 1, QStringLiteral("Likutis ") + p.dateFrom + QStringLiteral(":  ") + p.opening);
    sheet.setText(5, 1, QStringLiteral("Avanso paskirtis: ") + p.comment);
    const QStringList titles{QStringLiteral("Nr"),        QStringLiteral("Data"),      QStringLiteral("Dok.nr."),
                             QStringLiteral("Operacijos turinys"), QStringLiteral("Kor.sąsk."),
                             QStringLiteral("Suma ") + cs.currencySign, QStringLiteral("Suma val.")};
    for (int c = 0; c < titles.size(); ++c) sheet.setText(6, c + 1, titles.at(c));
    sheet.setVerticalAlignment(excel::Range(6, 1, 6, 7), excel::VerticalAlignment::Center);
    sheet.setBorders(excel::Range(6, 1, 6, 7), excel::Outline);
    sheet.setRowHeight(6, 25);
    // Text that reads as a number is stored as one, so Excel can calculate with it. "12.50"
    // becomes a number shown with two decimals; a blank, or an amount such as "1 250,00", fails
    // the conversion and is kept as text.
    const auto amount = [&sheet](int row, int column, const QString &text) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok) {
            sheet.setNumber(row, column, v);
            sheet.setNumberFormat(excel::Range(row, column), QStringLiteral("0.00"));
        } else {
            sheet.setText(row, column, text.trimmed());
        }
    };
    int at = 7;
    bool payments = false;
    for (const AdvancePrintRow &r : AdvancePrintRows(p)) {
        if (r.kind != AdvancePrintRow::Payment && payments) {
            sheet.setText(at, 4, QStringLiteral("Iš viso gauta:  "));
            amount(at, 6, p.received);
            // One row for the total and one left blank: two payments fill rows 7 and 8, the total
            // is in row 9, and the first document goes to row 11.
            at += 2;
            payments = false;
        }
        payments = payments || r.kind == AdvancePrintRow::Payment;
        sheet.setText(at, 1, QString::number(r.number).rightJustified(2));
        sheet.setText(at, 2, r.date);
        if (r.kind != AdvancePrintRow::Line) sheet.setText(at, 3, r.document);
        sheet.setText(at, 4, r.text);
        sheet.setText(at, 5, r.account);
        amount(at, 6, r.amount);
        amount(at, 7, r.currencyAmount);
        ++at;
    }
    if (payments) {
        sheet.setText(at, 4, QStringLiteral("Iš viso gauta:  "));
        amount(at, 6, p.received);
        at += 2;
    }
    sheet.setText(at, 4, QStringLiteral("Iš viso išleista:  "));
    amount(at, 6, p.spent);
    // From here on the row counter stands still and the closing texts are placed at offsets from
    // the row of the spent total.
    sheet.setText(at + 1, 1, QStringLiteral("Likutis  ") + p.dateTo + QStringLiteral(":  ") + p.closing);
    sheet.setText(at + 3, 1, QStringLiteral("Atskaitingo asmens parašas: _________________________"));
    sheet.setText(at + 5, 1, cs.company.Imfin + QStringLiteral(" _________________________"));
    sheet.setText(at + 7, 1, QStringLiteral("Tvirtinu apyskaitos sumą:  ") + apWords(p.reportAmount()));
    sheet.setText(at + 9, 1, cs.company.Imvad + QStringLiteral(" _________________________"));
}

// The sheet is filled between StartExcel and FinishExcel, and the text returned is whatever
// FinishExcel gives back.
QString ExportAdvanceToExcel(const AdvancePrintout &p) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("AvansoAp"));
    WriteAdvanceSheet(wb.activeSheet(), p);
    return core::FinishExcel(wb, QStringLiteral("AvansAp"));
}

}  // namespace budget
