/*
 * Covers what happens to a computed indicator result on its way out: which columns are shown, the
 * switch to thousands, and the values written into a spreadsheet template. Results are built by
 * hand with the row() helper, so no database is needed for them. Column switches come from the
 * period parameters through indicatorColumns(), and its answer then steers the template functions.
 * The last test works on real files in a temporary folder and reads the written copy back.
 */
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "tax/indicators/indicator_outputs.h"
#include "tax_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The int of each pair is the index into the row's amounts. Fields not listed keep their initial
// value.
tax::IndicatorRow row(const QString &code, std::initializer_list<std::pair<int, const char *>> amounts) {
    tax::IndicatorRow r;
    r.Kodas = code;
    for (const auto &[field, text] : amounts) r.amounts[size_t(field)] = QString::fromLatin1(text);
    return r;
}

TEST(IndicatorOutputs, ColumnsFollowTheSwitches) {
    tax::PeriodParameters p;
    // The braces set each element to false, so comparing the whole array also proves that no other
    // column is on by default.
    std::array<bool, tax::IndicatorColumnCount> only{};
    only[tax::ColSuma] = true;
    EXPECT_EQ(tax::indicatorColumns(p).shown, only);
    EXPECT_EQ(tax::indicatorColumns(p).sumaTitle, QStringLiteral("       Suma"));
    p.turnovers = true;
    p.openingBalance = true;
    p.secondPeriodTyped = true;
    const tax::IndicatorColumns c = tax::indicatorColumns(p);
    EXPECT_TRUE(c.shown[tax::ColPSuma] && c.shown[tax::ColDSuma] && c.shown[tax::ColKSuma] && c.shown[tax::ColAPSuma]);
    // Suma is shown when nothing else is asked for. Once other columns are switched on it goes
    // away, unless the closing balance is asked for as well.
    EXPECT_FALSE(c.shown[tax::ColSuma]);
    EXPECT_EQ(c.sumaTitle, QStringLiteral("Galutinis likutis"));
    EXPECT_EQ(c.nameWidth, 33);
}

TEST(IndicatorOutputs, ThousandsOnce) {
    tax::IndicatorResult r;
    r.rows.push_back(row("1", {{tax::Suma, "12345.67"}, {tax::DSuma, "-40.00"}, {tax::KSuma, ""}}));
    // 12345.67 becomes 12.3 and an empty amount stays empty. The small negative loses its sign, so
    // no "-0.0" is printed.
    EXPECT_TRUE(tax::SwitchToThousands(r));
    EXPECT_EQ(r.rows[0].amounts[tax::Suma], QStringLiteral("12.3"));
    EXPECT_EQ(r.rows[0].amounts[tax::DSuma], QStringLiteral("0.0"));  // -0.04
    EXPECT_EQ(r.rows[0].amounts[tax::KSuma], QString());
    EXPECT_EQ(r.numberFormat, QStringLiteral("0.0"));
    // The second call reports that nothing was done. Dividing again would turn 12.3 into 0.0.
    EXPECT_FALSE(tax::SwitchToThousands(r));
    EXPECT_EQ(r.rows[0].amounts[tax::Suma], QStringLiteral("12.3"));
}

