/*
 * Asks for the filters of the budget expenses report, builds the report and shows it with its
 * outputs. The query window turns its fields into parameters and creates the report window, whose
 * constructor does the whole calculation before the window is opened. The result is one member of
 * the report window: the grid model refers to it, and the workbook, the template copy and the
 * printed forms take their figures from it. A change to it must be followed by a reload of the
 * model.
 */
#include "budget/ui/expenses_windows.h"

#include "budget/estimate/budget_accumulation.h"
#include "budget/estimate/expenses_container.h"
#include "budget/ui/budget_window_parts.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/widgets/pick_list.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "printforms/printing.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace budget {

namespace {

const QString kExpensesCaption = QStringLiteral("Biudžeto išlaidos");
const QString kExpensesSection = QStringLiteral("VartAtaskSamata");
// Two separate numberings: the Pick codes go with the query fields, the Caption codes to
// ShowCodeWithName. Departments are 16 in the first and 8 in the second, so the two must not be
// swapped.
constexpr int kExpensesDepartmentsPick = 16;
constexpr int kExpensesProjectsPick = 22;
constexpr int kExpensesAccountsPick = 4;
constexpr int kExpensesDepartmentCaption = 8;
constexpr int kExpensesProjectCaption = 14;
constexpr int kExpensesAccountCaption = 10;
// RadioGroup2's items 1 to 5: kinds 1 to 4 and 7.
constexpr int kExpensesKinds[] = {0, 1, 2, 3, 4, 7};

}  // namespace

// The grid over the report's rows: item headers in bold, amounts right.
class BudgetExpensesModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so the result must stay at the same place while the grid
    // reads from the model.
    BudgetExpensesModel(const BudgetExpensesResult &r, QObject *parent) : QAbstractTableModel(parent), r_(r) {}
    // A full reset, because a new result can change the columns as well as the rows: columnCount
    // counts the titles made from the result.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(r_.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(BudgetExpensesTitles(r_).size());
    }
    // The row is taken without a range check, so the index must be a valid one below rowCount.
    QVariant data(const QModelIndex &index, int role) const override {
        const BudgetExpensesRow &row = r_.rows[size_t(index.row())];
        if (role == Qt::DisplayRole) return BudgetExpensesCell(r_, row, index.column());
        if (role == Qt::FontRole && row.header) {
            QFont f;
            f.setBold(true);
            return f;
        }
        // Columns 0 and 1 keep the default alignment; the amounts begin at column 2.
        if (role == Qt::TextAlignmentRole && index.column() >= 2)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return BudgetExpensesTitles(r_).value(section);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const BudgetExpensesResult &r_;
};

// ---------------------------------------------------------------- query window

TfSamatosIslaiduUzkl::TfSamatosIslaiduUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfSamatosIslaiduUzkl"));
    setWindowTitle(kExpensesCaption);
    auto *grid = new QGridLayout(this);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    PadalinysEdit = labelledEdit(grid, "PadalinysEdit", "Padalinys", 1);
    ProjektasEdit = labelledEdit(grid, "ProjektasEdit", "Projektas", 2);
    IslaidaEdit = labelledEdit(grid, "IslaidaEdit", "Išlaidų straipsnis", 3);
    RadioGroup1 = radioBox(this, grid, 4, "RadioGroup1", QStringLiteral(" Pagal "),
                           {QStringLiteral("Padalinius"), QStringLiteral("Projektus")});
    RadioGroup2 = radioBox(this, grid, 5, "RadioGroup2", QStringLiteral(" Išlaidos "),
                           {QStringLiteral("Visos"), QStringLiteral("Samata"), QStringLiteral("Gautas finansavimas"),
                            QStringLiteral("Kasinės"), QStringLiteral("Faktinės"),
                            QStringLiteral("Kreditinis įsiskolinimas")});
    grid->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"), 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    // Hands the fields to the base window: the period field, the three code fields each with its
    // pick code, and the last field of the form. A new filter field needs its entry here too.
    keys.period = EditLaikotarpis;
    keys.picks = {{PadalinysEdit, kExpensesDepartmentsPick}, {ProjektasEdit, kExpensesProjectsPick}, {IslaidaEdit, kExpensesAccountsPick}};
    keys.last = IslaidaEdit;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    resize(420, 400);
}

// Reads the fields anew on each call; the period text is split into from and to by
// normalizePeriod, and the code lists are taken trimmed.
BudgetExpensesParams TfSamatosIslaiduUzkl::parameters() {
    BudgetExpensesParams p;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    p.dataFolder = core::session().dataFolder;
    p.departments = PadalinysEdit->text().trimmed();
    p.projects = ProjektasEdit->text().trimmed();
    p.items = IslaidaEdit->text().trimmed();
    p.byProjects = RadioGroup1->checkedId() == 1;
    // The button's position is looked up in kExpensesKinds: the sixth button has id 5 and gives
    // kind 7, not 5. With no button checked the id is -1, which the clamp turns into 0, the first
    // item. A new button needs a new array entry and a higher upper bound.
    p.kind = kExpensesKinds[std::clamp(RadioGroup2->checkedId(), 0, 5)];
    p.definition = ini::IniFile(core::session().pdbPath).readString(kExpensesSection, QStringLiteral("E1")).trimmed();
    return p;
}

