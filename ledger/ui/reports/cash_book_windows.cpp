#include "ledger/ui/reports/cash_book_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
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

const char kCashCaption[] = "Kasos knyga";
constexpr int kCashHelpContext = 13085;
constexpr int kCashAccountKind = 4;
const char kCsvSection[] = "KasosKnyga";
const char kCsvFolderKey[] = "CSVKatalogas";

bool isCashEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

void printCashBook(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                   const CashBookModel &model) {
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
        p.frame(190, 3, {40, 110, 135, 165});
        p.skipLines(1);
        const double titleX[] = {2, 50, 112, 140, 170};
        const QStringList titles = cashBookColumnTitles();
        for (int i = 0; i < 5; ++i)
            p.text(titleX[i], titles.at(i));
        p.skipLines(2);
    };
    if (!printer.begin(15))
        return;
    for (int r = 0; r < model.rowCount(); ++r) {
        printer.ensureRoom(5);
        const QStringList c = model.cells(r);
        printer.text(0, c.at(0), false, 9);
        printer.text(40, c.at(1), false, 9);
        printer.text(120, c.at(2).trimmed());
        printer.text(140, c.at(3));
        printer.text(165, c.at(4));
        printer.skipLines(1);
    }
    printer.skipLines(1);
    for (const char *line : {"Kasininkas _________________________________",
                             "Įrašus knygoje patikrinau ir priėmiau_____________________ pajamų  bei"
                             "_____________________ išlaidų dokumentus.",
                             "Buhalteris _________________________________"}) {
        printer.ensureRoom(2);
        printer.text(0, QString::fromUtf8(line));
        printer.skipLines(2);
    }
    printer.end();
}

// ---------------------------------------------------------------- query window

TfKasosKnygaUzkl::TfKasosKnygaUzkl(QMdiArea *area, QWidget *parent) : QWidget(parent), area_(area) {
    setObjectName(QStringLiteral("TfKasosKnygaUzkl"));
    setWindowTitle(QString::fromUtf8(kCashCaption));
    setProperty("helpContext", kCashHelpContext);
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
    Edit2 = edit("Edit2", "Kasos sąskaita", 1);
    CheckBoxIsiminti = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), this);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    grid->addWidget(CheckBoxIsiminti, 2, 0, 1, 2);
    memory_ = new core::TUzklParametrai(this);
    memory_->CheckBoxIsiminti = CheckBoxIsiminti;
    memory_->Load(core::session().pdbPath);
    if (Edit2->text().trimmed().isEmpty() && !core::session().dataFolder.isEmpty())
        Edit2->setText(defaultCashAccount(core::session().dataFolder));
    reportOpener = [this](const CashBookParams &p) {
        auto *w = new TfKasosKnyga(p);
        core::showWindow(w, area_, {}, true);
    };
}

TfKasosKnygaUzkl::~TfKasosKnygaUzkl() = default;

CashBookParams TfKasosKnygaUzkl::parameters() {
    QString period = Edit1->text(), from, to;
    core::NormalizePeriodEdit(&period, &from, &to);
    Edit1->setText(period);
    CashBookParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.firstDate = from;
    p.lastDate = to;
    p.cashAccount = Edit2->text().trimmed();
    return p;
}

