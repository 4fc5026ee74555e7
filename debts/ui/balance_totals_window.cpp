#include "debts/ui/balance_totals_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/pdf_output.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/pdf_target.h"
#include "core/ui/text_list_printer.h"
#include "core/work_progress.h"
#include "debts/open_requests.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace debts {

namespace {

QString totalsCell(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

}  // namespace

TfKlientoSkola2::TfKlientoSkola2(const DebtSummaryParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(std::make_unique<ClientBalanceTotals>(params)) {
    setObjectName(QString::fromLatin1(kBalanceTotalsClass));
    setWindowTitle(report_->caption());
    setProperty("helpContext", params.buyers && !params.bothSides ? 33050 : 23030);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    buildWithProgress([this](core::WorkProgress &progress) { report_->FillReport(&progress); });
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    sbXLS = excelButton("sbXLS");
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    buttons->addWidget(sbXLS);
    buttons->addStretch();
    v->addLayout(buttons);
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label1->setText(core::companyHeadingLine());
    Label2->setText(report_->periodLabel());
    Label3->setText(report_->selectionLabel());

    const QStringList titles{QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"), QStringLiteral("Prad.likutis"),
                             QStringLiteral("Debetas"),  QStringLiteral("Kreditas"),    QStringLiteral("Likutis"),
                             QStringLiteral("Valiuta")};
    const std::vector<BalanceTotalsRow> &rows = report_->rows();
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(rows.size()); ++i) {
        const BalanceTotalsRow &r = rows[size_t(i)];
        model_->setItem(i, 0, new QStandardItem(r.Klientas ? QString::number(*r.Klientas) : QString()));
        model_->setItem(i, 1, new QStandardItem(r.Pavadinimas));
        int c = 2;
        for (const std::optional<double> &a : {r.PradDebetas, r.Debetas, r.Kreditas, r.PabDebetas}) {
            auto *item = new QStandardItem(totalsCell(a));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, c++, item);
        }
        model_->setItem(i, 6, new QStandardItem(r.Valiuta));
    }
    grid_ = reportGrid(model_, 2, true);
    grid_->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(grid_, {69, 308, 82, 86, 82, 82, 60});
    v->addWidget(grid_, 1);
    resize(860, 500);
    grid_->setFocus();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

TfKlientoSkola2::~TfKlientoSkola2() = default;

void TfKlientoSkola2::recordPrint() { PrintReport(); }

core::PageDescription TfKlientoSkola2::PrintReport(const QString &pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString folder = core::session().workFolder;
        if (folder.isEmpty()) folder = QDir::tempPath();
        pdf = QDir(folder).filePath(QStringLiteral("KlientaiPagalAtask") + core::TimeTag() + QStringLiteral(".pdf"));
    }
    core::PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return core::PageDescription();
    core::PageDescription description;
    const bool currency = report_->params().documentCurrency;
    {
        core::TextListPrinter p(printer);
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(170, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(1);
            pr.text(55, windowTitle(), true, 12);
            pr.skipLines(2);
            pr.text(0, Label2->text());
            pr.skipLines(1);
            pr.text(0, core::systemDateText(core::today()));
            pr.text(130, Label3->text());
            pr.skipLines(1);
            pr.frame(205, 3, {80, 110, 140, 170});
            pr.text(125, QStringLiteral("A p y v a r t a"));
            pr.skipLines(1);
            pr.text(30, QStringLiteral("Pavadinimas"));
            pr.text(82, QStringLiteral("Pradinis likutis"));
            pr.text(118, QStringLiteral("Debetas"));
            pr.text(148, QStringLiteral("Kreditas"));
            pr.text(172, QStringLiteral("Galutinis likutis"));
            pr.skipLines(2);
        };
        if (p.begin(5)) {
            for (const BalanceTotalsRow &r : report_->rows()) {
                p.ensureRoom(3);
                if (r.Klientas) p.text(0, QString::number(*r.Klientas));
                p.text(20, r.Pavadinimas);
                const auto amount = [&](double x, const std::optional<double> &a, int width, bool always) {
                    if (a && (always || std::abs(*a) > 0.001)) p.text(x, core::TextListPrinter::amount(*a, width));
                };
                amount(80, r.PradDebetas, 13, false);
                amount(110, r.Debetas, 13, false);
                amount(140, r.Kreditas, 13, false);
                amount(170, r.PabDebetas, 12, true);
                if (currency) p.text(195, r.Valiuta);
                p.skipLines(1);
            }
            p.skipLines(3);
            p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
            p.end();
        }
        description = p.description();
    }
    if (!pdf.isEmpty() && !file.finish()) return description;
    if (!pdf.isEmpty() && pdfPath.isEmpty()) core::AnnounceWrittenPdf(pdf);
    return description;
}

QString TfKlientoSkola2::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Suvestinė"));
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(excel::Range(QStringLiteral("A:F")), 10);
    s.setColumnWidth(2, 45);
    s.setText(QStringLiteral("A1"), Label1->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    s.setText(QStringLiteral("A3"), Label2->text());
    s.setText(QStringLiteral("C1"), Label3->text());
    for (int c = 0; c < model_->columnCount(); ++c)
        s.setText(4, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    const excel::Range head(QStringLiteral("A4:F4"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setBold(head);
    s.select(excel::Range(QStringLiteral("A1:F4")));
    int row = 6;
    for (const BalanceTotalsRow &r : report_->rows()) {
        if (r.Klientas) s.setText(row, 1, QString::number(*r.Klientas));
        s.setText(row, 2, r.Pavadinimas);
        int c = 3;
        for (const std::optional<double> &a : {r.PradDebetas, r.Debetas, r.Kreditas, r.PabDebetas}) {
            if (a) {
                s.setNumber(row, c, *a);
                s.setNumberFormat(excel::Range(row, c), QStringLiteral("0.00"));
            }
            ++c;
        }
        if (!r.Valiuta.isEmpty()) s.setText(row, 7, r.Valiuta);
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("KlientoSkola2"));
}

void registerBalanceTotalsWindow(core::FormRegistry &registry) {
    // Opened by the client periodic summary dialog with its parameters.
    registry.registerForm(QString::fromLatin1(kBalanceTotalsClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              DebtSummaryParams p = r.payloadOr<SummaryReportRequest>().params;
                              if (p.dataFolder.isEmpty()) p.dataFolder = core::session().dataFolder;
                              if (p.workFolder.isEmpty()) p.workFolder = core::session().workFolder;
                              if (p.periodTo.isEmpty()) p.periodFrom = p.periodTo = core::systemDateText(core::today());
                              auto *w = new TfKlientoSkola2(p);
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