// Stops with a message when the data folder has no BiudzetSamata.db, since the report is built
// from accumulated data.
void TfSamatosIslaiduUzkl::recordOk() {
    if (!db::Folder::tableExists(core::session().dataFolder, QStringLiteral("BiudzetSamata.db"))) {
        core::ShowErrorByCode(0, QStringLiteral("Nėra sukaupta duomenų."));
        return;
    }
    const BudgetExpensesParams p = parameters();
    auto *report = new TfSamatosIslaiduAtask(p, EditLaikotarpis->text());
    // The rows were already computed in the constructor, so it is known here whether the run was
    // cut short. Such a window has not been passed to openReport and is deleted directly.
    if (report->cutShort()) {
        delete report;
        return;
    }
    openReport(report);
}

// ---------------------------------------------------------------- report window

TfSamatosIslaiduAtask::TfSamatosIslaiduAtask(const BudgetExpensesParams &params, const QString &periodText,
                                             QWidget *parent)
    : ReportResultWindow(true, parent), params_(params), model_(new BudgetExpensesModel(result_, this)) {
    // The model was created in the initializer list over a still empty result_; the rows arrive at
    // the end of this constructor.
    setObjectName(QStringLiteral("TfSamatosIslaiduAtask"));
    setWindowTitle(BudgetExpensesCaption(params.kind));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    LabelLaikotarpis = namedLabel(this, "LabelLaikotarpis", periodText);
    LabelPadalinys = namedLabel(this, "LabelPadalinys");
    LabelProjektas = namedLabel(this, "LabelProjektas");
    LabelIstraipsnisCaption = namedLabel(this, "Label4", QStringLiteral("Istraipsnis:"));
    LabelIstraipsnis = namedLabel(this, "LabelIstraipsnis");
    head->addWidget(namedLabel(this, "Label1", QStringLiteral("Laikotarpis:")), 0, 0);
    head->addWidget(LabelLaikotarpis, 0, 1);
    head->addWidget(namedLabel(this, "Label2", QStringLiteral("Padalinys:")), 1, 0);
    head->addWidget(LabelPadalinys, 1, 1);
    head->addWidget(namedLabel(this, "Label3", QStringLiteral("Projektas:")), 2, 0);
    head->addWidget(LabelProjektas, 2, 1);
    head->addWidget(LabelIstraipsnisCaption, 3, 0);
    head->addWidget(LabelIstraipsnis, 3, 1);
    head->setColumnStretch(1, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("Formos"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinti formą"));
    sbXLS = excelButton("sbXLS");
    head->addWidget(SpeedButton1, 0, 2);
    head->addWidget(sbXLS, 0, 3);
    v->addLayout(head);
    AtaskGrid = reportGrid(model_, 4, false);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    v->addWidget(AtaskGrid, 1);

    auto *bottom = new QHBoxLayout;
    CheckBox3 = new QCheckBox(QStringLiteral(" Stulpelį iš viso nekelti į EXCEL-į"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    // Ticked at the start, so by default the template copy is made without the total column.
    CheckBox3->setChecked(true);
    SpeedButton3 = excelButton("SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    // CheckBox3 and SpeedButton3 are passed as extras and so appear just while the template box is
    // ticked.
    const TemplateRow t = templateRow(this, bottom, "Label6", QStringLiteral(" Suapvalinti iki tūkstančių"),
                                      QStringLiteral(" Ataskaita į EXCEL-io šabloną"), {CheckBox3, SpeedButton3});
    CheckBox1 = t.thousands;
    CheckBox2 = t.toggle;
    Label6 = t.addressLabel;
    Edit1 = t.address;
    SpeedButton2 = t.choose;
    Label13 = t.cornerLabel;
    Edit2 = t.corner;
    v->addLayout(bottom);
    // Bound to clicked, not toggled: CheckBox1Click sets the tick itself, and setChecked does not
    // send clicked, so the handler is not entered again.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // Held in a public function member, so a caller can put another way of choosing the file in
    // place of the dialog.
    chooseTemplate = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti katalogą"), QString(),
                                            QStringLiteral("Visi failai (*)"));
    };

    // The address and start cell come from the same section and keys that closeEvent writes.
    const ini::IniFile pdb(core::session().pdbPath);
    Edit1->setText(pdb.readString(kExpensesSection, QStringLiteral("Failas")));
    Edit2->setText(pdb.readString(kExpensesSection, QStringLiteral("Kampas")));
    // The caption lookups below run between this call and CloseCaptionQuery; a new one belongs
    // inside the pair.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(kExpensesDepartmentCaption, params.departments, LabelPadalinys);
    core::ShowCodeWithName(kExpensesProjectCaption, params.projects, LabelProjektas);
    // Checked before the quoting below, which would turn an empty list into '' and no longer look
    // empty. The heading's caption is cleared along with its value.
    if (params.items.isEmpty()) {
        LabelIstraipsnis->clear();
        LabelIstraipsnisCaption->clear();
    } else {
        // The item list is wrapped in single quotes, so 21 is looked up as '21'; departments and
        // projects go in as typed.
        core::ShowCodeWithName(kExpensesAccountCaption, u'\'' + params.items + u'\'', LabelIstraipsnis);
    }
    core::CloseCaptionQuery();

    resize(900, 520);
    // Runs after the widgets and headings exist. The model does not notice the assignment, hence
    // the reload that follows.
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildBudgetExpenses(params_, &progress); });
    model_->reload();
    // Set after the reload, when the grid has the columns of the real result. The two widths are
    // for the first two columns.
    setColumnWidths(AtaskGrid, {81, 249});
    if (!result_.message.isEmpty()) core::ShowErrorByCode(0, result_.message);
}

TfSamatosIslaiduAtask::~TfSamatosIslaiduAtask() = default;

// The texts are read back from the heading labels, so the outputs carry the same period and names
// as the window.
BudgetExpensesLabels TfSamatosIslaiduAtask::labels() const {
    return BudgetExpensesLabels{core::companySettings().company.IMPAV, LabelLaikotarpis->text(), LabelProjektas->text(),
                                LabelPadalinys->text(), LabelIstraipsnis->text()};
}

// Rounds result_ in place, so the grid and every output made afterwards use the rounded figures;
// the exact ones come back just by running the report again. The box is then disabled, because
// another click would round the rounded figures once more.
void TfSamatosIslaiduAtask::CheckBox1Click() {
    // Once, and for good.
    RoundBudgetExpensesToThousands(&result_);
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    model_->reload();
}

void TfSamatosIslaiduAtask::recordPrint() { SpeedButton1Click(); }

// The source holds its own copy of the result and lives until this method returns, so the pointer
// is good for the duration of the call.
void TfSamatosIslaiduAtask::SpeedButton1Click() {
    BudgetExpensesPrintSource source;
    source.result = result_;
    source.labels = labels();
    printforms::ShowPrintFormList(kBudgetExpensesDocumentType, 1, &source);
}

QString TfSamatosIslaiduAtask::sbXLSClick() { return ExportBudgetExpensesToExcel(result_, labels()); }

void TfSamatosIslaiduAtask::SpeedButton2Click() {
    const QString file = chooseTemplate ? chooseTemplate() : QString();
    // A cancelled dialog gives an empty name and leaves the earlier address in place.
    if (!file.isEmpty()) Edit1->setText(QDir::toNativeSeparators(file));
}

// Gives the path of the filled copy, or an empty string when the copying failed.
QString TfSamatosIslaiduAtask::SpeedButton3Click() {
    BudgetExpensesTemplate t;
    t.address = Edit1->text();
    t.corner = Edit2->text();
    // The box says to leave the total column out, hence the negation: ticked gives withTotal
    // false.
    t.withTotal = !CheckBox3->isChecked();
    t.dataFolder = core::session().dataFolder;
    t.workFolder = core::session().workFolder;
    const BudgetExpensesCopy e = CopyBudgetExpensesToTemplate(result_, t, core::today());
    // Comes before the test of ok, so the message is handed on for a successful copy as well as
    // for a failed one.
    core::ShowErrorByCode(0, e.message);
    if (!e.ok) return QString();
    process::launcher().openFile(e.copy);
    return e.copy;
}

// Saves the address and start cell on each close, even if no copy was made, so the next report
// window starts with them. Without a .pdb path nothing is written.
void TfSamatosIslaiduAtask::closeEvent(QCloseEvent *e) {
    if (!core::session().pdbPath.isEmpty()) {
        ini::IniFile pdb(core::session().pdbPath);
        pdb.writeString(kExpensesSection, QStringLiteral("Failas"), Edit1->text());
        pdb.writeString(kExpensesSection, QStringLiteral("Kampas"), Edit2->text());
    }
    ReportResultWindow::closeEvent(e);
}

// Also registers the printing that SpeedButton1Click relies on for its document type.
void registerBudgetExpensesWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfSamatosIslaiduUzkl"),
                              [](QMdiArea *area) { return new TfSamatosIslaiduUzkl(area); });
    registerBudgetExpensesPrinting();
}

}  // namespace budget
