/*
 * Turns the ledger parameter window's values into two turnover reports, one by quantity and one by
 * value, and shows each in its own window with print and Excel outputs. A registered form opener
 * takes the request's parameters, converts them into report parameters and heading texts, and
 * constructs the window, which calculates the report inside its constructor. The grid model,
 * printout and exports then read that one finished report together with its labels. The quantity
 * window also offers a list of print forms, fed from a source that points at the same report,
 * while the value window can write a CSV file.
 */
#include "stock/ui/reports/turnover_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "ledger/open_requests.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"
#include "printforms/printing.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

// The summary rows of the value turnover in bold.
class SummaryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call goes first, as it fills the option from the model, including a font the model
    // may give; bold is then added to whatever font resulted. An index without SummaryRole data
    // reads as false and stays plain.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ValueTurnoverModel::SummaryRole).toBool())
            option->font.setBold(true);
    }
};

// Section and key that hold the last CSV folder in the program's settings; SpeedButton4Click()
// reads and writes the same pair.
const char kTurnoverCsvSection[] = "AtsarguSumApyvarta";
const char kTurnoverCsvFolderKey[] = "CSVKatalogas";
const char kTurnoverCsvName[] = "AtsarguSumApyvarta.CSV";

// Fills just the texts both reports share. Groups and suppliers are left as constructed, and the
// quantity report adds them itself.
TurnoverTexts turnoverTexts(const ledger::LedgerReportParams &p) {
    TurnoverTexts t;
    t.heading = core::companyHeadingLine();
    t.period = p.Edit[1];
    t.departments = p.Edit[4];
    return t;
}

}  // namespace

// Maps the parameter window's numbered controls to named fields. The indexes are the whole link
// between the two, so renumbering a control there would put a filter in the wrong field without
// any compile error.
QuantityTurnoverParams quantityTurnoverParams(const ledger::LedgerReportParams &p, TurnoverTexts *texts) {
    QuantityTurnoverParams q;
    // A data folder given by the request wins over the session's; the work folder comes from the
    // session in either case.
    q.dataFolder = p.dataFolder.isEmpty() ? core::session().dataFolder : p.dataFolder;
    q.workFolder = core::session().workFolder;
    q.periodStart = p.DateFrom;
    q.periodEnd = p.DateTo;
    q.goods = p.Edit[2];
    q.suppliers = p.Edit[3];
    q.departments = p.Edit[4];
    q.groups = p.Edit[5];
    q.rollUp = p.CheckBox[4];
    q.quantityAndValueOnly = p.CheckBox[3];
    // The choices are tested in order, so button 2 wins over 3, and with neither set the report
    // takes all goods. The order below works the same way and falls back to the code.
    q.which = p.RBtn[2] ? TurnoverGoods::Used : p.RBtn[3] ? TurnoverGoods::Unused : TurnoverGoods::All;
    q.order = p.RB[2] ? TurnoverOrder::Name : p.RB[3] ? TurnoverOrder::Group : TurnoverOrder::Code;
    q.decimals = ReportDecimals::company();
    // A caller that needs no heading texts may pass null. The shared texts are assigned first
    // because that replaces the whole structure and would wipe groups and suppliers set earlier.
    if (texts) {
        *texts = turnoverTexts(p);
        texts->groups = p.Edit[5];
        texts->suppliers = p.Edit[3];
    }
    return q;
}

// Carries over the period, departments and roll-up alone; goods, suppliers, groups and the radio
// buttons have no effect on the value turnover.
ValueTurnoverParams valueTurnoverParams(const ledger::LedgerReportParams &p, TurnoverTexts *texts) {
    ValueTurnoverParams v;
    v.dataFolder = p.dataFolder.isEmpty() ? core::session().dataFolder : p.dataFolder;
    v.workFolder = core::session().workFolder;
    v.periodStart = p.DateFrom;
    v.periodEnd = p.DateTo;
    v.departments = p.Edit[4];
    v.rollUp = p.CheckBox[4];
    if (texts)
        *texts = turnoverTexts(p);
    return v;
}

// ---------------------------------------------------------------- quantity turnover

