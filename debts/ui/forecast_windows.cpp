/*
 * Asks for the terms of a payment forecast, computes it and shows it as a grid that can be
 * filtered, totalled again, printed and exported. One query class serves both modes, receipts and
 * payments, and the mode travels in the parameters into the report. The report window's
 * constructor builds result_ before anything else reads it. Grid, printout, workbook, CSV file,
 * print form list and reminders all work from that one result_. Recalculating the total changes
 * result_ itself, so later outputs carry the new sums.
 */
#include "debts/ui/forecast_windows.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/program_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/work_progress.h"
#include "debts/journals/forecast_container.h"
#include "debts/ui/grid_filter.h"
#include "debts/ui/query_controls.h"
#include "debts/ui/reminder_window.h"
#include "platform/ini/ini_file.h"
#include "printforms/printing.h"

namespace debts {

namespace {

// Codes of the pick lists for the key handling, with gaps between them; they are passed on as they
// are and must keep their values.
enum ForecastPick {
    kFcEmployees = 1,
    kFcAccounts = 4,
    kFcClients = 10,
    kFcDepartments = 16,
    kFcCurrencies = 17,
    kFcCategories = 28
};

// Two decimals, or an empty text when there is no amount. A tiny negative such as -0.004 rounds to
// "-0.00" and is shown as "0.00"; a real zero also gives "0.00", so it stays distinct from a
// missing amount.
QString forecastAmount(const std::optional<double> &v) {
    if (!v) return QString();
    const QString t = QString::number(*v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

// Totals are told apart by the wording of the name column alone, case included: "Iš viso:"
// matches. Changing that wording where the rows are built would lose the bold type in the grid and
// on paper.
bool isTotalRow(const ForecastRow &r) {
    return r.Pavad.contains(QStringLiteral("viso:"));
}

}  // namespace

// ---------------------------------------------------------------- query window

TfMokPrognozUzkl::TfMokPrognozUzkl(int mode, QMdiArea *area, QWidget *parent)
    : DebtQueryWindow(area, parent), mode_(mode == 2 ? 2 : 1) {
    // Any mode other than 2 has become 1 by now, so the caption, the help number and the groupings
    // below see just these two values.
    setUp(kForecastQueryClass, paymentForecastCaption(mode_), mode_ == 1 ? 33025 : 23005);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    int row = 0;
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Iki datos", row++);
    KlientasEdit = labelledEdit(grid, "KlientasEdit", "Klientas", row++);
    KategEdit = labelledEdit(grid, "KategEdit", "Kliento kategorija", row++);
    AsmuoEdit = labelledEdit(grid, "AsmuoEdit", "Agentas", row++);
    PadalinysEdit = labelledEdit(grid, "PadalinysEdit", "Padalinys", row++);
    SkolosSaskEdit = labelledEdit(grid, "SkolosSaskEdit", "Skolos sąskaita", row++);
    ValiutaEdit = labelledEdit(grid, "ValiutaEdit", "Valiuta", row++);
    // The empty first entry stands for no grouping and reaches the parameters as an empty text.
    QStringList groupings{QString()};
    groupings << paymentForecastGroupings(mode_);
    ComboBoxGrupavimas = combo(this, "ComboBoxGrupavimas", groupings);
    // Needed for Enter in the list to start the report, see eventFilter().
    ComboBoxGrupavimas->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), row, 0);
    grid->addWidget(ComboBoxGrupavimas, row++, 1);
    auto *radios = new QHBoxLayout;
    // The order of the captions in both groups has a meaning: parameters() turns the choice into
    // form and kind, and later conditions test these for 0.
    RadioGroupForma = radioBox(this, "RadioGroupForma", QStringLiteral(" Forma "),
                               {QStringLiteral("Trumpa"), QStringLiteral("Galutinės sumos")});
    RadioGroup1 = radioBox(this, "RadioGroup1", QString(),
                           {QStringLiteral("Faktūros"), QStringLiteral("Sąsk.išankst.mokėjimui")});
    radios->addWidget(RadioGroupForma);
    radios->addWidget(RadioGroup1);
    v->addLayout(radios);
    CheckBox1 =
        checkBox(this, "CheckBox1",
                 mode_ == 1 ? QStringLiteral("Pardavimo faktūros pagal dokumento numerį")
                            : QStringLiteral("Pirkimo sąskaitos pagal tiekėjo faktūros numerį"));
    CheckBox4 = checkBox(this, "CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"));
    v->addWidget(CheckBox1);
    v->addWidget(CheckBox4);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.picks = {{KlientasEdit, kFcClients},    {KategEdit, kFcCategories},
                  {AsmuoEdit, kFcEmployees},     {PadalinysEdit, kFcDepartments},
                  {SkolosSaskEdit, kFcAccounts}, {ValiutaEdit, kFcCurrencies}};
    // The list uses the arrow keys to change its own entry, so the key handling is told which
    // control that is.
    keys.ownArrows = ComboBoxGrupavimas;
    // Comes before the grouping is reset, so index 0 holds whatever this call puts into the list.
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // A new dialog starts without grouping.
    ComboBoxGrupavimas->setCurrentIndex(0);
    EditLaikotarpis->setFocus();
}

