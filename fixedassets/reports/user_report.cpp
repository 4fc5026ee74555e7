/*
 * Carries the finished user report to its two outputs, the workbook sheet and the printed form.
 * The report window provides a UserReportOutput through UserReportPrintSource; the container
 * spreads it over numbered print variables, and WriteUserReportSheet lays the same labels and a
 * grid out in cells. The variable numbers in Kopijuoti and in registerUserReportPrinting must
 * agree, since the menus offer what the container fills. Column order is shared too: the headings,
 * the grid cells and variables 131 onward go by the same position.
 */
#include "fixedassets/reports/user_report.h"

#include "fixedassets/card_print.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

constexpr int kUserReportType = 65;

// In the order of UserReportOutput::filters; the sheet pairs caption and label by index alone.
const char *const kFilterCaptions[] = {"Padalinys",    "Mat. atsk. asmuo",  "Pirkimo data",     "Buh. klasė",
                                       "Buvimo vieta", "Skaičiavimo būdas", "Turto buh. grupė", "Turto rūšis"};

class UserReportContainer : public printforms::Container {
public:
    UserReportContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        // With a null source or one of another kind, only the company variables are filled and no
        // rows are added.
        const auto *w = dynamic_cast<const UserReportPrintSource *>(source);
        if (!w) return;
        const UserReportOutput r = w->printedReport();
        CardVariables cards;
        // The card tables are opened once for all rows and closed after the loop, not once per
        // row.
        cards.OpenITCardTables(w->printedFolder());
        setSlot(111, r.periodStart);
        setSlot(112, r.periodEnd);
        // The eight filters take 113 to 120. value(i) gives an empty text when the list is
        // shorter, so each slot is still set.
        for (int i = 0; i < 8; ++i) setSlot(113 + i, r.filters.value(i));
        setSlot(121, r.grouping);
        setSlot(122, r.sorting);
        const int columns = r.shortForm ? 9 : 12;
        for (const QStringList &cells : r.rows) {
            printforms::TEilute &row = rows().AddRow();
            const QString name = cells.value(1).trimmed();
            // A card line's title is built as "inventory number: name", and the text before the
            // first colon is used to look the card up: "       123: Desk" gives "123". The title
            // format in BuildUserReport and this split must change together.
            if (name.contains(u':')) cards.PutITCardVariables(row, name.section(u':', 0, 0).trimmed());
            // Cells 0 and 1 keep their leading blanks, which carry the indentation; the later
            // cells lose the padding that only aligns them in the grid. Cell c goes to variable
            // 131 + c, so the short form ends at 139 and the full form at 142.
            row.AddValue(131, cells.value(0));
            row.AddValue(132, cells.value(1));
            for (int c = 2; c < columns; ++c) row.AddValue(131 + c, cells.value(c).trimmed());
        }
        cards.CloseITCardTables();
    }
};

}  // namespace

UserReportOutput &userReportOutput() {
    static UserReportOutput value;
    return value;
}

QStringList UserReportHeadings(bool shortForm) {
    QStringList h{QStringLiteral("E. sk."),       QStringLiteral("     [Kodas]: Pavadinimas"),
                  QStringLiteral("Prad. vertė (Pr.)"), QStringLiteral("Įsig. vertė"),
                  QStringLiteral("  Am. suma"),   QStringLiteral("Am. iš viso"),
                  QStringLiteral("Nuraš. vertė"), QStringLiteral("  Lik. vertė"),
                  QStringLiteral("Prad. vertė (Pb.)")};
    // The short form has no card lines, so the three columns that describe a single card are left
    // off its end.
    if (!shortForm) h << QStringLiteral("Am. norma, %") << QStringLiteral("  Am. šifras") << QStringLiteral("Pirk. data");
    return h;
}