TPadJudF::TPadJudF(const QuantityTurnoverParams &params, const TurnoverTexts &texts, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new QuantityTurnover(params)) {
    // The source keeps a plain pointer to the report this window owns, so it is usable only as
    // long as report_ holds that object. The labels are made here, ahead of the calculation,
    // because the title and head labels below need them.
    source_.report = report_.get();
    source_.labels = quantityTurnoverLabels(params.dataFolder, texts, params.which);
    const TurnoverLabels &l = source_.labels;
    model_ = new QuantityTurnoverModel(*report_, this);
    setObjectName(QStringLiteral("PadJudF"));
    setWindowTitle(l.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", l.heading, true);
    top->addWidget(Label1, 1);
    SpeedButton1 = reportButton(this, top, "SpeedButton1", "Dokumentai", "Likučių ataskaitos dokumentai");
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    spXLC2 = reportButton(this, top, "spXLC2", "Excel (platus)", "Ataskaitą į EXCEL (platus formatas)");
    v->addLayout(top);
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label5 = headLabel(v, "Label5");
    Label2->setText(l.period);
    Label3->setText(l.department);
    Label5->setText(l.group);
    DBGrid1 = reportGrid(model_, 2, true);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setColumnWidths(DBGrid1, {60, 266, 50, 75, 120, 110, 110, 125});
    v->addWidget(DBGrid1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    Label4 = reportLabel(this, "Label4", QStringLiteral("Iš viso:"), true);
    bottom->addWidget(Label4);
    Edit1 = totalBox(this, "Edit1", true);
    Edit1->setMinimumWidth(420);
    bottom->addWidget(Edit1);
    v->addLayout(bottom);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(spXLC2, &QPushButton::clicked, this, [this] { spXLC2Click(); });
    resize(1000, 560);
    // Calculated once the controls stand; until the reload that follows, the model has not been
    // told of the new rows. An exception here leaves through the constructor, and the window's
    // opener deals with it.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    Edit1->setText(report_->totalText());
    DBGrid1->setFocus();
    // An empty report gets the focus but no current cell, as there is no first row to select.
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, 0));
}

TPadJudF::~TPadJudF() = default;

void TPadJudF::recordPrint() { PrintReport(); }

// The lambdas refer to locals of this function, so the printing has to be over before it returns.
// Today's date is taken once, which keeps it alike on each page even when printing passes
// midnight.
core::PageDescription TPadJudF::PrintReport(const QString &pdfPath) {
    const QuantityTurnover &r = *report_;
    const TurnoverLabels &l = source_.labels;
    const ReportDecimals &d = r.params().decimals;
    // Quantities and prices take their decimals from the report's masks, while value rows and
    // totals are printed with two.
    const int qd = maskDecimals(d.quantity), pd = maskDecimals(d.purchasePrice);
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("PadJud"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, l.heading);
            t.text(185, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            t.text(75, l.caption, true);
            t.skipLines(2);
            t.text(0, l.period);
            t.text(120, l.group);
            t.skipLines(1);
            t.text(0, l.department);
            t.text(185, today);
            t.skipLines(1);
            // The inner lines stand at the same positions at which the price and the four figures
            // are printed below; move one and the other must follow.
            t.frame(210, 3, {90, 110, 135, 160, 185});
            t.skipLines(1);
            t.text(2, QStringLiteral("Kodas,  pavadinimas,  M.vnt."));
            t.text(92, QStringLiteral("Kaina"));
            t.text(112, QStringLiteral("Prad.likutis"));
            t.text(140, QStringLiteral("Pajamos"));
            t.text(165, QStringLiteral("Išlaidos"));
            t.text(187, QStringLiteral("Gal.likutis"));
            t.skipLines(2);
        };
        if (!p.begin(5))
            return;
        // Prints opening balance, receipts, issues and closing balance in that order. The caller
        // gives the decimals, since the same fields hold quantities on one row kind and values on
        // another.
        const auto figures = [&](const PadJudRow &row, int decimals) {
            const double v[] = {row.Plikut, row.Pajam, row.Islai, row.Glikut};
            const double x[] = {110, 135, 160, 185};
            for (int i = 0; i < 4; ++i)
                p.text(x[i], core::PadNumberLeft(fixedText(v[i], decimals), 11));
        };
        // Prices are compared as printed text, not as numbers, so one that rounds away counts as
        // no price: with two decimals 0.004 gives the same text as 0.
        const QString zeroPrice = fixedText(0, pd);
        // Carries an item's name from its quantity row to the value row after it. This relies on
        // the report giving the quantity row first; group totals print their own name and leave
        // this one alone.
        QString lastName;
        for (size_t i = 0; i < r.rowCount(); ++i) {
            const PadJudRow row = r.row(i);
            p.ensureRoom(3);
            if (row.EilPoz == PjQuantity) {
                const QString price = fixedText(row.Kaina.value_or(0), pd);
                // A priced item shows its name on its value row only.
                const QString name = price == zeroPrice ? row.Pavadinimas.left(30) : QString();
                p.text(0, (row.Kodas ? QString::number(*row.Kodas) : QString()) + QString(8, u' ') + row.MVnt +
                              QString(4, u' ') + name);
                p.text(90, core::PadNumberLeft(price, 9));
                figures(row, qd);
                lastName = row.Pavadinimas;
            } else {
                // Reached by value rows and group totals alike, and both are amounts, hence the
                // two decimals.
                p.text(5, row.EilPoz == PjGroupTotal ? row.Pavadinimas : lastName);
                figures(row, 2);
            }
            p.skipLines(1);
        }
        p.skipLines(1);
        const double o = r.openingTotal().value_or(0), in = r.receiptsTotal().value_or(0),
                     out = r.issuesTotal().value_or(0);
        p.text(90, QStringLiteral("Iš viso:"));
        // The closing total is worked out from the other three and not summed from the rows:
        // opening 100, receipts 50 and issues 30 give 120. A missing total counts as 0.
        const double t[] = {o, in, out, o + in - out};
        const double x[] = {110, 135, 160, 185};
        for (int i = 0; i < 4; ++i)
            p.text(x[i], core::PadNumberLeft(fixedText(t[i], 2), 11));
        p.end();
    });
}

