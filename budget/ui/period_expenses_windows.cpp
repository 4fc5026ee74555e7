/*
 * Asks for a reporting period, an optional services period and code filters, then shows the
 * expenses found and exports them to a workbook or CSV. The query window checks the services
 * period itself, when the field is left and again on OK, and passes the parameters to the report
 * window. That window computes its rows in the constructor into one result, which the grid model
 * refers to and both exports read.
 */
#include "budget/ui/period_expenses_windows.h"

#include "budget/ui/budget_window_parts.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/session_state.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "reports/ui/csv_output.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace budget {

namespace {

const QString kPeCaption = QStringLiteral("Išlaidos už laikotarpį");
constexpr int kPeDepartmentsPick = 16;
constexpr int kPeClientsPick = 10;
constexpr int kPePersonsPick = 1;
constexpr int kPeHelpContext = 32185;

// Two empty ends give a bare "-", which is what the services heading shows when both ends are
// empty.
QString peRange(const QString &from, const QString &to) { return from + QLatin1Char('-') + to; }

}  // namespace

// The grid over the report's rows: amounts "0.00" on the right.
class PeriodExpensesModel : public QAbstractTableModel {
public:
    // Refers to the window's result without copying it; reload() must follow each new assignment.
    PeriodExpensesModel(const PeriodExpensesResult &r, QObject *parent) : QAbstractTableModel(parent), r_(r) {}
    void reload() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(r_.rows.size()); }
    // The 12 columns must agree with PeriodExpensesTitles, PeriodExpensesCell and the 12 widths
    // set in the report window.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 12; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role == Qt::DisplayRole) return PeriodExpensesCell(r_.rows[size_t(index.row())], index.column());
        // Columns 6, 7 and 8 hold the amounts; a column inserted before them shifts these bounds.
        if (role == Qt::TextAlignmentRole && index.column() >= 6 && index.column() <= 8)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return core::FieldCaption(PeriodExpensesTitles().value(section));
        if (o == Qt::Horizontal && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const PeriodExpensesResult &r_;
};

// ---------------------------------------------------------------- query window

TfPardPajamUzkl::TfPardPajamUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfPardPajamUzkl"));
    setWindowTitle(kPeCaption);
    setProperty("helpContext", kPeHelpContext);
    auto *grid = new QGridLayout(this);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    Edit1 = labelledEdit(grid, "Edit1", "Paslaugų laikotarpis", 1);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 2);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 3);
    EditAgentas = labelledEdit(grid, "EditAgentas", "Asmuo", 4);
    // The goods and group lists are not offered: hidden and cleared on every run.
    EditPreke = labelledEdit(grid, "EditPreke", "Prekė", 5);
    EditGrupe = labelledEdit(grid, "EditGrupe", "Grupė", 6);
    for (QLineEdit *e : {EditPreke, EditGrupe}) {
        e->hide();
        // The caption sits in column 0 of the field's row, 5 or 6, and would stay visible if just
        // the edit were hidden. The rows here must match those given to labelledEdit, as an empty
        // cell has no item to ask for its widget.
        if (QWidget *label = grid->itemAtPosition(e == EditPreke ? 5 : 6, 0)->widget()) label->hide();
    }
    grid->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"), 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    // Edit1 is not among the keys, so this window filters its events itself to check and pick the
    // services period.
    keys.period = EditLaikotarpis;
    keys.picks = {{EditPadalinys, kPeDepartmentsPick}, {EditKlientas, kPeClientsPick}, {EditAgentas, kPePersonsPick}};
    keys.last = EditAgentas;
    Edit1->installEventFilter(this);
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    resize(440, 240);
}

// Tells whether the services field may be left. Blank text is accepted, as this period is
// optional; a valid one is rewritten in the from-to form, and a refused one stays as typed.
bool TfPardPajamUzkl::leaveServices() {
    const QString text = Edit1->text();
    if (text.trimmed().isEmpty() || leavingServices_) return true;
    QString from, to;
    // Raised during the check, so that a loss of focus caused by the check itself does not start a
    // second one.
    leavingServices_ = true;
    const bool ok = core::AcceptTypedPeriod(text, &from, &to);
    leavingServices_ = false;
    if (!ok) return false;
    Edit1->setText(peRange(from, to));
    return true;
}

