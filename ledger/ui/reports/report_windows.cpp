/*
 * Holds what the ledger's query and result windows have in common: the period and range edits,
 * their head labels, bold rows, pieces of the printouts and the registration of report windows. On
 * the query side rangeEdits() creates the edits and keeps them in ranges_, from which readRanges()
 * later fills the parameters. On the result side rangeLabels() keeps the labels in rangeHead_ for
 * showRangeLabels(). Both arrays start out null, so the creating call has to come before the one
 * that uses them.
 */
#include "ledger/ui/reports/report_windows.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ledger/open_requests.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "ledger/ui/list_printout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

// Pick-list kinds of the code edits.
constexpr int kAccountPick = 4, kDepartmentPick = 16, kProjectPick = 22, kObjectPick = 23;

}  // namespace

// ---------------------------------------------------------------- query window

void ReportQueryWindow::periodAndAccount(const char *accountCaption, QLineEdit **period, QLineEdit **account,
                                         QCheckBox **remember) {
    // The grid becomes the layout of the window itself, so a window that calls this must not have
    // set another layout.
    auto *grid = new QGridLayout(this);
    *period = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", 0);
    *account = labelledEdit(grid, "Edit2", accountCaption, 1);
    *remember = rememberBox();
    grid->addWidget(*remember, 2, 0, 1, 2);
    keys.period = *period;
    keys.normalizeBlankPeriod = false;
    keys.picks = {{*account, kAccountPick}};
    keys.last = *account;
    keys.escapeGoesBack = true;
    // Comes last, when the edits and the box whose values are remembered already exist.
    rememberParameters(*remember);
}

void ReportQueryWindow::watchRanges(QLineEdit *period, QLineEdit *account, QLineEdit *department,
                                    QLineEdit *project, QLineEdit *object) {
    keys.period = period;
    // Replaces the whole pick list, so picks a window adds for its own edits must be added after
    // this call. It does not fill ranges_; only rangeEdits() does.
    keys.picks = {{account, kAccountPick}, {department, kDepartmentPick}, {project, kProjectPick}, {object, kObjectPick}};
}

namespace {

// The names, the captions and ranges_ share one order: period, account, department, project,
// object. watchRanges() and readRanges() rely on the same positions, so a change of order must be
// made in all of them.
const char *const kRangeEditNames[] = {"EditLaikotarpis", "EditSask", "EditPadalinys", "EditProjektas",
                                       "EditObjektas"};
const char *const kRangeCaptions[] = {"Ataskaitinis laikotarpis", "Sąskaita", "Padalinys", "Projektas", "Objektas"};

}  // namespace

ReportQueryWindow::RangeEdits ReportQueryWindow::rangeEdits(QFormLayout *form) {
    // Points into the member array, so filling it here is also what keeps the edits for
    // readRanges().
    QLineEdit **e = ranges_;
    for (int i = 0; i < 5; ++i)
        e[i] = queryEdit(kRangeEditNames[i]);
    for (int i = 0; i < 5; ++i)
        form->addRow(QString::fromUtf8(kRangeCaptions[i]), e[i]);
    watchRanges(e[0], e[1], e[2], e[3], e[4]);
    return {e[0], e[1], e[2], e[3], e[4]};
}

ReportQueryWindow::RangeEdits ReportQueryWindow::rangeEdits(QGridLayout *grid) {
    QLineEdit **e = ranges_;
    // Uses grid rows 0 to 4; a window's own controls can start at row 5.
    for (int i = 0; i < 5; ++i)
        e[i] = labelledEdit(grid, kRangeEditNames[i], kRangeCaptions[i], i);
    watchRanges(e[0], e[1], e[2], e[3], e[4]);
    return {e[0], e[1], e[2], e[3], e[4]};
}

