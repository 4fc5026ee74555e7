#include "ledger/ui/reports/report_windows.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "ledger/open_requests.h"
#include "ledger/reports/report_common.h"
#include "ledger/reports/report_table.h"
#include "ledger/ui/list_printout.h"
#include "core/ui/work_progress_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Pick-list kinds of the code edits.
constexpr int kAccountPick = 4, kDepartmentPick = 16, kProjectPick = 22, kObjectPick = 23;

}  // namespace

// ---------------------------------------------------------------- query window

ReportQueryWindow::ReportQueryWindow(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {}

ReportQueryWindow::~ReportQueryWindow() = default;

QLineEdit *ReportQueryWindow::queryEdit(const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(200);
    e->installEventFilter(this);
    return e;
}

QLineEdit *ReportQueryWindow::labelledEdit(QGridLayout *grid, const char *name, const char *caption, int row) {
    QLineEdit *e = queryEdit(name);
    auto *l = new QLabel(QString::fromUtf8(caption), this);
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
}

QCheckBox *ReportQueryWindow::rememberBox() {
    auto *box = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    box->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    return box;
}

QPushButton *ReportQueryWindow::clearButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("Išvalyti"), this);
    b->setObjectName(QLatin1String(name));
    return b;
}

void ReportQueryWindow::periodAndAccount(const char *accountCaption, QLineEdit **period, QLineEdit **account,
                                         QCheckBox **remember) {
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
    rememberParameters(*remember);
}

void ReportQueryWindow::watchRanges(QLineEdit *period, QLineEdit *account, QLineEdit *department,
                                    QLineEdit *project, QLineEdit *object) {
    keys.period = period;
    keys.picks = {{account, kAccountPick}, {department, kDepartmentPick}, {project, kProjectPick}, {object, kObjectPick}};
}

namespace {

const char *const kRangeEditNames[] = {"EditLaikotarpis", "EditSask", "EditPadalinys", "EditProjektas",
                                       "EditObjektas"};
const char *const kRangeCaptions[] = {"Ataskaitinis laikotarpis", "Sąskaita", "Padalinys", "Projektas", "Objektas"};

}  // namespace

ReportQueryWindow::RangeEdits ReportQueryWindow::rangeEdits(QFormLayout *form) {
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
    for (int i = 0; i < 5; ++i)
        e[i] = labelledEdit(grid, kRangeEditNames[i], kRangeCaptions[i], i);
    watchRanges(e[0], e[1], e[2], e[3], e[4]);
    return {e[0], e[1], e[2], e[3], e[4]};
}

void ReportQueryWindow::readRanges(RangeParams *p) {
    normalizePeriod(ranges_[0], &p->dateFrom, &p->dateTo);
    p->dataFolder = core::session().dataFolder;
    p->periodText = ranges_[0]->text();
    p->account = ranges_[1]->text();
    p->department = ranges_[2]->text();
    p->project = ranges_[3]->text();
    p->object = ranges_[4]->text();
}

QHBoxLayout *ReportQueryWindow::rememberRow(QCheckBox **box, QPushButton **clear, const char *clearName) {
    *box = rememberBox();
    *clear = clearButton(clearName);
    (*clear)->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout;
    row->addWidget(*box);
    row->addStretch();
    row->addWidget(*clear);
    return row;
}

void ReportQueryWindow::rememberParameters(QCheckBox *box, QPushButton *clear) {
    memory_ = new core::TUzklParametrai(this);
    memory_->CheckBoxIsiminti = box;
    if (clear)
        connect(clear, &QPushButton::clicked, this, [this] { memory_->ClearEdits(this); });
    // Without an open database there is no settings file to read or write.
    if (!core::session().pdbPath.isEmpty())
        memory_->Load(core::session().pdbPath);
}

void ReportQueryWindow::normalizePeriod(QLineEdit *period, QString *from, QString *to) {
    QString text = period->text();
    core::NormalizePeriodEdit(&text, from, to);
    period->setText(text);
}

void ReportQueryWindow::showReport(QWidget *report) { core::showWindow(report, area_, {}, true); }

void ReportQueryWindow::openReport(QWidget *report) {
    if (reportShown)
        reportShown(report);
    else
        showReport(report);
}