void WriteUserReportSheet(excel::Sheet &sheet, const UserReportOutput &labels, const QList<QStringList> &grid) {
    sheet.setText(1, 2, QStringLiteral("VARTOTOJO ATASKAITA"));
    sheet.setText(2, 2, QStringLiteral("Nusid. sk. laikotarpis: ") + labels.period);
    sheet.setBold(excel::Range(1, 2, 2, 2));
    // The filters take rows 3 to 10, which leaves row 11 free before the grouping and sorting
    // labels.
    for (int i = 0; i < 8; ++i) {
        sheet.setText(3 + i, 2, QString::fromUtf8(kFilterCaptions[i]));
        // A text cell keeps the label as typed (no number, no date).
        if (!labels.filters.value(i).isEmpty()) sheet.setText(3 + i, 3, labels.filters.value(i));
    }
    sheet.setText(12, 2, QStringLiteral("Grupavimas:"));
    sheet.setText(13, 2, labels.grouping);
    sheet.setText(14, 2, QStringLiteral("Rūšiavimas:"));
    sheet.setText(15, 2, labels.sorting);
    sheet.setBold(excel::Range(12, 2));
    sheet.setBold(excel::Range(14, 2));
    const QStringList headings = UserReportHeadings(labels.shortForm);
    const int columns = int(headings.size());
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        sheet.setText(17, c + 1, headings.at(c));
        widths[c] = int(headings.at(c).trimmed().size());
    }
    sheet.setBold(excel::Range(17, 1, 17, columns));
    // The full form has one more numeric column, the depreciation rate in column 10; the code and
    // the purchase date after it must stay texts.
    const int lastNumber = labels.shortForm ? 9 : 10;  // sheet columns 3 to 9 (10)
    const int rows = int(grid.size());
    // The data starts at row 19, and an empty grid still gives a valid one-row range.
    sheet.setNumberFormat(excel::Range(19, 3, qMax(19, 18 + rows), lastNumber), QStringLiteral("#0.00"));
    for (int i = 0; i < rows; ++i) {
        const QStringList &cells = grid.at(i);
        for (int c = 0; c < cells.size() && c < columns; ++c) {
            // At most 255 characters of a cell are written. The text is not trimmed here, so the
            // indentation of titles reaches the sheet; trimming is done only to test for blanks,
            // to parse and to measure.
            const QString text = cells.at(c).left(255);
            if (text.trimmed().isEmpty()) continue;
            bool number = false;
            const double v = (c + 1 >= 3 && c + 1 <= lastNumber) ? text.trimmed().toDouble(&number) : 0;
            if (number)
                sheet.setNumber(i + 19, c + 1, v);
            else
                sheet.setText(i + 19, c + 1, text);
            widths[c] = qMax(widths[c], int(text.trimmed().size()));
        }
    }
    for (int c = 0; c < columns; ++c) sheet.setColumnWidth(c + 1, qMin(80.0, widths[c] * 1.1 + 2));
}

// Must run before a form of this type is printed or its variables are offered. The registered
// function makes a new container at each call, so printouts share no rows or slots.
void registerUserReportPrinting() {
    printforms::RegisterContainer(kUserReportType, [] { return std::make_unique<UserReportContainer>(); });
    printforms::VariablesMenus m;
    m.header << printVariable("Pradžios data", 111, "Nusidėvėjimo laikotarpis")
             << printVariable("Pabaigos data", 112, "Nusidėvėjimo laikotarpis");
    const char *const headerCaptions[] = {"Padalinys",    "Mat. atsak. asmuo", "Pirkimo data",     "Buh. klasė",
                                          "Buvimo vieta", "Skaičiavimo būdas", "Turto buh. grupė", "Turto rūšis"};
    for (int i = 0; i < 8; ++i) m.header << printVariable(headerCaptions[i], 113 + i);
    m.header << printVariable("Grupavimas", 121) << printVariable("Rūšiavimas", 122);
    // Puts the company group first in the header menu, matching the company variables that
    // Kopijuoti sets.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {printVariable("E. sk.", 131),           printVariable("[Kodas] : Pavadinimas", 132),
              printVariable("Pradinė vertė (Pr.)", 133), printVariable("Įsig. vertė", 134),
              printVariable("Am. suma", 135),         printVariable("Am. iš viso", 136),
              printVariable("Nuraš. vertė", 137),     printVariable("Lik. vertė", 138),
              printVariable("Prad. vertė (Pb.)", 139), printVariable("Am. norma, %", 140),
              printVariable("Am. šifras", 141),       printVariable("Pirk. data", 142)};
    // The card variables follow the grid's own. They get values only in rows where Kopijuoti found
    // an inventory number in the title.
    m.rows << cardVariableItems();
    printforms::RegisterVariablesMenus(kUserReportType, m);
}

}  // namespace fixedassets