TfMokPrognozUzkl::~TfMokPrognozUzkl() = default;

// Adds two things to the inherited handling: completing the date and starting the report from the
// grouping list. Leaving the date field is not consumed, so the base class still sees that event.
bool TfMokPrognozUzkl::eventFilter(QObject *o, QEvent *e) {
    // The date written out in full on leaving it.
    if (o == EditLaikotarpis && core::leavesField(e, o)) {
        // A text that cannot be expanded is left as typed; parameters() deals with it later.
        if (auto full = core::ExpandTypedDate(EditLaikotarpis->text()))
            EditLaikotarpis->setText(*full);
    }
    if (o == ComboBoxGrupavimas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            // The key is used up here and goes neither to the list nor to the base class.
            return true;
        }
    }
    return DebtQueryWindow::eventFilter(o, e);
}

// Gathers the controls for the report. It may rewrite the date field, so the user sees the date
// the forecast really used.
PaymentForecastParams TfMokPrognozUzkl::parameters() {
    PaymentForecastParams p;
    p.dataFolder = core::session().dataFolder;
    p.mode = mode_;
    // An empty field leaves untilDate at its default and raises no message.
    const QString typed = EditLaikotarpis->text().trimmed();
    if (!typed.isEmpty()) {
        // A text that is no date is refused with its message and means today.
        p.untilDate = core::NormalizeDateText(typed);
        EditLaikotarpis->setText(p.untilDate);
    }
    // The caption itself is the value. The report window compares it with "Klientas", so renaming
    // a grouping affects more than the list.
    p.grouping = ComboBoxGrupavimas->currentText();
    p.client = KlientasEdit->text();
    p.category = KategEdit->text();
    p.agent = AsmuoEdit->text();
    p.department = PadalinysEdit->text();
    p.debtAccount = SkolosSaskEdit->text();
    p.currency = ValiutaEdit->text();
    p.form = radioIndex(RadioGroupForma);
    p.kind = radioIndex(RadioGroup1);
    // The choice counts only for invoices, kind 0. With the other kind a ticked box is still
    // passed as false.
    p.numberChoice = p.kind == 0 && CheckBox1->isChecked();
    p.subDepartments = CheckBox4->isChecked();
    return p;
}

void TfMokPrognozUzkl::recordOk() { openReportOf<TfMokPrognozAtask>(*this); }

// ---------------------------------------------------------------- report window