std::array<bool, core::RecordActionCount> ReportQueryWindow::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState ReportQueryWindow::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool ReportQueryWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::FocusOut && o == keys.period && keys.period &&
        (keys.normalizeBlankPeriod || !keys.period->text().trimmed().isEmpty())) {
        QString from, to;
        normalizePeriod(keys.period, &from, &to);
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == keys.period && keys.period && !k->text().isEmpty()) {
        QChar key = k->text().at(0);
        core::PickPeriodOnKey(keys.period, &key);
        if (key.isNull())
            return true;
    }
    for (const auto &[edit, kind] : keys.picks)
        if (o == edit && core::PickOnKey(kind, edit, k))
            return true;
    if (o == keys.last && isEnter(k)) {
        recordOk();
        return true;
    }
    const bool arrows = o != keys.ownArrows;
    if (isEnter(k) || (arrows && k->key() == Qt::Key_Down)) {
        focusNextChild();
        return true;
    }
    if (arrows && (k->key() == Qt::Key_Up || (keys.escapeGoesBack && k->key() == Qt::Key_Escape))) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void ReportQueryWindow::closeEvent(QCloseEvent *e) {
    if (memory_ && !core::session().pdbPath.isEmpty())
        memory_->Save(core::session().pdbPath);
    if (resetToolbarOnClose)
        core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- result window

ReportResultWindow::ReportResultWindow(bool printable, QWidget *parent) : QWidget(parent), printable_(printable) {}

ReportResultWindow::~ReportResultWindow() = default;

QLabel *ReportResultWindow::headLabel(QVBoxLayout *layout, const char *name) {
    auto *l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    layout->addWidget(l);
    return l;
}

ReportResultWindow::RangeHead ReportResultWindow::rangeLabels(QVBoxLayout *layout) {
    const char *const names[] = {"LabelLaikotarpis", "LabelPadalinys", "LabelSask", "LabelProjektas", "LabelObjektas"};
    for (int i = 0; i < 5; ++i)
        rangeHead_[i] = headLabel(layout, names[i]);
    return {rangeHead_[0], rangeHead_[1], rangeHead_[2], rangeHead_[3], rangeHead_[4]};
}

void ReportResultWindow::showRangeLabels(const RangeLabels &texts, bool hideBlankPeriod) {
    const QString *t[] = {&texts.period, &texts.department, &texts.account, &texts.project, &texts.object};
    for (int i = 0; i < 5; ++i) {
        rangeHead_[i]->setText(*t[i]);
        if (i > 0 || hideBlankPeriod)
            rangeHead_[i]->setVisible(!t[i]->isEmpty());
    }
}

QPushButton *ReportResultWindow::excelButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPushButton *ReportResultWindow::csvButton(const char *name) {
    auto *b = new QPushButton(QStringLiteral("CSV"), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    return b;
}

namespace {

class BoldRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ReportTableModel::kBoldRole).toBool()) option->font.setBold(true);
    }
};

}  // namespace

void ReportResultWindow::boldRows(QTableView *grid) { grid->setItemDelegate(new BoldRowsDelegate(grid)); }

void ReportResultWindow::setColumnWidths(QTableView *grid, std::initializer_list<int> widths) {
    int c = 0;
    for (int w : widths)
        grid->setColumnWidth(c++, w);
}

QTableView *ReportResultWindow::reportGrid(QAbstractItemModel *model, int rowPadding, bool wholeRows) {
    auto *grid = new QTableView(this);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + rowPadding);
    if (wholeRows)
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

std::array<bool, core::RecordActionCount> ReportResultWindow::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = printable_;
    return a;
}

core::ToolbarState ReportResultWindow::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = printable_ ? 1 : 0;
    return s;
}

void ReportResultWindow::closeEvent(QCloseEvent *e) {
    if (resetToolbarOnClose)
        core::ResetToolbarIfLastChild();
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- building and printing

bool buildWithProgress(const std::function<void(WorkProgress &progress)> &build) {
    core::ProgressWindowProgress progress;
    try {
        build(progress);
    } catch (const std::exception &e) {
        core::CloseProgress();
        core::HandleApplicationError(e);
        return false;
    }
    return true;
}

void printAccountPageHead(core::TextListPrinter &p, const QString &caption, const QString &accountLabel) {
    p.text(0, core::companyHeadingLine());
    p.skipLines(2);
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
                              if (params.dataFolder.isEmpty()) params.dataFolder = core::session().dataFolder;
                              QWidget *w = make(params);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

void registerQueryWindow(core::FormRegistry &registry, const QString &className,
                         const std::function<QWidget *(QMdiArea *)> &make) {
    registry.registerForm(className, core::FormKind::F,
                          [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = make(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
