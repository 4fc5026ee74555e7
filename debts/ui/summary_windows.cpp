/*
 * Lets the user choose the terms of a client debt summary and shows the result in a grid that can
 * be printed, exported or passed on to act forming. The query window turns its controls into
 * DebtSummaryParams and either opens the report window itself or sends the terms to another
 * registered form. The report window builds its DebtSummary once, in the constructor, and the grid
 * model, the printout and the exports then read that same object. The registration at the end
 * offers the query by module and also a direct way to the report for one client.
 */
#include "debts/ui/summary_windows.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/field_captions.h"
#include "core/work_progress.h"
#include "debts/open_requests.h"
#include "debts/summary/summary_outputs.h"
#include "debts/summary/summary_container.h"
#include "debts/ui/summary_print.h"
#include "printforms/printing.h"
#include "debts/ui/act_forming_window.h"
#include <QMdiArea>
#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/program_settings.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QStyle>
#include <QLocale>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace debts {

namespace {

// Pick-list kinds of the query edits.
constexpr int kBuyersPick = 10, kSuppliersPick = 6, kCategoryPick = 28, kAccountPick = 4, kDepartmentPick = 16,
              kAgentPick = 26;

// The order carries meaning: the model right-aligns the range from ColDebitOpening to
// ColCreditClosing, and the report window hides columns and sets widths by these numbers. A new
// amount column belongs inside that range, and SummaryColumnCount must stay last.
enum SummaryColumn {
    ColText = 0,
    ColAccount,
    ColDebitOpening,
    ColCreditOpening,
    ColDebitTurnover,
    ColCreditTurnover,
    ColDebitClosing,
    ColCreditClosing,
    ColContract,
    ColContractNumber,
    SummaryColumnCount
};

// The buttons of one group share the box as parent, which is what makes Qt keep just one of them
// checked.
QRadioButton *radio(QGroupBox *box, QVBoxLayout *layout, const QString &name, const QString &caption) {
    auto *r = new QRadioButton(caption, box);
    r->setObjectName(name);
    layout->addWidget(r);
    return r;
}

// The position in the array is the result, and callers cast it to an enum, so the order of the
// buttons must match the enum's values. With no button checked the first choice, 0, is taken.
template <size_t N>
int checkedOf(QRadioButton *const (&buttons)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return int(i);
    return 0;
}

}  // namespace

// The summary table read in pages as the grid scrolls.
class DebtSummaryModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so the summary must live as long as the model is asked for
    // rows.
    DebtSummaryModel(const DebtSummary &summary, QObject *parent) : QAbstractTableModel(parent), summary_(summary) {}

    // The table is flat: a valid parent is a cell, and cells have no children. The count comes
    // from the summary itself, so the view knows the full length before the rows are read.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : summary_.rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : SummaryColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
        // With net balances the debit columns hold the one balance, so they take the plain opening
        // and closing titles instead of the debit field captions.
        const bool net = !summary_.params().splitBalances;
        switch (section) {
            case ColText: return QStringLiteral("          Pavadinimas");
            case ColAccount:
                return summary_.params().documentCurrency ? QStringLiteral("Valiuta") : core::FieldCaption("Saskaita");
            case ColDebitOpening: return net ? QStringLiteral("    Pradinis likutis") : core::FieldCaption("DebetoLikutis");
            case ColCreditOpening: return core::FieldCaption("KreditoLikutis");
            case ColDebitTurnover: return core::FieldCaption("DebetoApyvarta");
            case ColCreditTurnover: return core::FieldCaption("KreditoApyvarta");
            case ColDebitClosing: return net ? QStringLiteral("    Galutinis likutis") : core::FieldCaption("DebetoGalutLikutis");
            case ColCreditClosing: return core::FieldCaption("KreditoGalutLikutis");
            case ColContract: return QStringLiteral("Sutartis");
            case ColContractNumber: return core::FieldCaption("SutNumeris");
            default: return QVariant();
        }
    }
    // The row is fetched before the role is looked at, since the font depends on the row's kind. A
    // request for any role can therefore read a page from the summary. Rows with kind "P", "K" or
    // "V" are bold, the same ones as on the printout.
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid()) return QVariant();
        const SummaryRow &r = row(index.row());
        const QString kind = r.Dpoz.trimmed();
        if (role == Qt::FontRole) {
            QFont f;
            if (kind == QLatin1String("P") || kind == QLatin1String("K") || kind == QLatin1String("V")) f.setBold(true);
            // The invoice's "D" line carries the invoice; its turnover is shown apart.
            if (kind == QLatin1String("D") && summary_.layout() == SummaryLayout::ByAccounts &&
                (index.column() == ColDebitTurnover || index.column() == ColCreditTurnover))
                f.setItalic(true);
            return f;
        }
        if (role == Qt::TextAlignmentRole && index.column() >= ColDebitOpening && index.column() <= ColCreditClosing)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return QVariant();
        // A missing amount gives an empty cell, while a present zero shows as 0.00, unlike the
        // printout, which leaves small opening and turnover amounts blank.
        auto amount = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
        switch (index.column()) {
            case ColText: return r.Tekstas;
            case ColAccount: return r.Saskaita;
            case ColDebitOpening: return amount(r.DebetoLikutis);
            case ColCreditOpening: return amount(r.KreditoLikutis);
            case ColDebitTurnover: return amount(r.DebetoApyvarta);
            case ColCreditTurnover: return amount(r.KreditoApyvarta);
            case ColDebitClosing: return amount(r.DebetoGalutLikutis);
            case ColCreditClosing: return amount(r.KreditoGalutLikutis);
            // Contract number 0 stands for no contract and is shown as an empty cell.
            case ColContract: return r.Sutartis != 0 ? QString::number(r.Sutartis) : QString();
            case ColContractNumber: return r.SutNumeris;
            default: return QVariant();
        }
    }
    // The cached pages must go inside the reset, so that the view drops its old indexes and asks
    // for the rows anew. The summary itself is not rebuilt here.
    void reload() {
        beginResetModel();
        pages_.clear();
        endResetModel();
    }