TfMokPrognozAtask::TfMokPrognozAtask(const PaymentForecastParams &params, QWidget *parent)
    : DebtReportWindow(parent) {
    setProperty("helpContext", params.mode == 1 ? 33025 : 23005);
    // The lambda captures params by reference, which is sound only because it runs inside this
    // call: result_ is read on the next statement. Keeping the lambda for later would leave a
    // dangling reference.
    QVBoxLayout *v = startFrame(
        kForecastReportClass, paymentForecastCaption(params.mode),
        [&](core::WorkProgress &progress) { result_ = BuildPaymentForecast(params, &progress); });
    setWindowTitle(result_.caption);
    SpeedButton3 = csvButton("SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // The button bar is the first item of the frame's layout. Should that item not be a horizontal
    // box, the cast gives null and the button is simply not placed in a bar.
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout()))
        bar->insertWidget(1, SpeedButton3);
    SpeedButton1 =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // Inserted at the same position 1, which pushes the CSV button one place on: the print forms
    // button ends up before it.
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout()))
        bar->insertWidget(1, SpeedButton1);
    // The reminders go from a receipts forecast of invoices by client in the
    // short form, numbered by the document number.
    SpeedButton2 = new QPushButton(QStringLiteral("Siųsti pranešimą skolininkams"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    // All five conditions must hold. Grouping by client with kind 0 and form 0 in mode 2, for
    // example, keeps the button hidden. It is created in any case, so the member is never unset.
    SpeedButton2->setVisible(params.grouping == QLatin1String("Klientas") && params.mode == 1 && params.kind == 0 &&
                             params.form == 0 && params.numberChoice);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout())) bar->addWidget(SpeedButton2);
    // Replaceable like a setting. The dialog returns an empty text when cancelled, and
    // SpeedButton3Click() takes that as giving up.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"),
                                                 start);
    };
    LabelKlientas = headLabel(v, "LabelKlientas");
    Label2 = headLabel(v, "Label2");
    Label1 = headLabel(v, "Label1");
    LabelKlientas->setText(result_.labelKlientas);
    Label2->setText(result_.label2);
    Label1->setText(result_.label1);
    for (QLabel *l : {Label2, Label1}) l->setVisible(!l->text().isEmpty());
    QStringList titles{QStringLiteral("Ats.data"), QStringLiteral("Fakt.Nr"),
                       QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                       QStringLiteral("Suma"),     QStringLiteral("Iš viso"),
                       QStringLiteral("Sąsk.")};
    // The eighth column exists only for a forecast by contract. The cells below follow the same
    // condition, so titles and cells stay equal in number.
    if (result_.byContract) titles << QStringLiteral("SutartisNr");
    const std::vector<ForecastRow> &rows = result_.rows;
    model_ = new QStandardItemModel(int(rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(rows.size()); ++i) {
        const ForecastRow &r = rows[size_t(i)];
        // The order must match the titles. Columns 4 and 5 are the sums, which the alignment, the
        // bold type and SBLyguClick() address by number.
        QStringList cells{
            r.Adata, r.Faktnr.trimmed(),      r.Klientas ? QString::number(*r.Klientas) : QString(),
            r.Pavad, forecastAmount(r.Suma1), forecastAmount(r.Suma2),
            r.Bsask};
        if (result_.byContract) cells << r.SutartisNr;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells[c]);
            if (c == 4 || c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The totals' sums in bold.
            if (c == 4 && isTotalRow(r)) {
                // Only the weight changes; the rest of the item's font is kept.
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            model_->setItem(i, c, item);
        }
    }
    finishGrid(v, {80, 78, 59, 274, 80, 80, 55}, 770);
    LabelVisoSk = new QLabel(result_.labelVisoSk, this);
    LabelVisoSk->setObjectName(QStringLiteral("LabelVisoSk"));
    v->addWidget(LabelVisoSk);
    SBLygu = new QPushButton(QStringLiteral("Perskaičiuoti bendrą sumą"), this);
    SBLygu->setObjectName(QStringLiteral("SBLygu"));
    SBLygu->setFocusPolicy(Qt::NoFocus);
    connect(SBLygu, &QPushButton::clicked, this, [this] { SBLyguClick(); });
    // Created after the model and the grid are set up, since it works on the grid it is given.
    FilterButton1 = new GridFilterButton(grid(), this);
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout())) {
        // Before the stretch, beside the other buttons.
        int at = 0;
        while (at < bar->count() && !bar->itemAt(at)->spacerItem()) ++at;
        // Inserting at the spacer's index moves the spacer on: with the stretch at 4, the filter
        // takes 4, the recalculation 5 and the stretch 6. Without a spacer the loop stops at
        // count() and both go to the end.
        bar->insertWidget(at, FilterButton1);
        bar->insertWidget(at + 1, SBLygu);
    }
}