TEST(IndicatorOutputs, TemplateCellsTakeTheFirstTwoBalanceColumnsAroundTheTurnovers) {
    tax::IndicatorResult r;
    r.rows.push_back(row("1", {{tax::PSuma, "10.00"}, {tax::DSuma, "5.00"}, {tax::KSuma, "2.00"}, {tax::Suma, "13.00"}}));
    r.rows.push_back(row("2", {{tax::PSuma, ""}, {tax::Suma, "7.50"}}));
    tax::PeriodParameters p;
    p.openingBalance = true;
    p.turnovers = true;
    p.closingBalance = true;
    const tax::IndicatorColumns c = tax::indicatorColumns(p);
    // Flattens each value to "row,column=number". Anything that is not a number cell becomes "-",
    // so an empty amount can't be mistaken for a zero.
    const auto text = [](const std::vector<excel::TemplateValue> &v) {
        QStringList out;
        for (const excel::TemplateValue &t : v)
            out << QStringLiteral("%1,%2=%3").arg(t.row).arg(t.column).arg(
                       t.value.kind == excel::CellKind::Number ? QString::number(t.value.number) : QStringLiteral("-"));
        return out;
    };
    // The start column is passed before the start row: 3 and 12 begin at row 12, column 3. Each
    // result row takes one sheet row and four columns, and empty amounts keep their place, so 7.5
    // stays in column 6.
    EXPECT_EQ(text(tax::IndicatorTemplateValues(r, c, false, 3, 12)),
              QStringList({"12,3=10", "12,4=5", "12,5=2", "12,6=13", "13,3=-", "13,4=-", "13,5=-", "13,6=7.5"}));
    // With the flag set the two balances change places, 13 first and 10 last, while the turnovers
    // stay in the middle.
    EXPECT_EQ(text(tax::IndicatorTemplateValues(r, c, true, 3, 12)).mid(0, 4),
              QStringList({"12,3=13", "12,4=5", "12,5=2", "12,6=10"}));
    // Only the closing balance shown: it is the first amount, and Suma stands in for the second.
    const tax::IndicatorColumns plain = tax::indicatorColumns(tax::PeriodParameters{});
    EXPECT_EQ(text(tax::IndicatorTemplateValues(r, plain, false, 1, 1)).mid(0, 2), QStringList({"1,1=13", "1,2=13"}));
}

TEST(IndicatorOutputs, TemplateExportWritesACopyAndRefusesBadTexts) {
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("Rodikliai.xlsx"));
    {
        // The workbook lives in its own block, so it is gone before the file is opened for reading
        // below.
        excel::Workbook wb;
        excel::Sheet &s = wb.addSheet(QStringLiteral("Forma"));
        s.setText(1, 1, QStringLiteral("Rodiklis"));
        wb.save(tpl);
    }
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept to compare byte for byte after the export.
    const QByteArray before = f.readAll();
    f.close();
    tax::IndicatorResult r;
    r.rows.push_back(row("1", {{tax::Suma, "13.00"}}));
    r.rows.push_back(row("2", {{tax::Suma, "-7.50"}}));
    const tax::IndicatorColumns plain = tax::indicatorColumns(tax::PeriodParameters{});
    const QDate day(2024, 4, 10);
    // The part after "!" names the sheet; "forma" finds "Forma", so case doesn't matter. B5 is row
    // 5, column 2, and the second result row goes one row below, to row 6.
    tax::TemplateExport e = tax::ExportIndicatorsToTemplate(r, plain, false, tpl + QStringLiteral("!forma"),
                                                            QStringLiteral("B5"), dir.path(), day);
    ASSERT_TRUE(e.ok) << e.message.toStdString();
    // The copy's name is the template's name plus the date as yyMMdd, so 10 April 2024 gives
    // 240410.
    EXPECT_EQ(e.copy, dir.filePath(QStringLiteral("Rodikliai240410.xlsx")));
    const excel::SheetCells cells = excel::ReadActiveSheet(e.copy);
    EXPECT_EQ(cells.text(1, 1), QStringLiteral("Rodiklis"));
    EXPECT_EQ(cells.text(5, 2), QStringLiteral("13"));
    EXPECT_EQ(cells.text(6, 2), QStringLiteral("-7.5"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // the template itself is only read
    f.close();
    // A second export never writes over the first.
    e = tax::ExportIndicatorsToTemplate(r, plain, false, tpl + QStringLiteral("!Forma"), QStringLiteral("B5"), dir.path(), day);
    EXPECT_EQ(e.copy, dir.filePath(QStringLiteral("Rodikliai240410 (2).xlsx")));

    // No "!" and sheet name after the path, so the text is refused before any copy appears.
    e = tax::ExportIndicatorsToTemplate(r, plain, false, tpl, QStringLiteral("B5"), dir.path(), day);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.message, QStringLiteral("Neteisingai nurodėte Excel šablono parametrus."));
    // Neither file exists in the folder. The message must contain the path, so the user can see
    // which file was meant.
    for (const QString &bad : {dir.filePath(QStringLiteral("nera.xlsx")), dir.filePath(QStringLiteral("senas.xls"))}) {
        e = tax::ExportIndicatorsToTemplate(r, plain, false, bad + QStringLiteral("!Forma"), QStringLiteral("B5"),
                                            dir.path(), day);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.message.contains(bad)) << e.message.toStdString();
    }
    // The count also proves that the three refused exports left no file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // the template and the two copies
}

}  // namespace