private:
    static constexpr int kPage = 256;
    // Finds the row's page and reads it from the summary at the first request, then serves it from
    // the cache. Grid rows count from 0 and summary rows from 1: row 600 lies on page 600 / 256 =
    // 2, which is read from summary row 513 on, and is item 600 - 512 = 88 there. If the page
    // comes back shorter than expected, a shared empty row is returned instead of reading past its
    // end.
    const SummaryRow &row(int r) const {
        const int page = r / kPage;
        auto it = pages_.find(page);
        if (it == pages_.end()) it = pages_.emplace(page, summary_.summaryRows(page * kPage + 1, kPage)).first;
        static const SummaryRow none;
        const size_t at = size_t(r - page * kPage);
        return at < it->second.size() ? it->second[at] : none;
    }
    const DebtSummary &summary_;
    // Mutable because the const data() fills it. A map keeps its elements in place when others are
    // added, so a row reference stays valid until reload() clears the pages. Pages read are kept
    // until then, so memory grows with the part scrolled through.
    mutable std::map<int, std::vector<SummaryRow>> pages_;
};

// ---------------------------------------------------------------- query window

TfSkolaUzklausa::TfSkolaUzklausa(QMdiArea *area, bool buyers, QWidget *parent)
    : ReportQueryWindow(area, parent), buyers_(buyers) {
    setObjectName(QString::fromLatin1(kSummaryQueryClass));
    setWindowTitle(QStringLiteral("Kliento periodinė suvestinė "));
    // Buyers and suppliers keep their remembered controls apart.
    setProperty("helpContext", buyers ? 33045 : 23025);
    setAttribute(Qt::WA_DeleteOnClose);
    // The flag and the delete-on-close attribute belong to a window that is made anew at each
    // opening and not kept hidden.
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    Edit1 = labelledEdit(grid, "Edit1", "Ataskaitinis &laikotarpis", 0);
    Edit2 = labelledEdit(grid, "Edit2", "Klientas", 1);
    Edit3 = labelledEdit(grid, "Edit3", "Kategorija", 2);
    Edit4 = labelledEdit(grid, "Edit4", "Skolos sąskaita", 3);
    Edit5 = labelledEdit(grid, "Edit5", "Padalinys", 4);
    Edit6 = labelledEdit(grid, "Edit6", "Agentas", 5);
    ValiutaBox = new QCheckBox(QStringLiteral("Sumos valiuta"), this);
    ValiutaBox->setObjectName(QStringLiteral("ValiutaBox"));
    PirkPardBox = new QCheckBox(QStringLiteral(" Rodyti ir ") +
                                    (buyers ? QStringLiteral("pirkimus") : QStringLiteral("pardavimus")),
                                this);
    PirkPardBox->setObjectName(QStringLiteral("PirkPardBox"));
    v->addWidget(ValiutaBox);
    v->addWidget(PirkPardBox);
    auto *g1 = new QGroupBox(QStringLiteral("Ataskaita"), this);
    g1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *l1 = new QVBoxLayout(g1);
    const QStringList reports{QStringLiteral("Detali pagal balansines sąskaitas"), QStringLiteral("Detali pagal dokumentus"),
                              QStringLiteral("Trumpa (tik galutinės sumos)"), QStringLiteral("Pagal paslaugas"),
                              QStringLiteral("Likutis bendra suma")};
    // The captions stand in the order of SummaryReport, because parameters() casts the index of
    // the checked button to it. The object names carry the same index, so moving a caption changes
    // what its button means.
    for (int i = 0; i < 5; ++i) report[i] = radio(g1, l1, QStringLiteral("RadioGroup1_%1").arg(i), reports[i]);
    auto *g2 = new QGroupBox(this);
    g2->setObjectName(QStringLiteral("RadioGroup2"));
    auto *l2 = new QVBoxLayout(g2);
    const QStringList contents{QStringLiteral("Visa informacija"), QStringLiteral("Prekybinės skolos"),
                               QStringLiteral("Avansiniai mokėjimai")};
    for (int i = 0; i < 3; ++i) content[i] = radio(g2, l2, QStringLiteral("RadioGroup2_%1").arg(i), contents[i]);
    auto *g3 = new QGroupBox(QStringLiteral("Likutis"), this);
    g3->setObjectName(QStringLiteral("RadioGroup3"));
    auto *l3 = new QVBoxLayout(g3);
    balance[0] = radio(g3, l3, QStringLiteral("RadioGroup3_0"), QStringLiteral("Debeto ir kredito"));
    balance[1] = radio(g3, l3, QStringLiteral("RadioGroup3_1"), QStringLiteral("Debetas - kreditas"));
    // The starting choice is the detailed report by accounts, all information and the net balance.
    // Each group needs a checked button, or checkedOf() would report its first one, which for the
    // balance group is not the default.
    report[0]->setChecked(true);
    content[0]->setChecked(true);
    balance[1]->setChecked(true);
    v->addWidget(g1);
    v->addWidget(g2);
    v->addWidget(g3);
    CheckBox1 = new QCheckBox(QStringLiteral(" Rodyti faktūros atsiskaitymo termino data"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    v->addWidget(CheckBox1);
    CheckBoxIsiminti = rememberBox();
    v->addWidget(CheckBoxIsiminti);

    // Ties the edits to the base window's key handling: the period edit on its own, and the others
    // with the pick list each one opens. Only the client edit's list depends on the side, buyers
    // or suppliers.
    keys.period = Edit1;
    keys.picks = {{Edit2, buyers ? kBuyersPick : kSuppliersPick},
                  {Edit3, kCategoryPick},
                  {Edit4, kAccountPick},
                  {Edit5, kDepartmentPick},
                  {Edit6, kAgentPick}};
    keys.last = Edit5;
    keys.escapeGoesBack = true;
    // Comes last, when the controls, their names, the helpContext property and the default choices
    // are all in place.
    rememberParameters(CheckBoxIsiminti);
}

TfSkolaUzklausa::~TfSkolaUzklausa() = default;

bool TfSkolaUzklausa::eventFilter(QObject *o, QEvent *e) { return ReportQueryWindow::eventFilter(o, e); }

// Gathers the controls into the terms of one summary. The ranges are passed on as trimmed text and
// not checked here; an empty edit gives an empty range.
DebtSummaryParams TfSkolaUzklausa::parameters() {
    DebtSummaryParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.buyers = buyers_;
    p.bothSides = PirkPardBox->isChecked();
    p.documentCurrency = ValiutaBox->isChecked();
    // The cast relies on the button order set in the constructor. The correction that follows
    // changes only the report in the terms; the button stays checked, which recordOk() has to
    // allow for.
    p.report = SummaryReport(checkedOf(report));
    // Services are the buyers' report; suppliers get the summary by accounts.
    if (!buyers_ && p.report == SummaryReport::ByServices) p.report = SummaryReport::ByAccounts;
    p.content = SummaryContent(checkedOf(content));
    p.splitBalances = balance[0]->isChecked();
    // Fills both period ends from the edit and is handed the edit itself, so the period text is
    // read only after this call.
    normalizePeriod(Edit1, &p.periodFrom, &p.periodTo);
    p.periodText = Edit1->text();
    p.clientRange = Edit2->text().trimmed();
    p.categoryRange = Edit3->text().trimmed();
    p.accountRange = Edit4->text().trimmed();
    p.departmentRange = Edit5->text().trimmed();
    p.agentRange = Edit6->text().trimmed();
    p.showDueDate = CheckBox1->isChecked();
    // This one comes from the company settings and has no control in the window.
    p.showCents = core::companySettings().SkoluCentai;
    return p;
}

// Choices 3 and 4 have windows of their own, which are opened by name through the registry with
// the terms as payload; the others go to TfKlientoSkola. The test uses the button's index and not
// p.report: a supplier query with choice 3 has already been turned into the summary by accounts,
// so it must fall through to the ordinary report, while choice 4 goes to its own window for both
// sides.
void TfSkolaUzklausa::recordOk() {
    const DebtSummaryParams p = parameters();
    const int chosen = checkedOf(report);
    if ((buyers_ && chosen == 3) || chosen == 4) {
        core::OpenRequest r(chosen == 3 ? QStringLiteral("TVideo1a") : QStringLiteral("TfKlientoSkola2"));
        SummaryReportRequest payload;
        payload.params = p;
        r.carry(payload);
        core::FormRegistry::instance().open(r, area());
        return;
    }
    openReport(new TfKlientoSkola(p));
}

// ---------------------------------------------------------------- report window

TfKlientoSkola::TfKlientoSkola(const DebtSummaryParams &params, QWidget *parent)
    : ReportResultWindow(true, parent), summary_(std::make_unique<DebtSummary>(params)) {
    setObjectName(QString::fromLatin1(kSummaryWindowClass));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    // The build has to be finished before anything below, since the labels, the layout, the grid's
    // row count and the range of the print spin box are all read from the built summary.
    buildWithProgress([this](core::WorkProgress &progress) { summary_->build(&progress); });
    const SummaryLabels labels = summary_->labels();
    setWindowTitle(labels.caption);
    auto *v = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    sbXLS = excelButton("sbXLS");
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    SpeedButton3 = csvButton("SpeedButton3");
    SpeedButton3->setText(QStringLiteral("CSV"));
    SpeedButton4 = csvButton("SpeedButton4");
    SpeedButton4->setText(QStringLiteral("csv"));
    // The euro debt export is of one account.
    SpeedButton4->setVisible(!params.accountRange.isEmpty() && accountRangeOf(params.accountRange).single());
    SpeedButton2 = new QPushButton(QStringLiteral("Skolų suderinimo aktai"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // The toolbar buttons take no focus, so a click on one leaves the keyboard in the grid.
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { OpenActForming(); });
    SpeedButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    for (QPushButton *b : {SpeedButton1, sbXLS, SpeedButton3, SpeedButton4, SpeedButton2}) buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(sbXLS, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { WriteCsv(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { WriteEuroCsv(); });
    // Kept as a replaceable function, so that the folder can be supplied without the dialog. A
    // cancelled dialog returns an empty string, which the CSV methods take as a wish to stop.
    folderChooser = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };
    Label1 = headLabel(v, "Label1");
    Label2 = headLabel(v, "Label2");
    Label3 = headLabel(v, "Label3");
    Label1->setText(labels.company);
    Label2->setText(labels.period);
    Label3->setText(labels.filter);
    model_ = new DebtSummaryModel(*summary_, this);
    grid_ = reportGrid(model_, 2, true);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    v->addWidget(grid_, 1);
    // With net balances the debit columns show the whole balance, so only the two credit balance
    // columns are hidden; both turnover columns stay.
    const bool net = !params.splitBalances;
    grid_->setColumnHidden(ColCreditOpening, net);
    grid_->setColumnHidden(ColCreditClosing, net);
    // The account field holds the currency when sums are in document currency, so the column is
    // needed there as well as in the layout by accounts.
    const bool accountShown = params.documentCurrency || summary_->layout() == SummaryLayout::ByAccounts;
    grid_->setColumnHidden(ColAccount, !accountShown);
    {
        // The widths in characters the layout gives, never narrower than the
        // column's title.
        const int text = net ? 52 : accountShown ? 30 : 38;
        // Net balances get wider columns than the split amounts, as their titles are longer and
        // two columns fewer are shown.
        const int amounts = 13, netAmounts = 16;
        const QFontMetrics fm = grid_->fontMetrics();
        const int ch = fm.averageCharWidth();
        for (int c = 0; c < SummaryColumnCount; ++c) {
            int chars = amounts;
            if (c == ColText) chars = text;
            else if (c == ColAccount) chars = 8;
            else if (net && (c == ColDebitOpening || c == ColDebitClosing)) chars = netAmounts;
            else if (c == ColContract) chars = 8;
            else if (c == ColContractNumber) chars = 20;
            // Character counts become pixels through the average character width. At 7 pixels a
            // net balance column is 16 * 7 = 112 wide, but if its title needs 130, it gets 130.
            grid_->setColumnWidth(c, std::max(chars * ch, grid_->horizontalHeader()->sectionSizeHint(c)));
        }
    }
    auto *bottom = new QHBoxLayout;
    Label4 = new QLabel(labels.rows, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    bottom->addWidget(Label4, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Spausdinti nuo eilutės:"), this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The upper bound is kept at 1 or more, so an empty summary still gives a valid range. The
    // value is the 1-based row where printing starts.
    SpinEdit1->setRange(1, std::max(1, summary_->rowCount()));
    bottom->addWidget(SpinEdit1);
    v->addLayout(bottom);
    resize(900, 600);
    grid_->setFocus();
    // An empty grid has no cell to make current, hence the test.
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

TfKlientoSkola::~TfKlientoSkola() = default;

namespace {

const char kSummaryCsvSection[] = "KlientoSkola";
const char kSummaryCsvFolderKey[] = "CSVKatalogas";

// The chosen folder, remembered; the work folder at first. Empty: none.
QString csvFolder(const std::function<QString(const QString &)> &chooser) {
    ini::IniFile ini(core::programIniPath());
    QString start = ini.readString(QString::fromLatin1(kSummaryCsvSection), QString::fromLatin1(kSummaryCsvFolderKey));
    // A remembered folder that has since been removed or renamed is passed over in favour of the
    // work folder, so the dialog starts at a folder that was found or at the session's own.
    if (start.isEmpty() || !QDir(start).exists()) start = core::session().workFolder;
    return chooser ? chooser(start) : start;
}

// Kept only once a file was written there.
void rememberCsvFolder(const QString &folder) {
    ini::IniFile ini(core::programIniPath());
    ini.writeString(QString::fromLatin1(kSummaryCsvSection), QString::fromLatin1(kSummaryCsvFolderKey), folder);
}

// The base currency is the record with key 0 in the currency table, opened for reading only. If
// there is no such record, the sign falls back to LTL.
QString baseCurrencySign() {
    db::Table t(core::session().dataFolder, QStringLiteral("valiuta.db"));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({0}) ? t.field(QStringLiteral("Zenklas")).asString().trimmed() : QStringLiteral("LTL");
}

}  // namespace

void TfKlientoSkola::recordPrint() { PrintReport(); }

void TfKlientoSkola::SpeedButton1Click() {
    // The source wraps this window's summary and lives on the stack, so the pointer handed over is
    // good only during the call.
    const SummaryPrintSource source(*summary_);
    printforms::ShowPrintFormList(kDebtSummaryDocumentType, 1, &source);
}

QWidget *TfKlientoSkola::OpenActForming() {
    auto *w = new TfSuderAktFormav(*summary_);
    // It reads this summary: it goes when the summary does.
    connect(this, &QObject::destroyed, w, &QWidget::close);
    QMdiArea *area = nullptr;
    // Climbs the parents to the nearest MDI area, because the window may sit several levels below
    // it. Outside an area the pointer stays null and is passed on as such.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::showWindow(w, area, {}, true);
    return w;
}

// The window title, set from the summary's caption, serves as the heading, and the spin box gives
// the first row.
core::PageDescription TfKlientoSkola::PrintReport(const QString &pdfPath) {
    return PrintSummary(*summary_, SpinEdit1->value(), windowTitle(), pdfPath);
}

// Errors are shown to the user here and don't leave the method; an empty result tells the caller
// that no file was written.
QString TfKlientoSkola::ExportToExcel() {
    try {
        return ExportSummaryToExcel(*summary_);
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

// Asks for the folder first, so a cancel ends the work before settings and the currency table are
// read. The folder is remembered and the message shown only after a successful write; a failed one
// is reported and gives an empty path.
QString TfKlientoSkola::WriteCsv() {
    const QString folder = csvFolder(folderChooser);
    if (folder.isEmpty()) return QString();
    SummaryCsvContext c;
    c.today = core::systemDateText(core::today());
    c.companyText = core::companySettings().companyTitle;
    c.baseSign = baseCurrencySign();
    c.euroRate = core::companySettings().EuruKursas.toDouble();
    // A rate that reads as 0 counts as not set, and the fixed rate of 3.4528 is used in its place.
    if (c.euroRate == 0) c.euroRate = 3.4528;
    c.decimalPoint = QLocale().decimalPoint().at(0);
    QString path;
    try {
        path = WriteSummaryCsv(folder, *summary_, c);
    } catch (const std::runtime_error &e) {
        core::HandleApplicationError(e);
        return QString();
    }
    rememberCsvFolder(folder);
    // Despite the function's name this is the success path: message 41 is shown with the written
    // file's path, in the separators of the platform.
    core::ShowErrorByCode(41, QDir::toNativeSeparators(path));
    return path;
}

// Follows the same steps as WriteCsv() and shares its remembered folder, but the writer needs only
// the euro rate. Its button is shown only when the account range names a single account.
QString TfKlientoSkola::WriteEuroCsv() {
    const QString folder = csvFolder(folderChooser);
    if (folder.isEmpty()) return QString();
    double rate = core::companySettings().EuruKursas.toDouble();
    if (rate == 0) rate = 3.4528;
    QString path;
    try {
        path = WriteEuroDebtCsv(folder, *summary_, rate);
    } catch (const std::runtime_error &e) {
        core::HandleApplicationError(e);
        return QString();
    }
    rememberCsvFolder(folder);
    core::ShowErrorByCode(41, QDir::toNativeSeparators(path));
    return path;
}

void registerSummaryWindows(core::FormRegistry &registry) {
    // The side is decided when the window is opened, by the module then active: "Pirkimai" gives
    // suppliers and any other module gives buyers.
    core::registerQueryWindow(registry, QString::fromLatin1(kSummaryQueryClass), [](QMdiArea *area) -> QWidget * {
        return new TfSkolaUzklausa(area, core::session().CurrentModuleName != QLatin1String("Pirkimai"));
    });
    // The sales invoice's "Skola": one buyer, the period, the last row shown.
    registry.registerForm(QString::fromLatin1(kSummaryWindowClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The client's number becomes a range of one, and the terms not set
                              // here, such as the report kind, keep the defaults of
                              // DebtSummaryParams. The period text has to be put together by hand,
                              // as there is no edit to take it from: ends 2020.01.01 and
                              // 2020.01.31 give "2020.01.01-2020.01.31".
                              const DebtSummaryRequest q = r.payloadOr<DebtSummaryRequest>();
                              DebtSummaryParams p;
                              p.dataFolder = core::session().dataFolder;
                              p.workFolder = core::session().workFolder;
                              p.clientRange = QString::number(q.client);
                              p.periodFrom = q.periodFrom;
                              p.periodTo = q.periodTo;
                              p.periodText = q.periodFrom + QLatin1Char('-') + q.periodTo;
                              p.showCents = core::companySettings().SkoluCentai;
                              auto *w = new TfKlientoSkola(p);
                              core::showWindow(w, area, {}, true);
                              // The constructor has already built the summary and made the first
                              // row current, so this moves the cursor to the last one. With no
                              // rows, rows - 1 would be -1, so the step is skipped.
                              const int rows = w->grid()->model()->rowCount();
                              if (rows > 0) w->grid()->setCurrentIndex(w->grid()->model()->index(rows - 1, 0));
                              return w;
                          });
}

}  // namespace debts