void TfKasosKnygaUzkl::recordOk() {
    const CashBookParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

std::array<bool, core::RecordActionCount> TfKasosKnygaUzkl::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfKasosKnygaUzkl::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfKasosKnygaUzkl::eventFilter(QObject *o, QEvent *e) {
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
        } else if (core::PickOnKey(kCashAccountKind, edit, k)) {
            return true;
        }
    }
    if (isCashEnter(k) && edit == Edit2) {
        recordOk();
        return true;
    }
    if (isCashEnter(k) || k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Escape) {
        focusPreviousChild();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfKasosKnygaUzkl::closeEvent(QCloseEvent *e) {
    memory_->Save(core::session().pdbPath);
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- report window

TfKasosKnyga::TfKasosKnyga(const CashBookParams &params, QWidget *parent)
    : QWidget(parent), params_(params), report_(new CashBookReport(params)), model_(new CashBookModel(this)) {
    setObjectName(QStringLiteral("TfKasosKnyga"));
    setWindowTitle(cashBookCaption(params.firstDate, params.lastDate));
    setProperty("helpContext", 13090);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(core::companyHeadingLine(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    CsvButton = new QPushButton(QStringLiteral("CSV"), this);
    CsvButton->setObjectName(QStringLiteral("CsvButton"));
    CsvButton->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addWidget(CsvButton, 0, Qt::AlignLeft);
    AtaskGrid = new QTableView(this);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    AtaskGrid->setModel(model_);
    AtaskGrid->verticalHeader()->hide();
    AtaskGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    AtaskGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {135, 256, 64, 75, 75};
    for (int c = 0; c < 5; ++c)
        AtaskGrid->setColumnWidth(c, widths[c]);
    v->addWidget(AtaskGrid, 1);
    auto *wagesRow = new QHBoxLayout;
    wagesRow->addWidget(new QLabel(QStringLiteral("Iš jų darbo apmokėjimui:"), this));
    EditAlgos = new QLineEdit(this);
    EditAlgos->setObjectName(QStringLiteral("EditAlgos"));
    EditAlgos->installEventFilter(this);
    wagesRow->addWidget(EditAlgos);
    wagesRow->addStretch(1);
    v->addLayout(wagesRow);
    connect(CsvButton, &QPushButton::clicked, this, [this] { CsvButtonClick(); });
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(660, 520);
    build();
}

TfKasosKnyga::~TfKasosKnyga() = default;

void TfKasosKnyga::build() {
    Label2->setText(cashAccountLabel(params_.dataFolder, params_.cashAccount));
    CashBookResult result;
    core::StartProgress(QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    try {
        result = report_->build([](qint64 done) {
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

void TfKasosKnyga::EditAlgosExit() {
    EditAlgos->setText(normalizeWagesText(EditAlgos->text()));
    model_->setWagesText(EditAlgos->text());
}

bool TfKasosKnyga::eventFilter(QObject *o, QEvent *e) {
    if (o == EditAlgos && e->type() == QEvent::FocusOut)
        EditAlgosExit();
    if (o == EditAlgos && e->type() == QEvent::KeyPress && isCashEnter(static_cast<QKeyEvent *>(e))) {
        EditAlgosExit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfKasosKnyga::recordPrint() {
    EditAlgosExit();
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
        printCashBook(p, windowTitle(), Label2->text(), *model_);
    }
    if (!pdf.isEmpty())
        process::launcher().openFile(pdf);
}

QString TfKasosKnyga::CsvButtonClick() {
    EditAlgosExit();
    ini::IniFile ini(core::programIniPath());
    QString start = ini.readString(QString::fromLatin1(kCsvSection), QString::fromLatin1(kCsvFolderKey));
    if (start.isEmpty() || !QDir(start).exists())
        start = core::session().workFolder;
    const QString folder = folderChooser ? folderChooser(start) : start;
    if (folder.isEmpty())
        return QString();
    QString path;
    try {
        path = WriteCashBookCsv(folder, core::systemDateText(core::today()), windowTitle(), core::companyHeadingLine(),
                                Label2->text(), *model_);
    } catch (const std::runtime_error &e) {
        core::HandleApplicationError(e);
        return QString();
    }
    ini.writeString(QString::fromLatin1(kCsvSection), QString::fromLatin1(kCsvFolderKey), folder);
    core::ShowErrorByCode(41, QStringLiteral("KasosKnyga.CSV"));
    return path;
}

std::array<bool, core::RecordActionCount> TfKasosKnyga::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfKasosKnyga::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionSpausdinti] = 1;
    return s;
}

void registerCashBookWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfKasosKnygaUzkl"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfKasosKnygaUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
