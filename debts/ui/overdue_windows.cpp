/*
 * Asks for the terms of an overdue debt report and shows the result as a grid, a text printout and
 * a workbook. The query window turns its fields into OverdueDebtParams, and only when the date is
 * good does it open a report window. That window owns one OverdueDebts, built once while the
 * window is constructed; the grid, the page and the workbook all read it afterwards without
 * calculating again. The filter labels are shared state too, since printout and workbook copy
 * their text. The number of intervals, 4 or 12, sets the column count, window size and page
 * layout.
 */
#include "debts/ui/overdue_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/work_progress.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace debts {

namespace {

constexpr int kOverdueClientPick = 10, kOverdueCityPick = 43, kOverdueManagerPick = 1, kOverdueAccountPick = 4;
const char kOverdueCaption[] = "Uždelstos klientų skolos";

// Hides rounding residue: 0.004 gives an empty cell while 0.01 gives "0.01". The test is on the
// absolute value, so negative amounts are still shown. The printout and the workbook rows use the
// same 0.009 limit and must change with it.
QString overdueAmountCell(double v) { return std::abs(v) > 0.009 ? QString::number(v, 'f', 2) : QString(); }

}  // namespace

// ---------------------------------------------------------------- query window

TfUzdelstuSkoluUzkl::TfUzdelstuSkoluUzkl(QMdiArea *area, bool buyers, QWidget *parent)
    : ReportQueryWindow(area, parent), buyers_(buyers) {
    setObjectName(QString::fromLatin1(kOverdueQueryClass));
    setWindowTitle(QString::fromUtf8(kOverdueCaption));
    setProperty("helpContext", 33074);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Skolos datai", 0);
    EditLaikotarpis->setText(core::systemDateText(core::today()));
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 1);
    grid->addWidget(new QLabel(QStringLiteral("Dienų intervalas"), this), 2, 0);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The lower bound of 1 means parameters() can pass the interval on without checking for zero
    // or a negative value.
    SpinEdit1->setRange(1, 350);
    SpinEdit1->setSingleStep(5);
    SpinEdit1->setValue(10);
    grid->addWidget(SpinEdit1, 2, 1);
    EditMiestas = labelledEdit(grid, "EditMiestas", "Miestas", 3);
    EditVadybininkas = labelledEdit(grid, "EditVadybininkas", "Vadybininkas", 4);
    EditBsask = labelledEdit(grid, "EditBsask", "Skolų sąskaita", 5);
    auto *box = new QGroupBox(QStringLiteral("Stulpelių sk."), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto *bl = new QHBoxLayout(box);
    Keturi = new QRadioButton(QStringLiteral("Keturi"), box);
    Keturi->setObjectName(QStringLiteral("RadioGroup1_0"));
    Dvylika = new QRadioButton(QStringLiteral("Dvylika"), box);
    Dvylika->setObjectName(QStringLiteral("RadioGroup1_1"));
    // Radio buttons with the same parent exclude each other, so one is chosen from the start and
    // parameters() need test only Dvylika.
    Keturi->setChecked(true);
    bl->addWidget(Keturi);
    bl->addWidget(Dvylika);
    v->addWidget(box);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    // Pairs an edit with the number of its pick list. The date edit has none; eventFilter()
    // handles it instead.
    keys.picks = {{EditKlientas, kOverdueClientPick},
                  {EditMiestas, kOverdueCityPick},
                  {EditVadybininkas, kOverdueManagerPick},
                  {EditBsask, kOverdueAccountPick}};
    keys.last = EditBsask;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfUzdelstuSkoluUzkl::~TfUzdelstuSkoluUzkl() = default;

// Both cases rely on the event reaching this filter before the edit handles it. Leaving the date
// falls through to the base class, so its own handling still runs, whereas Enter in the client
// edit ends here.
bool TfUzdelstuSkoluUzkl::eventFilter(QObject *o, QEvent *e) {
    // The debt date written out in full on leaving it.
    if (o == EditLaikotarpis && core::leavesField(e, o)) {
        // Text that cannot be expanded stays as typed, with no message at this point; parameters()
        // reports it when the report is asked for.
        if (auto full = core::ExpandTypedDate(EditLaikotarpis->text())) EditLaikotarpis->setText(*full);
    }
    // Enter in the client edit opens the report.
    if (o == EditKlientas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            // Marks the key as handled, so neither the base filter nor the edit acts on the same
            // Enter after the report was requested.
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Fills *p from the form and returns true, or reports a bad date and returns false. On false the
// structure is not filled in and must not be used. The date is expanded again here because Enter
// in another field, or a button, need not have passed through the date edit's leaving step.
bool TfUzdelstuSkoluUzkl::parameters(OverdueDebtParams *p) {
    const std::optional<QString> date = core::ExpandTypedDate(EditLaikotarpis->text());
    try {
        // The order matters: !date is tested first, so an empty optional is never dereferenced.
        // The QDate check then turns away text of the right shape that is no calendar day, such as
        // day 31 of April. Throwing inside the try sends both cases, and a failed conversion
        // below, to the one handler.
        if (!date || !QDate::fromString(*date, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::DateConversionError(EditLaikotarpis->text());
        p->date = core::DateTextToDate(*date);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return false;
    }
    // Done only after the date has passed, so a rejected entry remains in the field for the user
    // to correct.
    EditLaikotarpis->setText(*date);
    p->dataFolder = core::session().dataFolder;
    p->buyers = buyers_;
    p->interval = SpinEdit1->value();
    p->intervals = Dvylika->isChecked() ? 12 : 4;
    p->companyType = core::companySettings().companyType;
    // Trimming makes a filter of blanks equal to an empty one, which the report window relies on
    // when it tests isEmpty() to decide which labels to show.
    p->clientRange = EditKlientas->text().trimmed();
    p->cityRange = EditMiestas->text().trimmed();
    p->managerRange = EditVadybininkas->text().trimmed();
    p->accountRange = EditBsask->text().trimmed();
    return true;
}

void TfUzdelstuSkoluUzkl::recordOk() {
    OverdueDebtParams p;
    // The error has already been reported by parameters(), so the query simply stays open with its
    // fields as they were.
    if (!parameters(&p)) return;
    openReport(new TfUzdelstSkoluAtask(p));
}

// ---------------------------------------------------------------- report window

TfUzdelstSkoluAtask::TfUzdelstSkoluAtask(const OverdueDebtParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(std::make_unique<OverdueDebts>(params)) {
    // The build step is handed to startFrame(), and the code below reads columns, rows and totals,
    // so it must stay after this call. report_ exists by then because the initializer list creates
    // it.
    QVBoxLayout *v = startFrame(kOverdueReportClass, QString::fromUtf8(kOverdueCaption),
                                [this](core::WorkProgress &progress) { report_->build(&progress); });
    const OverdueDebtParams &p = report_->params();
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label4 = headLabel(v, "Label4");
    Label5 = headLabel(v, "Label5");
    Label1->setText(QStringLiteral("Skolos datai: ") + core::systemDateText(p.date));
    if (!p.clientRange.isEmpty()) Label2->setText(QStringLiteral("Klientas: ") + p.clientRange);
    if (!p.managerRange.isEmpty()) Label4->setText(QStringLiteral("Vadybininkas: ") + p.managerRange);
    // The account and the city share one label and the account wins: with both given, only the
    // account is named here and in the printout and workbook, which copy this text.
    if (!p.accountRange.isEmpty()) Label5->setText(QStringLiteral("Sąsk.: ") + p.accountRange);
    else if (!p.cityRange.isEmpty()) Label5->setText(QStringLiteral("Miestas: ") + p.cityRange);
    for (QLabel *l : {Label2, Label4, Label5}) l->setVisible(!l->text().isEmpty());

    const QStringList titles = report_->columnTitles();
    model_ = new QStandardItemModel(int(report_->rows().size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    int row = 0;
    for (const OverdueDebtRow &r : report_->rows()) {
        model_->setItem(row, 0, new QStandardItem(QString::number(r.client)));
        model_->setItem(row, 1, new QStandardItem(r.name));
        for (int c = 0; c < report_->amountColumns(); ++c) {
            // Columns 0 and 1 hold the client number and name, so amount c goes to column 2 + c,
            // matching the two leading entries in the titles. The model takes ownership of the
            // item.
            auto *item = new QStandardItem(overdueAmountCell(r.amount(c, p.intervals)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(row, 2 + c, item);
        }
        ++row;
    }
    grid_ = reportGrid(model_, 2, true);
    grid_->setObjectName(QStringLiteral("Grid"));
    v->addWidget(grid_, 1);
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 220);
    for (int c = 2; c < titles.size(); ++c) grid_->setColumnWidth(c, 80);
    auto *bottom = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Iš viso:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(report_->totalsLine(), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // Keeps Tab and clicks from moving the focus off the grid to the totals line.
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setFont(QFont(QStringLiteral("Monospace")));
    bottom->addWidget(Label3);
    bottom->addWidget(Edit1, 1);
    v->addLayout(bottom);
    resize(p.intervals == 12 ? 1400 : 900, 500);
    grid_->setFocus();
    // An empty report has no first cell to make current.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

TfUzdelstSkoluAtask::~TfUzdelstSkoluAtask() = default;

void TfUzdelstSkoluAtask::recordPrint() { Print(); }

namespace {

// The four-interval form in the page's five amount columns; the twelve
// interval form on a landscape page with every interval.
void printOverdueReport(core::TextListPrinter &pr, const OverdueDebts &d, const QStringList &labels, const QString &caption) {
    // K is also passed to amount(), which needs the interval count to find a column, so it must be
    // the count the report was built with.
    const int K = d.params().intervals;
    const bool wide = K == 12;
    const int columns = d.amountColumns();
    // Positions follow from the step: with five columns and a step of 25 the amounts start at 25,
    // 50, 75, 100 and 125. The twelve-interval page narrows the step to 17.5 and derives its width
    // from the column count.
    const double step = wide ? 17.5 : 25, width = wide ? 27 + columns * step : 200;
    const double size = wide ? 7 : 0;
    const int pad = wide ? 10 : 12;
    const QStringList titles = d.columnTitles();
    // Set before begin() so that it is in place for the first page. It captures locals by
    // reference, so it is valid only while this function runs and no page may be started through
    // it later.
    pr.pageHead = [&](core::TextListPrinter &p) {
        p.text(0, core::companyHeadingLine());
        p.text(width - 45, QStringLiteral("Lapas ") + QString::number(p.pageNumber()));
        p.skipLines(2);
        p.text(60, caption, false, 14);
        p.skipLines(2);
        p.text(65, labels.value(0), false, 10);
        for (int i = 1; i < labels.size(); ++i) {
            // Unused filters take no line, so the heading grows only with the filters given.
            if (labels.at(i).isEmpty()) continue;
            p.skipLines(1);
            p.text(0, labels.at(i));
        }
        p.skipLines(1);
        QList<double> rules;
        for (int c = 0; c < columns; ++c) rules << 25 + c * step;
        p.frame(width, 3, rules);
        p.skipLines(1);
        p.text(8, titles.at(0), false, size);
        // Titles sit 2 to the right of the column rule. Index 2 + c skips the client number and
        // name titles.
        for (int c = 0; c < columns; ++c) p.text(27 + c * step, titles.at(2 + c), false, size);
        p.skipLines(2);
    };
    if (!pr.begin(10)) return;
    for (const OverdueDebtRow &r : d.rows()) {
        // Room is asked for once per client, ahead of both lines, to keep the name and its amounts
        // on one page.
        pr.ensureRoom(5);
        pr.text(0, QString::number(r.client).rightJustified(11));
        pr.text(25, r.name);
        pr.skipLines(1);
        for (int c = 0; c < columns; ++c) {
            const double a = r.amount(c, K);
            if (std::abs(a) > 0.009) pr.text(25 + c * step, core::TextListPrinter::amount(a, pad), false, size);
        }
        pr.skipLines(1);
    }
    pr.skipLines(1);
    pr.text(0, QStringLiteral("Iš viso:"));
    // Totals have no 0.009 test, unlike the rows, so a zero total is printed too.
    for (int c = 0; c < columns; ++c)
        pr.text(25 + c * step, core::TextListPrinter::amount(d.totals().amount(c, K), pad), false, size);
    pr.end();
}

}  // namespace

core::PageDescription TfUzdelstSkoluAtask::Print(const QString &pdfPath) {
    return printText(
        pdfPath, QStringLiteral("UzdelstosSkolos"),
        [this](core::TextListPrinter &p) {
            // The date label must stay first: printOverdueReport() sets entry 0 apart as a heading
            // line and skips blanks only among the rest.
            printOverdueReport(p, *report_, {Label1->text(), Label2->text(), Label4->text(), Label5->text()},
                               windowTitle());
        },
        report_->params().intervals == 12);
}

QString TfUzdelstSkoluAtask::sbXLSClick() {
    const OverdueDebts &d = *report_;
    const int K = d.params().intervals;
    const int columns = d.amountColumns();
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(excel::Range(QStringLiteral("A:I")), 10);
    s.setColumnWidth(2, 35);
    s.setText(QStringLiteral("A1"), Label1->text());
    s.setText(QStringLiteral("E1"), Label4->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    // The client and the city or account filters, which the titles row would cover.
    s.setText(QStringLiteral("E2"), Label2->text());
    s.setText(QStringLiteral("H1"), Label5->text());
    const QStringList titles = d.columnTitles();
    // Sheet columns count from 1, so title 0 lands in A3 and the first amount title in C3, above
    // the amounts written at 3 + c.
    for (int c = 0; c < titles.size(); ++c) s.setText(3, c + 1, titles.at(c));
    const excel::Range head(QStringLiteral("A3:I3"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setBold(head);
    s.select(excel::Range(QStringLiteral("A1:I3")));
    int row = 4;
    for (const OverdueDebtRow &r : d.rows()) {
        s.setNumber(row, 1, r.client);
        s.setText(row, 2, r.name);
        for (int c = 0; c < columns; ++c) {
            const double a = r.amount(c, K);
            // Leaves the cell truly empty instead of writing a zero; other amounts are stored as
            // numbers, with the two decimals coming from the format alone.
            if (std::abs(a) <= 0.009) continue;
            s.setNumber(row, 3 + c, a);
            s.setNumberFormat(excel::Range(row, 3 + c), QStringLiteral("0.00"));
        }
        ++row;
    }
    // Leaves a blank line before the totals: two clients fill rows 4 and 5, and the totals go to
    // row 7.
    ++row;
    s.setText(row, 2, QStringLiteral("Iš viso:"));
    for (int c = 0; c < columns; ++c) {
        s.setNumber(row, 3 + c, d.totals().amount(c, K));
        s.setNumberFormat(excel::Range(row, 3 + c), QStringLiteral("0.00"));
    }
    return core::FinishExcel(book, QStringLiteral("UzdelstosSkolos"));
}

void registerOverdueWindows(core::FormRegistry &registry) {
    // The menu entry's kind gives the side: 1 sales, 2 purchases.
    registry.registerForm(QString::fromLatin1(kOverdueQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Any kind other than 2 opens the sales side, so a request without a
                              // specific kind also gets it.
                              auto *w = new TfUzdelstuSkoluUzkl(area, r.RequestedWindowKind != 2);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