void ReportQueryWindow::readRanges(RangeParams *p) {
    // Must come before the text is read below, so that periodText is the normalised period and
    // agrees with the two dates.
    normalizePeriod(ranges_[0], &p->dateFrom, &p->dateTo);
    p->dataFolder = core::session().dataFolder;
    p->periodText = ranges_[0]->text();
    p->account = ranges_[1]->text();
    p->department = ranges_[2]->text();
    p->project = ranges_[3]->text();
    p->object = ranges_[4]->text();
}

// ---------------------------------------------------------------- result window

ReportResultWindow::RangeHead ReportResultWindow::rangeLabels(QVBoxLayout *layout) {
    // Department stands before account here, unlike in the query edits. showRangeLabels() fills
    // the labels by position and has to keep this order.
    const char *const names[] = {"LabelLaikotarpis", "LabelPadalinys", "LabelSask", "LabelProjektas", "LabelObjektas"};
    for (int i = 0; i < 5; ++i)
        rangeHead_[i] = headLabel(layout, names[i]);
    return {rangeHead_[0], rangeHead_[1], rangeHead_[2], rangeHead_[3], rangeHead_[4]};
}

void ReportResultWindow::showRangeLabels(const RangeLabels &texts, bool hideBlankPeriod) {
    const QString *t[] = {&texts.period, &texts.department, &texts.account, &texts.project, &texts.object};
    for (int i = 0; i < 5; ++i) {
        rangeHead_[i]->setText(*t[i]);
        // Index 0 is the period. With hideBlankPeriod false its visibility is left alone, so a
        // blank period keeps its line in the head, while a blank project, for example, disappears.
        if (i > 0 || hideBlankPeriod)
            rangeHead_[i]->setVisible(!t[i]->isEmpty());
    }
}

namespace {

class BoldRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model, font included, so bold is set after it. A
    // model that returns nothing for the role gives false, and its rows stay plain.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ReportTableModel::kBoldRole).toBool()) option->font.setBold(true);
    }
};

}  // namespace

// A view does not take ownership of its delegate, so the grid is made its parent and deletes it.
void ReportResultWindow::boldRows(QTableView *grid) { grid->setItemDelegate(new BoldRowsDelegate(grid)); }

// ---------------------------------------------------------------- printing

void printAccountPageHead(core::TextListPrinter &p, const QString &caption, const QString &accountLabel) {
    p.text(0, core::companyHeadingLine());
    p.skipLines(2);
    // The first page leaves a blank for the sheet number at 155; later pages repeat the caption
    // with " - tęsinys" after it and have no such blank.
    if (p.pageNumber() == 1) {
        p.text(0, caption, false, 14);
        p.text(155, QStringLiteral("_______ lapas"), false, 14);
    } else {
        p.text(0, caption + QStringLiteral(" - tęsinys"), false, 14);
    }
    p.skipLines(2);
    p.text(0, accountLabel);
    p.skipLines(1);
}

void printFinanceSignature(core::TextListPrinter &p) {
    p.skipLines(2);
    p.text(0, core::companySettings().company.Imfin + QStringLiteral("  _________________________"));
}

core::PageDescription printOrPdf(const QString &pdfStem, const QString &pdfPath,
                                 const std::function<void(core::TextListPrinter &)> &draw) {
    return PrintListOutput(pdfStem, pdfPath, draw);
}

void registerParameterReport(core::FormRegistry &registry, const QString &className,
                             const std::function<QWidget *(const LedgerReportParams &params)> &make) {
    registry.registerForm(className, core::FormKind::N,
                          [make](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              LedgerReportParams params = request.payloadOr<LedgerReportRequest>().params;
                              // Parameters that name no data folder get the one of the session at
                              // the moment of opening.
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              // A report window such as TA4KForm builds its whole result in the
                              // constructor, so a cancelled build is already known when this
                              // returns and can be checked before anything is shown.
                              QWidget *w = make(params);
                              // A build cancelled by "Nutraukti" opens nothing.
                              if (!core::openReportUnlessCutShort(w)) return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