// Gives the workbook's path. A failure is told to the user here and comes back as an empty string,
// so that no exception escapes into Qt's event handling from the button. The last argument picks
// the ordinary layout; spXLC2Click() passes true for the wide one.
QString TPadJudF::sbXLSClick() {
    try {
        return ExportQuantityTurnoverToExcel(*report_, source_.labels, false);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

QString TPadJudF::spXLC2Click() {
    try {
        return ExportQuantityTurnoverToExcel(*report_, source_.labels, true);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

// Passes the address of a member, so whatever uses the source must be done with it before this
// window is deleted.
void TPadJudF::SpeedButton1Click() { printforms::ShowPrintFormList(kQuantityTurnoverType, 1, &source_); }

// ---------------------------------------------------------------- value turnover

TPadApyv::TPadApyv(const ValueTurnoverParams &params, const TurnoverTexts &texts, QWidget *parent)
    : ReportResultWindow(true, parent), report_(new ValueTurnover(params)),
      labels_(valueTurnoverLabels(params.dataFolder, texts)) {
    model_ = new ValueTurnoverModel(*report_, this);
    setObjectName(QStringLiteral("PadApyv"));
    setWindowTitle(labels_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = reportLabel(this, "Label1", labels_.heading, true);
    top->addWidget(Label1, 1);
    sbXLS = reportButton(this, top, "sbXLS", "Excel", "Ataskaitą į EXCEL");
    SpeedButton4 = reportButton(this, top, "SpeedButton4", "CSV", "Ataskaitą į CSV formatą");
    v->addLayout(top);
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label2->setText(labels_.period);
    Label3->setText(labels_.department);
    DBGrid1 = reportGrid(model_, 2, true);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // setItemDelegate() does not take ownership; the grid is given as parent so that the delegate
    // is deleted with it. It takes the place of any delegate reportGrid() has set.
    DBGrid1->setItemDelegate(new SummaryDelegate(DBGrid1));
    setColumnWidths(DBGrid1, {72, 82, 82, 210, 90, 76, 85, 85, 140});
    v->addWidget(DBGrid1, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    // Replaceable from outside; an empty string from it means cancelled, and SpeedButton4Click()
    // then writes nothing.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    resize(1000, 560);
    // The rows exist from here on, so the reload and the choice of the first row have to come
    // after it.
    buildWithProgress([this](core::WorkProgress &progress) { report_->Calculate(&progress); });
    model_->reload();
    DBGrid1->setFocus();
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, 0));
}

TPadApyv::~TPadApyv() = default;

void TPadApyv::recordPrint() { PrintReport(); }

core::PageDescription TPadApyv::PrintReport(const QString &pdfPath) {
    const ValueTurnover &r = *report_;
    const TurnoverLabels &l = labels_;
    const QString today = core::systemDateText(core::today());
    // The page head is set before begin(), so it is in place from the first page on. When begin()
    // returns false, nothing further is printed.
    return core::PrintTextOutput(QStringLiteral("PadApyv"), pdfPath, [&](core::TextListPrinter &p) {
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, l.heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            t.text(65, l.caption, true, 12);
            t.skipLines(2);
            t.text(0, l.period);
            t.skipLines(1);
            t.text(0, l.department);
            t.text(175, today);
            t.skipLines(1);
            t.frame(200, 3, {20, 40, 105, 130, 150, 175});
            t.skipLines(1);
            t.text(2, QStringLiteral("Dok.Nr."));
            t.text(25, QStringLiteral("Data"));
            t.text(55, QStringLiteral("Tiekėjas / pirkėjas"));
            t.text(107, QStringLiteral("Prekių suma"));
            t.text(132, QStringLiteral("Sąskaita"));
            t.text(152, QStringLiteral("Debetas"));
            t.text(177, QStringLiteral("Kreditas"));
            t.skipLines(2);
        };
        if (!p.begin(10))
            return;
        const auto amount = [](double v) { return core::PadNumberLeft(fixedText(v, 2), 12); };
        QString number;  // of the last document row, printed under its date
        for (const PadApRow &row : r.rows()) {
            p.ensureRoom(3);
            const bool bold = isTurnoverSummary(row.Pavadinimas);
            if (row.Dnum)
                p.text(0, QString::number(*row.Dnum), bold);
            // A row with neither date nor name continues the document above, and its date column
            // takes that document's number. Clearing it prints the number once: a document AB-12
            // of three rows shows its date, then AB-12, then nothing.
            if (row.Data.isEmpty() && row.Pavadinimas.isEmpty()) {
                if (!number.isEmpty())
                    p.text(20, number, bold);
                number.clear();
            } else {
                p.text(20, row.Data, bold);
                p.text(42, row.Pavadinimas, bold);
                number = row.DokumentoNr;
            }
            // The sum is printed for rows with a non-zero document number, for summary rows and
            // for names containing "likut" in lower case; other rows keep the column blank. On a
            // row that qualifies, a missing sum prints as zero.
            if (row.Dnum.value_or(0) != 0 || isTurnoverSummary(row.Pavadinimas) ||
                row.Pavadinimas.contains(QLatin1String("likut")))
                p.text(105, amount(row.Suma.value_or(0)), bold);
            if (!row.Saskaita.isEmpty())
                p.text(135, row.Saskaita, bold);
            // Missing and zero amounts are both left blank. A non-zero result also proves that the
            // value is there, which is what allows reading it directly in the next line.
            if (row.Debetas.value_or(0) != 0)
                p.text(150, amount(*row.Debetas), bold);
            if (row.Kreditas.value_or(0) != 0)
                p.text(175, amount(*row.Kreditas), bold);
            p.skipLines(1);
        }
        p.end();
    });
}

QString TPadApyv::sbXLSClick() {
    try {
        return ExportValueTurnoverToExcel(*report_, labels_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

QString TPadApyv::SpeedButton4Click() {
    ini::IniFile ini(core::programIniPath());
    const QString section = QString::fromLatin1(kTurnoverCsvSection), key = QString::fromLatin1(kTurnoverCsvFolderKey);
    QString start = ini.readString(section, key);
    // A remembered folder that has since been removed or is out of reach is passed over for the
    // work folder, so the dialog starts somewhere that exists.
    if (start.isEmpty() || !QDir(start).exists())
        start = core::session().workFolder;
    // Without a chooser the file goes straight into the starting folder.
    const QString folder = folderChooser ? folderChooser(start) : start;
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kTurnoverCsvName));
    // The whole file is built in memory before the target is opened for writing, so an exception
    // while formatting leaves an existing file as it was.
    const QByteArray bytes =
        valueTurnoverCsv(*report_, labels_, core::systemDateText(core::today()), QLocale().decimalPoint().at(0));
    QString error;
    if (!output::writeFile(path, bytes, &error)) {
        core::ShowErrorByCode(0, error);
        return QString();
    }
    // Stored after the write has succeeded, so a folder that could not be written to does not
    // become the next starting point.
    ini.writeString(section, key, folder);
    core::ShowErrorByCode(41, QString::fromLatin1(kTurnoverCsvName));
    return path;
}

// ---------------------------------------------------------------- registration

namespace {

// Opened by the parameter window with its values; a range that is no number
// is the conversion error, and a build cancelled opens nothing.
template <class Window, class Params>
void registerTurnover(core::FormRegistry &registry, const char *className,
                      Params (*params)(const ledger::LedgerReportParams &, TurnoverTexts *)) {
    // The opener captures the conversion function's pointer by value, as it runs long after this
    // function has returned.
    registry.registerForm(QString::fromLatin1(className), core::FormKind::N,
                          [params](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              const ledger::LedgerReportParams lp =
                                  request.payloadOr<ledger::LedgerReportRequest>().params;
                              TurnoverTexts texts;
                              const Params p = params(lp, &texts);
                              Window *w = nullptr;
                              // The window calculates in its constructor, so a conversion error
                              // comes out of the new expression, which frees the unfinished window
                              // and leaves w null. The wait cursor object is destroyed before the
                              // handler runs, so it does not last into the error message.
                              try {
                                  core::WaitCursor wait;
                                  w = new Window(p, texts);
                              } catch (const core::ConvertError &e) {
                                  core::HandleApplicationError(e);
                                  return nullptr;
                              }
                              // On false the window is not touched again here, and the null result
                              // tells the caller that nothing was opened.
                              if (!core::openReportUnlessCutShort(w))
                                  return nullptr;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace

void registerTurnoverWindows(core::FormRegistry &registry) {
    // The parameter type is deduced from the conversion function, so that function must return
    // what the window's constructor takes. The class name is the key the form is registered under.
    registerTurnover<TPadJudF>(registry, "TPadJudF", &quantityTurnoverParams);
    registerTurnover<TPadApyv>(registry, "TPadApyv", &valueTurnoverParams);
}

}  // namespace stock
