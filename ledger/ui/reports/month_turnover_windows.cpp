#include "ledger/ui/reports/month_turnover_windows.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "ledger/reports/month_turnover_model.h"
#include "ledger/ui/reports/month_turnover_print.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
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

const char kMonthCaption[] = "Sąskaitų apyvarta pagal mėnesius";
constexpr int kMonthHelpContext = 13100;
constexpr int kMonthAccountKind = 4, kMonthDepartmentKind = 16, kMonthProjectKind = 22, kMonthObjectKind = 23;

bool isMonthEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Bold rows of the report grid.
class MonthTurnoverDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(MonthTurnoverModel::BoldRole).toBool())
            option->font.setBold(true);
    }
};

}  // namespace

// ---------------------------------------------------------------- query window

TfSaskPagalMenUzkl::TfSaskPagalMenUzkl(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TfSaskPagalMenUzkl"));
    setWindowTitle(QString::fromUtf8(kMonthCaption));
    setProperty("helpContext", kMonthHelpContext);
    auto *grid = new QGridLayout(this);
    auto edit = [this, grid](const char *name, const char *caption, int row) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(200);
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        e->installEventFilter(this);
        return e;
    };
    EditLaikotarpis = edit("EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditSask = edit("EditSask", "Sąskaita", 1);
    EditPadalinys = edit("EditPadalinys", "Padalinys", 2);
    EditProjektas = edit("EditProjektas", "Projektas", 3);
    EditObjektas = edit("EditObjektas", "Objektas", 4);
    auto box = [this, grid](const char *name, const char *caption, int row) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        grid->addWidget(c, row, 0, 1, 2);
        return c;
    };
    CheckBox2 = box("CheckBox2", "Apyvartos pagal koresp.sąskaitas", 5);
    CheckBox4 = box("CheckBox4", "Pridėti  pagr.padalinio poskyrius", 6);
    CheckBoxIsiminti = box("CheckBoxIsiminti", " Įsiminti parametrus", 7);
    Isvalyti = new QPushButton(QStringLiteral("Išvalyti"), this);
    Isvalyti->setObjectName(QStringLiteral("Isvalyti"));
    grid->addWidget(Isvalyti, 8, 1, Qt::AlignRight);
    memory_ = new core::TUzklParametrai(this);
    memory_->CheckBoxIsiminti = CheckBoxIsiminti;
    connect(Isvalyti, &QPushButton::clicked, this, [this] { memory_->ClearEdits(this); });
    memory_->Load(core::session().pdbPath);
    reportOpener = [this](const MonthTurnoverParams &p) {
        auto *w = new TfSaskPagalMen(p);
        core::showWindow(w, area_, {}, true);
    };
}

TfSaskPagalMenUzkl::~TfSaskPagalMenUzkl() = default;

MonthTurnoverParams TfSaskPagalMenUzkl::parameters() {
    QString period = EditLaikotarpis->text(), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    EditLaikotarpis->setText(period);
    MonthTurnoverParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.firstDate = from;
    p.lastDate = to;
    p.accountRange = EditSask->text().trimmed();
    p.departmentRange = EditPadalinys->text().trimmed();
    p.projectRange = EditProjektas->text().trimmed();
    p.objectRange = EditObjektas->text().trimmed();
    p.byCorrespondents = CheckBox2->isChecked();
    p.mainDepartments = CheckBox4->isChecked();
    return p;
}

void TfSaskPagalMenUzkl::recordOk() {
    const MonthTurnoverParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

std::array<bool, core::RecordActionCount> TfSaskPagalMenUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfSaskPagalMenUzkl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfSaskPagalMenUzkl::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::FocusOut && edit == EditLaikotarpis && !EditLaikotarpis->text().trimmed().isEmpty()) {
        QString period = EditLaikotarpis->text(), from, to;
        core::NormalizePeriodEdit(&period, &from, &to);
        EditLaikotarpis->setText(period);
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (!k->text().isEmpty()) {
        QChar key = k->text().at(0);
        if (edit == EditLaikotarpis) {
            core::PickPeriodOnKey(edit, &key);
            if (key.isNull())
                return true;
        } else {
            const int kind = edit == EditSask        ? kMonthAccountKind
                             : edit == EditPadalinys ? kMonthDepartmentKind
                             : edit == EditProjektas ? kMonthProjectKind
                                                     : kMonthObjectKind;
            if (core::PickOnKey(kind, edit, k))
                return true;
        }
    }
    if (isMonthEnter(k) && edit == EditObjektas) {
        recordOk();
        return true;
    }
    if (isMonthEnter(k) || k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfSaskPagalMenUzkl::closeEvent(QCloseEvent *e) {
    memory_->Save(core::session().pdbPath);
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- report window

TfSaskPagalMen::TfSaskPagalMen(const MonthTurnoverParams &params, QWidget *parent)
    : QWidget(parent), report_(new MonthTurnoverReport(params)), model_(new MonthTurnoverModel(this)) {
    setObjectName(QStringLiteral("TfSaskPagalMen"));
    setWindowTitle(QString::fromUtf8(kMonthCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto label = [this, v](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        v->addWidget(l);
        return l;
    };
    LabelLaikotarpis = label("LabelLaikotarpis");
    LabelPadalinys = label("LabelPadalinys");
    LabelSask = label("LabelSask");
    LabelProjektas = label("LabelProjektas");
    LabelObjektas = label("LabelObjektas");
    sbXLS = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    v->addWidget(sbXLS, 0, Qt::AlignLeft);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(model_);
    Grid->setItemDelegate(new MonthTurnoverDelegate(Grid));
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(760, 520);
    build();
}

TfSaskPagalMen::~TfSaskPagalMen() = default;

void TfSaskPagalMen::build() {
    labels_ = report_->labels();
    LabelLaikotarpis->setText(labels_.period);
    LabelPadalinys->setText(labels_.department);
    LabelSask->setText(labels_.account);
    LabelProjektas->setText(labels_.project);
    LabelObjektas->setText(labels_.object);
    for (QLabel *l : {LabelLaikotarpis, LabelPadalinys, LabelSask, LabelProjektas, LabelObjektas})
        l->setVisible(!l->text().isEmpty());
    MonthTurnoverResult result;
    core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    try {
        result = report_->build([](qint64 done) {
            // Window messages are looked at now and then, not for every operation.
            if ((done & 255) == 0)
                core::StepProgressByRecord(done);
            return !core::CancelRequested;
        });
    } catch (const std::exception &e) {
        core::CloseProgress();
        core::HandleApplicationError(e);
        return;
    }
    core::CloseProgress();
    model_->setRows(std::move(result.rows));
    const int widths[] = {80, 260, 95, 95, 105, 105};
    for (int c = 0; c < 6; ++c)
        Grid->setColumnWidth(c, widths[c]);
}

void TfSaskPagalMen::recordPrint() { PrintMonthTurnover(windowTitle(), labels_, model_->rows()); }

QString TfSaskPagalMen::sbXLSClick() { return ExportMonthTurnoverToExcel(windowTitle(), labels_, model_->rows()); }

std::array<bool, core::RecordActionCount> TfSaskPagalMen::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfSaskPagalMen::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

void registerMonthTurnoverWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfSaskPagalMenUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfSaskPagalMenUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
