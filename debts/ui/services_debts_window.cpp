/*
 * Shows one list of service debt rows three ways: as a grid, as a text printout and as a workbook.
 * The constructor has the report filled behind the progress window, then builds the heading labels
 * and the grid from it; the printout and the workbook read the same rows later without filling
 * again. Each way turns a row into six texts through servicesCells, so a change there reaches them
 * all. The heading texts are also taken back from the labels, so those must be set before printing
 * or exporting.
 */
#include "debts/ui/services_debts_window.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"

#include <QFont>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace debts {

namespace {

// The row's six cells as the grid shows them: amounts padded to 13 on a
// step-1 row, to 11 on a step-2 row; the mark in the last column of a heading.
QStringList servicesCells(const ServicesDebtRow &r) {
    const int width = r.step == 2 ? 11 : 13;
    // An absent amount gives an empty text, not a zero. The padding is leading spaces: 12.5 on a
    // step-1 row becomes eight spaces and "12.50". sbXLSClick has to trim it off again before
    // reading the number.
    const auto a = [width](const std::optional<double> &v) {
        return v ? QString::number(*v, 'f', 2).rightJustified(width) : QString();
    };
    // A mark takes the place of Likutis, so a marked row's own balance is shown nowhere.
    return {r.Kodas, r.Pavadinimas, a(r.PradLikutis), a(r.Debetas), a(r.Kreditas),
            r.mark.isEmpty() ? a(r.Likutis) : r.mark};
}

}  // namespace

TVideo1a::TVideo1a(const DebtSummaryParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(std::make_unique<DebtsByServices>(params)) {
    // report_ is made in the initializer list because the fill called from here already uses it.
    // The label texts below depend on the filled report.
    QVBoxLayout *v = startFrame(kServicesDebtsClass, DebtsByServices::caption(),
                                [this](core::WorkProgress &progress) { report_->FillReport(&progress); });
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label1->setText(core::companyHeadingLine());
    Label2->setText(report_->periodLabel());
    Label3->setText(report_->selectionLabel());

    const QStringList titles{QStringLiteral("     Kodas"),       QStringLiteral("       Pavadinimas"),
                             QStringLiteral(" Pradinis likutis"), QStringLiteral("       Debetas"),
                             QStringLiteral("       Kreditas"),   QStringLiteral("       Likutis")};
    const std::vector<ServicesDebtRow> &rows = report_->rows();
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    QFont bold;
    bold.setBold(true);
    for (int i = 0; i < int(rows.size()); ++i) {
        const ServicesDebtRow &r = rows[size_t(i)];
        const QStringList cells = servicesCells(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells[c]);
            // The first two columns are texts and stay left-aligned; the amounts start at column
            // 2.
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The buyer headings whole, the totals' amounts in bold.
            if (r.mark == QLatin1String("...") || (r.isTotal() && c >= 2)) item->setFont(bold);
            model_->setItem(i, c, item);
        }
    }
    // One width for each of the six titles. The grid is laid over model_, so the model must be in
    // place by now.
    finishGrid(v, {65, 305, 85, 87, 91, 91}, 780);
    if (report_->severalLines()) core::ShowErrorByCode(20);
}

TVideo1a::~TVideo1a() = default;

void TVideo1a::recordPrint() { PrintReport(); }

core::PageDescription TVideo1a::PrintReport(const QString &pdfPath) {
    return printText(pdfPath, QStringLiteral("SkolosPagalPaslaugas"), [&](core::TextListPrinter &p) {
        // The page head is set before begin so that it is there for the first page.
        p.pageHead = [&](core::TextListPrinter &pr) {
            summaryPageHead(pr, 180, Label2->text(), 145, Label3->text());
            pr.frame(205, 3, {20, 85, 115, 145, 175});
            pr.skipLines(1);
            pr.text(5, QStringLiteral("Kodas"));
            pr.text(30, QStringLiteral("Pavadinimas"));
            pr.text(90, QStringLiteral("Prad.likutis"));
            pr.text(120, QStringLiteral("Debetas"));
            pr.text(150, QStringLiteral("Kreditas"));
            pr.text(180, QStringLiteral("Likutis"));
            pr.skipLines(2);
        };
        if (p.begin(10)) {
            for (const ServicesDebtRow &r : report_->rows()) {
                // A buyer heading moves down two lines, one after its texts and one at the end of
                // the loop, so room for two is asked for.
                p.ensureRoom(2);
                const QStringList cells = servicesCells(r);
                double shift = 0;
                bool bold = false;
                if (r.isTotal()) {
                    // A total has no code: its name starts at the left edge, cut to 45 characters,
                    // and its amounts stand 5 further right.
                    p.text(0, r.Pavadinimas.left(45));
                    bold = true;
                    shift = 5;
                } else {
                    const bool buyer = r.mark == QLatin1String("...");
                    p.text(0, cells[0], buyer, buyer ? 12 : 0);
                    p.text(20, cells[1], buyer, buyer ? 12 : 0);
                    if (buyer) p.skipLines(1);
                }
                // Rows marked ".." or "..." print no amounts. The others start at 85 and step by
                // 30: column 4 stands at 145, or at 150 on a total.
                if (r.mark != QLatin1String("..") && r.mark != QLatin1String("..."))
                    for (int c = 2; c < 6; ++c) p.text(85 + (c - 2) * 30 + shift, cells[c], bold);
                p.skipLines(1);
            }
            p.skipLines(2);
            p.text(0, core::companySettings().company.Imfin + QStringLiteral("  _________________________"));
            p.end();
        }
    });
}

QString TVideo1a::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Skolos pagal paslaugas"));
    excel::Sheet &s = book.activeSheet();
    s.setText(QStringLiteral("A1"), Label1->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    s.setText(QStringLiteral("A2"), Label2->text());
    s.setText(QStringLiteral("E1"), Label3->text());
    workbookTitles(s, 3);
    s.setBold(excel::Range(QStringLiteral("A1:F3")));
    int row = 4;
    for (const ServicesDebtRow &r : report_->rows()) {
        const QStringList cells = servicesCells(r);
        s.setText(row, 1, cells[0]);
        s.setText(row, 2, cells[1]);
        for (int c = 2; c < 6; ++c) {
            // The trimmed text decides the cell's type: "12.50" goes in as a number, a mark such
            // as "..." fails the conversion and stays text.
            const QString t = cells[c].trimmed();
            if (t.isEmpty()) continue;
            bool number = false;
            const double value = t.toDouble(&number);
            if (number) {
                s.setNumber(row, c + 1, value);
                s.setNumberFormat(excel::Range(row, c + 1), QStringLiteral("0.00"));
            } else {
                s.setText(row, c + 1, t);
            }
        }
        ++row;
    }
    // Column B is widened after the whole range is set, otherwise the 10 would overwrite its 40.
    s.setColumnWidth(excel::Range(QStringLiteral("A:F")), 10);
    s.setColumnWidth(2, 40);
    return core::FinishExcel(book, QStringLiteral("SUVP"));
}

void registerServicesDebtsWindow(core::FormRegistry &registry) {
    registerSummaryReport(registry, kServicesDebtsClass, [](const DebtSummaryParams &p) { return new TVideo1a(p); });
}

}  // namespace debts
