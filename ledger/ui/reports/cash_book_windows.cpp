/*
 * Asks for a period and a cash account, builds the cash book for them and shows it in a grid that
 * can be printed or saved as CSV. The query window packs its fields into CashBookParams and hands
 * them to reportOpener, which by default creates the report window; that window's constructor ends
 * by calling build(). The rows live in the model, which the printout and the CSV writer read as
 * well. The wages amount reaches the model only through EditAlgosExit(), so printing and CSV
 * saving call it first.
 */
#include "ledger/ui/reports/cash_book_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

namespace {

const char kCashCaption[] = "Kasos knyga";
constexpr int kCashHelpContext = 13085;
// Section and key under which the last CSV folder is kept; renaming either loses a folder already
// stored.
const char kCsvSection[] = "KasosKnyga";
const char kCsvFolderKey[] = "CSVKatalogas";

bool isCashEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

void printCashBook(core::TextListPrinter &printer, const QString &caption, const QString &accountLabel,
                   const CashBookModel &model) {
    // The lambda holds caption and accountLabel by reference, so it may run only while this
    // function does.
    printer.pageHead = [&](core::TextListPrinter &p) {
        printAccountPageHead(p, caption, accountLabel);
        p.frame(190, 3, {40, 110, 135, 165});
        p.skipLines(1);
        // Each title starts inside its own frame column: with 40, 110, 135 and 165 as the
        // dividers, the title at 112 opens the third column and the one at 170 the fifth.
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
    // Three lines, not four: the two middle literals have no comma between them and join into one
    // text.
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

TfKasosKnygaUzkl::TfKasosKnygaUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfKasosKnygaUzkl"));
    setWindowTitle(QString::fromUtf8(kCashCaption));
    setProperty("helpContext", kCashHelpContext);
    periodAndAccount("Kasos sąskaita", &Edit1, &Edit2, &CheckBoxIsiminti);
    // An account that periodAndAccount has already put in the field wins. The default is looked up
    // only for an empty field, and only when there is a data folder to look in.
    if (Edit2->text().trimmed().isEmpty() && !core::session().dataFolder.isEmpty())
        Edit2->setText(defaultCashAccount(core::session().dataFolder));
    // Putting another function here changes what recordOk() does with the parameters; an empty one
    // makes it open nothing.
    reportOpener = [this](const CashBookParams &p) { showReport(new TfKasosKnyga(p)); };
}

TfKasosKnygaUzkl::~TfKasosKnygaUzkl() = default;

CashBookParams TfKasosKnygaUzkl::parameters() {
    CashBookParams p;
    normalizePeriod(Edit1, &p.firstDate, &p.lastDate);
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.cashAccount = Edit2->text().trimmed();
    return p;
}

void TfKasosKnygaUzkl::recordOk() {
    const CashBookParams p = parameters();
    if (reportOpener)
        reportOpener(p);
}

// ---------------------------------------------------------------- report window

TfKasosKnyga::TfKasosKnyga(const CashBookParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), params_(params), report_(new CashBookReport(params)),
      model_(new CashBookModel(this)) {
    setObjectName(QStringLiteral("TfKasosKnyga"));
    setWindowTitle(cashBookCaption(params.firstDate, params.lastDate));
    setProperty("helpContext", 13090);
    // The window deletes itself once closed, so a pointer kept to it must not be used after that.
    // The model is its child and goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    Label1 = headLabel(v, "Label1");
    Label1->setText(core::companyHeadingLine());
    Label2 = headLabel(v, "Label2");
    CsvButton = csvButton("CsvButton");
    v->addWidget(CsvButton, 0, Qt::AlignLeft);
    AtaskGrid = reportGrid(model_, 6, false);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {135, 256, 64, 75, 75});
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

// The rows are collected in a local result and moved into the model only when buildWithProgress
// returns true; otherwise the grid keeps what it had.
void TfKasosKnyga::build() {
    Label2->setText(cashAccountLabel(params_.dataFolder, params_.cashAccount));
    CashBookResult result;
    if (buildWithProgress([&](WorkProgress &progress) { result = report_->build(&progress); }))
        model_->setRows(std::move(result.rows));
}

// Writes the normalized text back to the field and gives that same text to the model. It can run
// several times on one entry, for example on Enter, on leaving the field and again on printing, so
// normalizeWagesText must accept its own output.
void TfKasosKnyga::EditAlgosExit() {
    EditAlgos->setText(normalizeWagesText(EditAlgos->text()));
    model_->setWagesText(EditAlgos->text());
}

// Leaving the field commits the amount but lets the event go on, because the edit still has to
// process it. Enter, from the main keys or the number pad, commits too but is swallowed by
// returning true.
bool TfKasosKnyga::eventFilter(QObject *o, QEvent *e) {
    if (o == EditAlgos && core::leavesField(e, o))
        EditAlgosExit();
    if (o == EditAlgos && e->type() == QEvent::KeyPress && isCashEnter(static_cast<QKeyEvent *>(e))) {
        EditAlgosExit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfKasosKnyga::recordPrint() {
    // The command can come while the cursor is still in the wages field, so the typed text is
    // taken over first.
    EditAlgosExit();
    printOrPdf(QStringLiteral("Rozarera"), QString(),
               [this](core::TextListPrinter &p) { printCashBook(p, windowTitle(), Label2->text(), *model_); });
}

QString TfKasosKnyga::CsvButtonClick() {
    EditAlgosExit();
    ini::IniFile ini(core::programIniPath());
    QString start = ini.readString(QString::fromLatin1(kCsvSection), QString::fromLatin1(kCsvFolderKey));
    // A remembered folder that no longer exists is passed over and the work folder proposed
    // instead.
    if (start.isEmpty() || !QDir(start).exists())
        start = core::session().workFolder;
    // With no chooser set, the starting folder is used without asking.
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
    // Reached only after the file was written, so a cancelled choice or a failed write leaves the
    // remembered folder as it was.
    ini.writeString(QString::fromLatin1(kCsvSection), QString::fromLatin1(kCsvFolderKey), folder);
    core::ShowErrorByCode(41, QStringLiteral("KasosKnyga.CSV"));
    return path;
}

void registerCashBookWindows(core::FormRegistry &registry) {
    registerQueryWindow(registry, QStringLiteral("TfKasosKnygaUzkl"),
                        [](QMdiArea *area) { return new TfKasosKnygaUzkl(area); });
}

}  // namespace ledger