// Computes the total again from the rows the filter leaves visible. With the third of four rows
// hidden, shown is true, true, false, true. Model row i must stay result row i, so sorting the
// model would break this match.
void TfMokPrognozAtask::SBLyguClick() {
    std::vector<bool> shown(result_.rows.size(), true);
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = !grid()->isRowHidden(int(i));
    // Changes result_ in place. The second sum of the rows and the total line are therefore copied
    // back to the screen below; the other cells keep their text.
    RecalculateForecastTotal(result_, shown);
    for (size_t i = 0; i < result_.rows.size(); ++i)
        if (QStandardItem *item = model_->item(int(i), 5)) item->setText(forecastAmount(result_.rows[i].Suma2));
    LabelVisoSk->setText(result_.labelVisoSk);
}

TfMokPrognozAtask::~TfMokPrognozAtask() = default;

void TfMokPrognozAtask::recordPrint() {
    PrintReport();
}

// Prints directly from result_ and not from the grid. The callbacks capture by reference and are
// used while printText() runs.
core::PageDescription TfMokPrognozAtask::PrintReport(const QString &pdfPath) {
    return printText(pdfPath, QStringLiteral("MokPrognoze"), [&](core::TextListPrinter &p) {
        // Set before begin(), so that the first page can already have its heading.
        p.pageHead = [&](core::TextListPrinter &pr) {
            pr.text(0, core::companyHeadingLine());
            pr.text(170, QStringLiteral("Lapas ") + QString::number(pr.pageNumber()));
            pr.skipLines(2);
            pr.text(60, windowTitle(), true);
            pr.skipLines(2);
            pr.text(0, result_.labelKlientas);
            pr.text(140, result_.label2);
            pr.skipLines(1);
            pr.text(0, core::systemDateText(core::today()));
            pr.text(140, result_.label1);
            pr.skipLines(1);
            // The separators and the column titles are placed by hand: "Suma" at 135 lies between
            // the lines at 130 and 155. Moving one means moving the title and the row texts with
            // it.
            pr.frame(195, 3, {20, 45, 65, 130, 155, 180});
            pr.skipLines(1);
            pr.text(3, QStringLiteral("Ats.data"));
            pr.text(26, QStringLiteral("Fakt. nr."));
            pr.text(49, QStringLiteral("Klientas"));
            pr.text(87, QStringLiteral("Pavadinimas"));
            pr.text(135, QStringLiteral("Suma"));
            pr.text(160, QStringLiteral("Iš viso"));
            pr.text(182, QStringLiteral("Sąsk."));
            pr.skipLines(2);
        };
        // When printing does not start, no rows are sent and end() is not called.
        if (!p.begin(10)) return;
        for (const ForecastRow &r : result_.rows) {
            // Asked before each row is written, so a row is not begun without room for it.
            p.ensureRoom(3);
            const bool bold = isTotalRow(r);
            p.text(0, r.Adata);
            p.text(22, core::PadNumberLeft(r.Faktnr.trimmed(), 9));
            if (r.Klientas) p.text(48, core::PadNumberLeft(QString::number(*r.Klientas), 9));
            // Cut to 40 characters to keep a long name out of the sum column that starts at 130.
            p.text(67, r.Pavad.left(40), false, 9);
            // A missing sum prints nothing, while a zero prints as "0.00".
            if (r.Suma1) p.text(130, core::PadNumberLeft(forecastAmount(r.Suma1), 13), bold);
            if (r.Suma2) p.text(155, core::PadNumberLeft(forecastAmount(r.Suma2), 13), bold);
            p.text(182, r.Bsask);
            p.skipLines(1);
        }
        p.skipLines(1);
        p.text(0, result_.labelVisoSk);
        p.skipLines(3);
        p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
        p.end();
    });
}

