/*
 * Shows a statutory form, the balance or the profit and loss one, in a grid whose figures can be
 * corrected, and sends it to the printer or to Excel. The constructor lays out the window, builds
 * the form into result_ and only then sets the titles, labels and rows that depend on it. The grid
 * holds no copy of the figures: it reads result_ through callbacks and writes corrections back
 * there. Printing and the Excel sheet use the same result_, so they carry the corrections too.
 */
#include "ledger/ui/reports/statutory_form_window.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/prompter.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/reports/report_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

TA4KForm::TA4KForm(const LedgerReportParams &params, QWidget *parent) : ReportResultWindow(true, parent) {
    setObjectName(QStringLiteral("A4KForm"));
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(Label1);
    v->addWidget(Label2);
    sbXLS = excelButton("sbXLS");
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    ButtonApibrezimas = new QPushButton(QStringLiteral("Apibrėžimas"), this);
    ButtonApibrezimas->setObjectName(QStringLiteral("ButtonApibrezimas"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {sbXLS, ButtonApibrezimas}) {
        // Clicking a button leaves the keyboard focus where it was, for instance in the grid.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    v->addLayout(buttons);
    model_ = new ReportTableModel({}, this);
    model_->setRightAligned({2, 3});
    Grid = reportGrid(model_, 2, true);
    // Typing over a cell starts editing at once. Which cells accept it is settled by setEditable()
    // below.
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // Single cells are selected instead of rows, because a correction concerns one figure.
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(ButtonApibrezimas, &QPushButton::clicked, this, [this] { ButtonApibrezimasClick(); });
    // The definition list opens in the work area, beside the report.
    openDefinition = [this](const core::OpenRequest &r) {
        // The parents are searched at the click, not in the constructor: the registered maker
        // creates the window without a parent, and it gets into the work area only later. If there
        // is no such area, null is passed on.
        QMdiArea *area = nullptr;
        for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
        core::FormRegistry::instance().open(r, area);
    };

    // Everything below reads result_, so the build has to come before the titles and the rows.
    buildWithProgress([&](WorkProgress &progress) { result_ = BuildStatutoryForm(params, &progress); });
    // Chooses the help page and the heading of the second column; any other kind is treated as the
    // balance.
    const bool profit = result_.kind == DefinitionKind::ProfitLossForm;
    setWindowTitle(result_.caption);
    setProperty("helpContext", profit ? 13050 : 13040);
    Label1->setText(result_.label1);
    Label2->setText(result_.label2);
    model_->setTitles({QStringLiteral("Eil.Nr."), profit ? QStringLiteral("    Straipsniai") : QStringLiteral("    Turtas / Nuosavybė"),
                       QStringLiteral("  Atask.laikot."), QStringLiteral("  Ankst.laikot.")});
    // The row count is fixed here, while the cell texts are fetched from result_ whenever the grid
    // asks. Code that adds or removes lines has to reset the model again.
    model_->reset(int(result_.lines.size()), [this](int r, int c) {
        const FormLine &l = result_.lines[size_t(r)];
        return c == 0 ? l.eilNr : c == 1 ? l.turtas : c == 2 ? formFigure(l.suma1) : formFigure(l.suma2);
    });
    // The figures may be corrected before printing; a text that is no number is refused.
    model_->setEditable([](int, int c) { return c >= 2; },
                        [this](int r, int c, const QString &text) {
                            // Blank text is accepted and leaves the figure empty, which is not the
                            // same as a zero in result_. "12.5" is stored as a number, while "12x"
                            // fails the conversion and leaves the old figure in place.
                            std::optional<double> v;
                            if (!text.trimmed().isEmpty()) {
                                bool ok = false;
                                v = text.trimmed().toDouble(&ok);
                                if (!ok) return false;
                            }
                            (c == 2 ? result_.lines[size_t(r)].suma1 : result_.lines[size_t(r)].suma2) = v;
                            return true;
                        });
    setColumnWidths(Grid, {60, 380, 100, 100});
    resize(700, 520);
    // At most one message appears, and the order decides which: a bad date hides an empty
    // definition, and that hides a bad number. The window is already filled by then.
    if (!result_.badDate.isEmpty())
        core::ShowErrorByCode(18, result_.badDate);
    else if (result_.emptyDefinition)
        core::prompter().message(core::MessageKind::Information, core::catalogueCaption(),
                                 emptyDefinitionText(result_.kind));
    else if (!result_.badNumber.isEmpty())
        core::ShowTranslatedException(core::ConvertError(result_.badNumber.toStdString()));
}

void TA4KForm::recordPrint() {
    // The empty path forces no PDF file, so the choice between printer and PDF is left to
    // printOrPdf().
    printOrPdf(statutoryWorkbookName(result_.kind), QString(),
               [&](core::TextListPrinter &p) { printStatutoryForm(p, result_); });
}

QString TA4KForm::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    fillStatutoryFormSheet(book.activeSheet(), result_);
    return core::FinishExcel(book, statutoryWorkbookName(result_.kind));
}

void TA4KForm::ButtonApibrezimasClick() {
    core::OpenRequest r(QStringLiteral("TListForm2"));
    // Opens the list of definitions for the kind of form on show, so a balance leads to the
    // balance definitions.
    r.DefinitionListCode = definitionListCode(result_.kind);
    if (openDefinition) openDefinition(r);
}

int printStatutoryForm(core::TextListPrinter &printer, const StatutoryFormResult &r) {
    // Returns the number of form lines printed, or 0 when the printer does not begin. A line with
    // a non-zero eilsk opens a new table on its own page, and the lines after it with eilsk 0
    // continue that table.
    const core::CompanySettings &cs = core::companySettings();
    // The headings differ between the first and the later tables and are drawn in the loop, so no
    // automatic page head may remain set.
    printer.pageHead = nullptr;
    if (!printer.begin(10)) return 0;
    const auto figure = [](const std::optional<double> &v) {
        // An empty figure and a zero both print as blank. Others lose their decimals: 1234.6 goes
        // out as "1235", padded on the left.
        return v && *v != 0 ? core::PadNumberLeft(QString::number(*v, 'f', 0), 12) : QString();
    };
    bool first = true;
    int offset = 1;
    double size = 0;  // the print font's size until the heading is done
    int count = 0;
    for (const FormLine &l : r.lines) {
        if (l.eilsk != 0) {
            // The first table uses the page that begin() opened; only later ones need a new page.
            if (!first) printer.newPage();
            if (first) {
                printer.text(0, QStringLiteral("Įmonės pavadinimas: ") + r.label1);
                printer.skipLines(1);
                printer.text(0, QStringLiteral("Įmonės kodas, adresas: ") + cs.company.Imkod + QStringLiteral("  ") +
                                    cs.company.ImAdr);
                printer.skipLines(1);
                printer.text(145, QStringLiteral("(Tvirtinimo žyma)"));
                printer.skipLines(1);
            }
            // Centres the table on the page, counting ten lines besides its rows: with 60 lines
            // per page and eilsk 30, (60 - 40) / 2 = 10 lines are skipped. A table too tall for
            // this keeps the offset of the one before, or 1 at the start.
            if (l.eilsk + 10 < printer.linesPerPage()) offset = (printer.linesPerPage() - (l.eilsk + 10)) / 2;
            printer.skipLines(offset);
            if (first) {
                printer.text(50, r.label2 + QStringLiteral("  ") + r.caption);
                printer.skipLines(2);
                printer.text(50, QStringLiteral("______________________ Nr.________"));
                printer.skipLines(2);
                printer.text(0, QStringLiteral("Ataskaitinis laikotarpis: ") + r.dateFrom + QStringLiteral(" - ") + r.dateTo);
                printer.text(142, u'(' + cs.currencySign + u')');
                printer.skipLines(1);
                // Set before the column heads below, so the heads and rows of every table from the
                // first on are printed in this size.
                size = 8;
            }
            // The four positions lie just left of the row texts at 18, 117, 142 and 169. Moving a
            // column means changing the frame, the heads and the rows together.
            printer.frame(195, l.eilsk, {17, 115, 140, 168});
            printer.skipLines(1);
            const QString title = l.lp == QLatin1String("1")   ? QStringLiteral("Turtas")
                                  : l.lp == QLatin1String("2") ? QStringLiteral("Savininkų nuosavybė ir įsipareigojimai")
                                                               : QStringLiteral("Straipsniai");
            const std::pair<double, QString> heads[] = {{1, QStringLiteral("Eil.Nr.")}, {25, title},
                                                        {117, QStringLiteral("Kodai")},
                                                        {142, QStringLiteral("Atask.laikotarpis")},
                                                        {169, QStringLiteral("Ankst.laikotarpis")}};
            for (const auto &[x, t] : heads) printer.text(x, t, false, size);
            printer.skipLines(1);
            printer.frame(195, 0, {});
            // Cleared only after the whole heading, because the blocks above test it more than
            // once.
            first = false;
        } else {
            printer.skipLines(1);
            printer.frame(195, 0, {});
        }
        printer.skipLines(1);
        printer.text(1, l.eilNr, false, size);
        printer.text(18, l.turtas, false, size);
        printer.text(117, l.kodai, false, size);
        printer.text(142, figure(l.suma1), false, size);
        printer.text(169, figure(l.suma2), false, size);
        ++count;
    }
    // Follows the last line even when the form has none; such a form still prints the two names
    // and returns 0.
    printer.skipLines(3);
    printer.text(50, cs.company.Imvad);
    printer.skipLines(2);
    printer.text(50, cs.company.Imfin);
    printer.end();
    return count;
}

void registerStatutoryFormWindow(core::FormRegistry &registry) {
    // The maker passes no parent; registerParameterReport() shows the window in the work area once
    // it is built.
    registerParameterReport(registry, QStringLiteral("TA4KForm"),
                            [](const LedgerReportParams &p) { return new TA4KForm(p); });
}

}  // namespace ledger
