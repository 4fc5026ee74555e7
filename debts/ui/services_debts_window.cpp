#include "debts/ui/services_debts_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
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
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// The row's six cells as the grid shows them: amounts padded to 13 on a
// step-1 row, to 11 on a step-2 row; the mark in the last column of a heading.
QStringList servicesCells(const ServicesDebtRow &r) {
    const int width = r.step == 2 ? 11 : 13;
    const auto a = [width](const std::optional<double> &v) {
        return v ? QString::number(*v, 'f', 2).rightJustified(width) : QString();
    };
    return {r.Kodas, r.Pavadinimas, a(r.PradLikutis), a(r.Debetas), a(r.Kreditas),
            r.mark.isEmpty() ? a(r.Likutis) : r.mark};
}

}  // namespace

TVideo1a::TVideo1a(const DebtSummaryParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), report_(std::make_unique<DebtsByServices>(params)) {
    setObjectName(QString::fromLatin1(kServicesDebtsClass));
    setWindowTitle(DebtsByServices::caption());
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
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The buyer headings whole, the totals' amounts in bold.
            if (r.mark == QLatin1String("...") || (r.isTotal() && c >= 2)) item->setFont(bold);
            model_->setItem(i, c, item);
        }
    }
    grid_ = reportGrid(model_, 2, true);
    grid_->setObjectName(QStringLiteral("Grid"));
    setColumnWidths(grid_, {65, 305, 85, 87, 91, 91});
    v->addWidget(grid_, 1);
    resize(780, 500);
    grid_->setFocus();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    if (report_->severalLines()) core::ShowErrorByCode(20);
}

TVideo1a::~TVideo1a() = default;

void TVideo1a::recordPrint() { PrintReport(); }

core::PageDescription TVideo1a::PrintReport(const QString &pdfPath) {
    QPrinter printer(QPrinter::HighResolution);
    QString pdf = pdfPath;
    if (pdf.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        QString folder = core::session().workFolder;
        if (folder.isEmpty()) folder = QDir::tempPath();
        pdf = QDir(folder).filePath(QStringLiteral("SkolosPagalPaslaugas") + core::TimeTag() + QStringLiteral(".pdf"));
    }
    core::PdfTarget file;
    if (!pdf.isEmpty() && !file.start(printer, pdf)) return core::PageDescription();
    core::PageDescription description;
    {
        core::TextListPrinter p(printer);
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(180, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(1);
            pr.text(55, windowTitle(), true, 12);
            pr.skipLines(2);
            pr.text(0, Label2->text());
            pr.skipLines(1);
            pr.text(0, core::systemDateText(core::today()));
            pr.text(145, Label3->text());
            pr.skipLines(1);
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
                p.ensureRoom(2);
                const QStringList cells = servicesCells(r);
                double shift = 0;
                bool bold = false;
                if (r.isTotal()) {
                    p.text(0, r.Pavadinimas.left(45));
                    bold = true;
                    shift = 5;
                } else {
                    const bool buyer = r.mark == QLatin1String("...");
                    p.text(0, cells[0], buyer, buyer ? 12 : 0);
                    p.text(20, cells[1], buyer, buyer ? 12 : 0);
                    if (buyer) p.skipLines(1);
                }
                if (r.mark != QLatin1String("..") && r.mark != QLatin1String("..."))
                    for (int c = 2; c < 6; ++c) p.text(85 + (c - 2) * 30 + shift, cells[c], bold);
                p.skipLines(1);
            }
            p.skipLines(2);
            p.text(0, core::companySettings().company.Imfin + QStringLiteral("  _________________________"));
            p.end();
        }
        description = p.description();
    }
    if (!pdf.isEmpty() && !file.finish()) return description;
    if (!pdf.isEmpty() && pdfPath.isEmpty()) core::AnnounceWrittenPdf(pdf);
    return description;
}

QString TVideo1a::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Skolos pagal paslaugas"));
    excel::Sheet &s = book.activeSheet();
    s.setText(QStringLiteral("A1"), Label1->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    s.setText(QStringLiteral("A2"), Label2->text());
    s.setText(QStringLiteral("E1"), Label3->text());
    for (int c = 0; c < model_->columnCount(); ++c)
        s.setText(3, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    const excel::Range head(QStringLiteral("A3:F3"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setBold(excel::Range(QStringLiteral("A1:F3")));
    int row = 4;
    for (const ServicesDebtRow &r : report_->rows()) {
        const QStringList cells = servicesCells(r);
        s.setText(row, 1, cells[0]);
        s.setText(row, 2, cells[1]);
        for (int c = 2; c < 6; ++c) {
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
    s.setColumnWidth(excel::Range(QStringLiteral("A:F")), 10);
    s.setColumnWidth(2, 40);
    return core::FinishExcel(book, QStringLiteral("SUVP"));
}

void registerServicesDebtsWindow(core::FormRegistry &registry) {
    // Opened by the client periodic summary dialog with its parameters.
    registry.registerForm(QString::fromLatin1(kServicesDebtsClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              DebtSummaryParams p = r.payloadOr<SummaryReportRequest>().params;
                              if (p.dataFolder.isEmpty()) p.dataFolder = core::session().dataFolder;
                              if (p.workFolder.isEmpty()) p.workFolder = core::session().workFolder;
                              if (p.periodTo.isEmpty()) p.periodFrom = p.periodTo = core::systemDateText(core::today());
                              auto *w = new TVideo1a(p);
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