// Writes the forecast into a new workbook and returns what FinishExcel() gives back. Empty fields
// are skipped, so their cells remain truly blank.
QString TfMokPrognozAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(excel::Range(QStringLiteral("A:H")), 11);
    // After the common width, which would otherwise overwrite it.
    s.setColumnWidth(4, 40);
    s.setText(1, 1, core::companyHeadingLine());
    s.setText(2, 4, windowTitle());
    s.setText(3, 1, result_.labelKlientas);
    s.setText(1, 5, result_.label2);
    s.setText(3, 5, result_.label1);
    // Only the seven fixed titles are taken from the grid. Column 8 here holds the invoice date,
    // which the grid does not show, and not the grid's optional contract number.
    for (int c = 0; c < 7; ++c)
        s.setText(4, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    s.setText(4, 8, QStringLiteral("Fakt.data"));
    const excel::Range head(QStringLiteral("A4:H4"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setBold(excel::Range(QStringLiteral("A1:H4")));
    int row = 5;
    for (const ForecastRow &r : result_.rows) {
        if (!r.Adata.isEmpty()) s.setText(row, 1, r.Adata);
        if (!r.Faktnr.trimmed().isEmpty()) s.setText(row, 2, r.Faktnr.trimmed());
        if (r.Klientas) s.setNumber(row, 3, *r.Klientas);
        if (!r.Pavad.isEmpty()) s.setText(row, 4, r.Pavad);
        // Counts on for an absent sum too, so Suma2 stays in column 6: with no Suma1 and a Suma2
        // of 120.5, column 5 is blank and column 6 gets 120.50.
        int c = 5;
        for (const std::optional<double> &a : {r.Suma1, r.Suma2}) {
            if (a) {
                s.setNumber(row, c, *a);
                s.setNumberFormat(excel::Range(row, c), QStringLiteral("0.00"));
            }
            ++c;
        }
        if (!r.Bsask.isEmpty()) s.setText(row, 7, r.Bsask);
        if (!r.Faktd.isEmpty()) s.setText(row, 8, r.Faktd);
        if (!r.SutartisNr.isEmpty()) s.setText(row, 9, r.SutartisNr);
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("MPROG"));
}

void TfMokPrognozAtask::SpeedButton2Click() {
    // The reminder window gets the current result_, including sums changed by SBLyguClick().
    TSkolosPastas1::Open(result_, this);
}

void TfMokPrognozAtask::SpeedButton1Click() {
    // Passes a pointer to the member, so the list works on this window's result_ and not on a
    // separate one made here.
    printforms::ShowPrintFormList(kPaymentForecastFormType, 1, &result_);
}

// Writes the grid's columns as a CSV file into a chosen folder. The result is the path, or an
// empty text when the choice was cancelled or the writing failed.
QString TfMokPrognozAtask::SpeedButton3Click() {
    ini::IniFile ini(core::programIniPath());
    const QString section = QStringLiteral("MokPrognoze"), key = QStringLiteral("CSVKatalogas");
    QString start = ini.readString(section, key);
    // A remembered folder that no longer exists is passed over in favour of the work folder.
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    // Without a chooser the start folder is used unasked.
    const QString folder = folderChooser ? folderChooser(start) : start;
    if (folder.isEmpty()) return QString();
    // Taken from the model, so the contract title is included exactly when the grid has it.
    QStringList titles;
    for (int c = 0; c < model_->columnCount(); ++c)
        titles << model_->headerData(c, Qt::Horizontal).toString();
    QString error;
    const QString path = WriteForecastCsv(folder, result_, core::companyHeadingLine(),
                                          core::systemDateText(core::today()), titles, &error);
    if (path.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko įrašyti CSV failo: ") + error);
        return QString();
    }
    // Kept only once a file was written there.
    if (!ini.writeString(section, key, folder)) qWarning("the CSV folder was not remembered");
    // The message shows the path in the platform's own form, while the caller gets it unchanged.
    core::ShowErrorByCode(41, QDir::toNativeSeparators(path));
    return path;
}

// Both menu entries lead to the same class and differ only in the kind of the request. A kind
// other than 2 opens the receipts forecast.
void registerForecastWindows(core::FormRegistry &registry) {
    // The menu entry's kind gives the mode: 1 receipts, 2 payments.
    registry.registerForm(QString::fromLatin1(kForecastQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w =
                                  new TfMokPrognozUzkl(r.RequestedWindowKind == 2 ? 2 : 1, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