bool TfPardPajamUzkl::eventFilter(QObject *o, QEvent *e) {
    if (o == Edit1) {
        // After a refused period the focus is put back by a zero timer, once the current focus
        // change is over; setting it at once would interfere with that change. The event still
        // goes to the edit, which needs it to finish its own focus handling.
        if (e->type() == QEvent::FocusOut && !leavingServices_ && !leaveServices()) {
            QPointer<QLineEdit> edit = Edit1;
            QTimer::singleShot(0, this, [edit] {
                if (edit) edit->setFocus();
            });
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!k->text().isEmpty()) {
                // PickPeriodOnKey gets the key by pointer; a null key afterwards means it was used
                // up, and returning true keeps it from the edit. Keys without text, such as the
                // arrows, skip this.
                QChar key = k->text().at(0);
                core::PickPeriodOnKey(Edit1, &key);
                if (key.isNull()) return true;
            }
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

PeriodExpensesParams TfPardPajamUzkl::parameters() {
    PeriodExpensesParams p;
    p.dataFolder = core::session().dataFolder;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    // With a blank field the services dates keep the defaults of the parameters, and
    // normalizePeriod is not called for it.
    if (!Edit1->text().trimmed().isEmpty()) normalizePeriod(Edit1, &p.servicesFrom, &p.servicesTo);
    p.clients = EditKlientas->text().trimmed();
    p.departments = EditPadalinys->text().trimmed();
    p.persons = EditAgentas->text().trimmed();
    EditPreke->clear();
    EditGrupe->clear();
    return p;
}

void TfPardPajamUzkl::recordOk() {
    // OK can come while the cursor is still in the field, before any loss of focus has checked it.
    // A refused period ends the run here.
    if (Edit1->hasFocus() && !leaveServices()) return;
    // The report is created inside the callback, so its calculation, done in the constructor, also
    // runs under runKeepingToolbar.
    runKeepingToolbar([this] { openReport(new TfPardPajamAtask(parameters())); });
}

// ---------------------------------------------------------------- report window

TfPardPajamAtask::TfPardPajamAtask(const PeriodExpensesParams &params, QWidget *parent)
    : ReportResultWindow(false, parent), params_(params), model_(new PeriodExpensesModel(result_, this)) {
    setObjectName(QStringLiteral("TfPardPajamAtask"));
    setWindowTitle(kPeCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    // Puts a caption and its value side by side: column 0 fills cells 0 and 1, column 2 fills 2
    // and 3. The caption pointer may be null, as for Label1, which has no member to store it in.
    const auto pair = [&](int row, int column, const char *name, const QString &caption, const char *valueName,
                          QLabel **captionLabel, QLabel **value) {
        QLabel *c = namedLabel(this, name, caption);
        *value = namedLabel(this, valueName);
        if (captionLabel) *captionLabel = c;
        head->addWidget(c, row, column);
        head->addWidget(*value, row, column + 1);
        return c;
    };
    pair(0, 0, "Label1", QStringLiteral("Ataskaitinis laikotarpis: "), "Label6", nullptr, &Label6);
    pair(0, 2, "Label11", QStringLiteral("Paslaugų data:"), "Label12", &Label11, &Label12);
    pair(1, 0, "Label4", QStringLiteral("Padalinys:"), "Label7", &Label4, &Label7);
    pair(1, 2, "Label9", QStringLiteral("Klientas:"), "Label10", &Label9, &Label10);
    pair(2, 0, "Label2", QStringLiteral("Prekė:"), "Label3", &Label2, &Label3);
    pair(2, 2, "Label5", QStringLiteral("Grupė:"), "Label8", &Label5, &Label8);
    // The goods and group headings are hidden but still exist, because labels() reads their texts
    // for the exports.
    for (QLabel *l : {Label2, Label3, Label5, Label8}) l->hide();
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    sbXLS = excelButton("sbXLS");
    SpeedButton3 = csvButton("SpeedButton3");
    head->addWidget(sbXLS, 0, 4);
    head->addWidget(SpeedButton3, 0, 5);
    v->addLayout(head);
    Grid = reportGrid(model_, 4, false);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    chooseCsvFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("CSV failo katalogas"), start);
    };

    Label6->setText(peRange(params.from, params.to));
    Label12->setText(peRange(params.servicesFrom, params.servicesTo));
    // The numbers are caption codes, not the pick codes above: clients are 1 here but 10 in the
    // query window, where 1 stands for persons. The persons filter gets no heading, though it is
    // part of the parameters.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(1, params.clients, Label10);
    core::ShowCodeWithName(5, QString(), Label3);
    core::ShowCodeWithName(6, QString(), Label8);
    core::ShowCodeWithName(8, params.departments, Label7);
    core::CloseCaptionQuery();

    resize(1000, 560);
    // Fills the result the model already refers to, so the reload has to come after it.
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildPeriodExpenses(params_, &progress); });
    model_->reload();
    setColumnWidths(Grid, {84, 60, 60, 238, 62, 66, 74, 72, 82, 78, 160, 200});
}

TfPardPajamAtask::~TfPardPajamAtask() = default;

// Collects the headings as shown, so the workbook and the CSV carry the same texts as the window.
PeriodExpensesLabels TfPardPajamAtask::labels() const {
    PeriodExpensesLabels l;
    l.caption = windowTitle();
    l.company = core::companyHeadingLine();
    l.period = Label6->text();
    l.services = Label12->text();
    l.department = Label7->text();
    l.client = Label10->text();
    l.goods = Label3->text();
    l.group = Label8->text();
    return l;
}

// The folder chooser is passed along as a function member, which a caller can replace to avoid the
// dialog.
QString TfPardPajamAtask::SpeedButton3Click() {
    return trade::WriteReportCsv(QStringLiteral("PaslaugosUz"), QString::fromLatin1(kPeriodExpensesCsvName),
                                 PeriodExpensesCsv(result_, labels(), core::systemDateText(core::today())),
                                 chooseCsvFolder);
}

QString TfPardPajamAtask::sbXLSClick() { return ExportPeriodExpensesToExcel(result_, labels()); }

void registerPeriodExpensesWindows(core::FormRegistry &registry) {
    // The string must equal the class name by which a menu opens the window.
    core::registerQueryWindow(registry, QStringLiteral("TfPardPajamUzkl"),
                              [](QMdiArea *area) { return new TfPardPajamUzkl(area); });
}

}  // namespace budget
