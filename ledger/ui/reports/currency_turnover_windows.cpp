#include "ledger/ui/reports/currency_turnover_windows.h"

#include "core/clock.h"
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
#include "platform/process/launcher.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

const char kCurrencyCaption[] = "Valiutinių sąskaitų apyvarta";
constexpr int kCurrencyHelpContext = 13100;

bool isCurrencyEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

void printCurrencyTurnover(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                           const QString &baseSign, const std::vector<CurrencyTurnoverRow> &rows) {
    printer.pageHead = [&](core::TextListPrinter &p) {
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
        p.frame(195, 3, {20, 45, 95, 120, 145, 170});
        p.skipLines(1);
        const double titleX[] = {2, 22, 67, 98, 125, 148, 175};
        const QStringList titles = currencyTurnoverColumnTitles(baseSign);
        for (int i = 0; i < 7; ++i)
            p.text(titleX[i], titles.at(i));
        p.skipLines(2);
    };
    if (!printer.begin(10))
        return;
    const double x[] = {0, 20, 45, 95, 120, 145, 170};
    for (const CurrencyTurnoverRow &r : rows) {
        printer.ensureRoom(5);
        const QStringList c = currencyTurnoverCells(r);
        for (int i = 0; i < 7; ++i)
            printer.text(x[i], c.at(i), false, i == 2 ? 9 : 0);
        printer.skipLines(1);
    }
    printer.end();
}

TfValiutSaskUzkl::TfValiutSaskUzkl(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TfValiutSaskUzkl"));
    setWindowTitle(QString::fromUtf8(kCurrencyCaption));
    setProperty("helpContext", kCurrencyHelpContext);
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
    Edit1 = edit("Edit1", "Ataskaitinis &laikotarpis", 0);
    Edit2 = edit("Edit2", "Sąskaita", 1);
    CheckBoxIsiminti = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    grid->addWidget(CheckBoxIsiminti, 2, 0, 1, 2);
    memory_ = new core::TUzklParametrai(this);
    memory_->CheckBoxIsiminti = CheckBoxIsiminti;
    memory_->Load(core::session().pdbPath);
    reportOpener = [this](const CurrencyTurnoverParams &p) {
        auto *w = new TfValiutSaskAtask(p);
        core::showWindow(w, area_, {}, true);
    };
}

TfValiutSaskUzkl::~TfValiutSaskUzkl() = default;

CurrencyTurnoverParams TfValiutSaskUzkl::parameters() {
    QString period = Edit1->text(), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    Edit1->setText(period);
    CurrencyTurnoverParams p;
    p.dataFolder = core::session().dataFolder;
    p.firstDate = from;
    p.lastDate = to;
    p.account = Edit2->text().trimmed();
    return p;
}

void TfValiutSaskUzkl::recordOk() {
    const CurrencyTurnoverParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

std::array<bool, core::RecordActionCount> TfValiutSaskUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfValiutSaskUzkl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfValiutSaskUzkl::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (!edit)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::FocusOut && edit == Edit1 && !Edit1->text().trimmed().isEmpty()) {
        QString period = Edit1->text(), from, to;
        core::NormalizePeriodEdit(&period, &from, &to);
        Edit1->setText(period);
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (!k->text().isEmpty()) {
        QChar key = k->text().at(0);
        if (edit == Edit1) {
            core::PickPeriodOnKey(edit, &key);
            if (key.isNull())
                return true;
        } else if (core::PickOnKey(4, edit, k)) {
            return true;
        }
    }
    if (isCurrencyEnter(k) && edit == Edit2) {
        recordOk();
        return true;
    }
    if (isCurrencyEnter(k) || k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Escape) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfValiutSaskUzkl::closeEvent(QCloseEvent *e) {
    memory_->Save(core::session().pdbPath);
    QWidget::closeEvent(e);
}

TfValiutSaskAtask::TfValiutSaskAtask(const CurrencyTurnoverParams &params, QWidget *parent)
    : QWidget(parent), params_(params), model_(new CurrencyTurnoverModel(core::companySettings().currencySign, this)) {
    setObjectName(QStringLiteral("TfValiutSaskAtask"));
    setWindowTitle(currencyTurnoverCaption(params.firstDate, params.lastDate));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(core::companyHeadingLine(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    sbXLS = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addWidget(sbXLS, 0, Qt::AlignLeft);
    AtaskGrid = new QTableView(this);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    AtaskGrid->setModel(model_);
    AtaskGrid->verticalHeader()->hide();
    AtaskGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    AtaskGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {80, 75, 242, 75, 76, 85, 85};
    for (int c = 0; c < 7; ++c)
        AtaskGrid->setColumnWidth(c, widths[c]);
    v->addWidget(AtaskGrid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(720, 480);
    build();
}

TfValiutSaskAtask::~TfValiutSaskAtask() = default;

void TfValiutSaskAtask::build() {
    Label2->setText(currencyAccountLabel(params_.dataFolder, params_.account));
    CurrencyTurnoverResult result;
    core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    try {
        result = BuildCurrencyTurnover(params_, [](qint64 done) {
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
}

void TfValiutSaskAtask::recordPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QString pdf;
    if (QPrinterInfo::defaultPrinter().isNull()) {
        const QString folder = core::session().workFolder.isEmpty() ? QDir::tempPath() : core::session().workFolder;
        pdf = QDir(folder).filePath(QStringLiteral("Rozarera") + core::TimeTag() + QStringLiteral(".pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    {
        core::TextListPrinter p(printer);
        printCurrencyTurnover(p, windowTitle(), Label2->text(), core::companySettings().currencySign, model_->rows());
    }
    if (!pdf.isEmpty())
        process::launcher().openFile(pdf);
}

QString TfValiutSaskAtask::sbXLSClick() {
    return ExportCurrencyTurnoverToExcel(core::companyHeadingLine(), windowTitle(), Label2->text(),
                                         core::systemDateText(core::today()), core::companySettings().currencySign,
                                         model_->rows());
}

std::array<bool, core::RecordActionCount> TfValiutSaskAtask::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfValiutSaskAtask::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

void registerCurrencyTurnoverWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfValiutSaskUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfValiutSaskUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
