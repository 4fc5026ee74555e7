/*
 * Shows one computed user report and sends it to Excel or to the printed forms. The registered
 * factory opens the window, then calls compute, which replaces report_ and redraws the grid. The
 * exports and the printing read report_ and not the grid, so scaling to thousands changes what
 * they get as well. Both template exports share templatePath_, which takes over the text of Edit1
 * when they run, and both end in opened().
 */
#include "tax/ui/user_report_window.h"
#include "tax/ui/computing_window_parts.h"

#include "core/clock.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"
#include "tax/open_requests.h"
#include "tax/userreports/user_report_container.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

// The window is built empty; report_ gets its parameters here because compute() reads them back
// from it. Edit1 starts with the same path as templatePath_, so an untouched edit changes nothing
// at the first export. WA_DeleteOnClose lets the window free itself.
TfAtVart::TfAtVart(const PeriodParameters &params, QWidget *parent)
    : QWidget(parent), templatePath_(params.excelTemplatePath) {
    setObjectName(QStringLiteral("TfAtVart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(params.title);
    setProperty("helpContext", 13100);
    report_.params = params;
    report_.caption = params.title;
    auto *layout = new QVBoxLayout(this);
    AddCaptionLabels(this, layout, labels_, 5);
    auto *buttons = new QHBoxLayout;
    sbXLS = AddExportButton(this, buttons, QStringLiteral("EXCEL"), "sbXLS", QStringLiteral("Ataskaitą į EXCEL"));
    SpeedButton1 = AddExportButton(this, buttons, QStringLiteral("Šablonas"), "SpeedButton1",
                                   QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    BitBtn1 = AddExportButton(this, buttons, QStringLiteral("Exl"), "BitBtn1");
    CheckBox1 = AddThousandsBox(this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(params.excelTemplatePath, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Excel ataskaitos adresas"), Edit1);
    Edit9 = new QSpinBox(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    // One value for each of the five amount columns.
    Edit9->setRange(1, 5);
    Edit9->setValue(1);
    form->addRow(QStringLiteral("Į EXCEL-io šabloną nuo sąskaitos"), Edit9);
    layout->addLayout(form);
    CheckBox2 = new QCheckBox(QStringLiteral(" Keliant į Excel-io šabloną, į tuščias grafas įrašyti nulius"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    layout->addWidget(CheckBox2);
    grid_ = AddReportGrid(this, layout, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ExportToTemplate(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Scaling works on report_ itself, so a second run would divide the amounts again. The box is
    // therefore disabled once ScaleToThousands reports success, which also means it cannot be
    // unticked. When nothing was scaled the box stays usable and the grid is left alone.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!on || !userreports::ScaleToThousands(report_)) return;
        CheckBox1->setEnabled(false);
        show();
    });
    resize(900, 560);
}

// The old report's parameters go into the run whose result then replaces the whole report. The
// texts stand in the order of labels_, so label(1) is the company heading and label(5) the object.
void TfAtVart::compute(core::WorkProgress *progress) {
    report_ = userreports::RunUserReport(core::session().dataFolder, core::session().pdbPath, report_.params, progress);
    const userreports::UserReportLabels &l = report_.labels;
    const QString texts[] = {l.companyHeading, l.periodLabel, l.departmentLabel, l.projectLabel, l.objectLabel};
    for (int i = 0; i < 5; ++i) labels_[i]->setText(texts[i]);
    show();
}

// Redraws the grid from report_. It hides QWidget::show(), so calling it on a TfAtVart does not
// make the window visible; the factory leaves that to core::showWindow.
void TfAtVart::show() {
    QStringList titles{core::FieldCaption("EiNr"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    for (const QString &t : report_.titles) titles << t;
    // clear() drops the headings together with the cells, so the headings are set again on every
    // redraw.
    grid_->clear();
    grid_->setColumnCount(int(titles.size()));
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setRowCount(int(report_.rows.size()));
    for (int i = 0; i < int(report_.rows.size()); ++i) {
        const userreports::UserReportRow &row = report_.rows.at(i);
        // A row is bold only when its SpPoz is exactly "R".
        const bool bold = row.SpPoz == u"R";
        QStringList cells{row.EiNr, row.Kodas, row.Pavadinimas};
        for (const QString &a : row.Suma) cells << a;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // Bold amounts are written from the left, the others right-aligned.
            if (c >= 3) item->setTextAlignment((bold ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
    const int digit = grid_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in digits: three fixed columns, then five amounts. With a digit 7 pixels wide the
    // second column gets 13 * 7 + 12 = 103 pixels, or more if its heading needs it.
    const int widths[] = {3, 13, 40, 12, 12, 12, 12, 12};
    // No narrower than its heading.
    for (int c = 0; c < 8; ++c)
        grid_->setColumnWidth(c, qMax(widths[c] * digit + 12, grid_->horizontalHeader()->sectionSizeHint(c)));
    if (!report_.rows.isEmpty()) grid_->setCurrentCell(0, 0);
}

QString TfAtVart::sbXLSClick() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Vartotojo ataskaitos"));
    userreports::FillUserReportSheet(wb.activeSheet(), report_);
    return core::FinishExcel(wb, QStringLiteral("VARATASK"));
}

// Common end of both template exports. A failure with a message shows it, one without a message
// stays silent, and both return an empty string. On success the written copy is opened, not the
// template.
QString TfAtVart::opened(const userreports::UserTemplateExport &e) {
    if (!e.ok) {
        if (!e.message.isEmpty()) core::ShowErrorByCode(0, e.message);
        return QString();
    }
    process::launcher().openFile(e.copy);
    return e.copy;
}

QString TfAtVart::ExportToTemplate() {
    // The path the window holds is checked before Edit1 replaces it.
    if (!templatePath_.contains(u'!')) {
        core::ShowErrorByCode(0, QStringLiteral("Neteisingai nurodėte Excel šablono parametrus."));
        return QString();
    }
    // A blank edit keeps the path used so far. The new path stays in templatePath_ even if the
    // export below fails, so it is the one checked next time.
    if (!Edit1->text().trimmed().isEmpty()) templatePath_ = Edit1->text().trimmed();
    return opened(userreports::ExportUserReportToTemplate(report_, templatePath_, report_.params.excelTemplateCorner,
                                                          Edit9->value(), CheckBox2->isChecked(),
                                                          core::session().workFolder, core::today()));
}

// Takes Edit1's path in the same way, but neither looks for "!" nor passes on Edit9 and CheckBox2,
// which therefore have no effect on the block.
QString TfAtVart::BitBtn1Click() {
    if (!Edit1->text().trimmed().isEmpty()) templatePath_ = Edit1->text().trimmed();
    return opened(userreports::ExportUserReportBlock(report_, templatePath_, report_.params.excelTemplateCorner,
                                                     core::session().workFolder, core::today()));
}

// The address of report_ is passed, so the printed forms work on the rows as they are now, in
// thousands if the box was ticked.
void TfAtVart::recordPrint() { printforms::ShowPrintFormList(userreports::kUserReportDocumentType, 1, &report_); }

std::array<bool, core::RecordActionCount> TfAtVart::offeredActions() const {
    // The braces set every action to false; only printing is then switched on.
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfAtVart::toolbarState() const { return {0, 0, 0, 0, 1, 0, 0, 0}; }

void registerUserReportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAtVart"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfAtVart(r.payloadOr<ComputationRequest>().params);
                              // The window is shown before the computation, so it is already in
                              // place, still without rows, while the progress is reported.
                              core::showWindow(w, area, {}, true);
                              core::ProgressWindowProgress progress;
                              w->compute(&progress);
                              return w;
                          });
}

}  // namespace tax
