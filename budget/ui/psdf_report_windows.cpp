/*
 * Collects the parameters of a PSDF report in one window and shows the rows built from them in
 * another. Confirming the query creates a report window, whose constructor builds the rows and
 * fills the grid; a build cut short drops that window before it is shown. The grid, both Excel
 * outputs and the printing read the one result held by the report window, so after a change to it
 * the grid model must be reloaded.
 */
#include "budget/ui/psdf_report_windows.h"

#include "budget/ui/budget_window_parts.h"
#include "budget/ui/psdf_print.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "platform/excel/workbook.h"
#include "platform/process/launcher.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace budget {

namespace {

const QString kCaption = QStringLiteral("PSDF biudžeto išlaidų apyskaita");
constexpr int kHelpContext = 23066;
constexpr int kAccountsPick = 4;
constexpr int kClientsPick = 10;
// Kinds for ShowCodeWithName, numbered apart from the pick lists: the client is 1 here and 10
// there.
constexpr int kClientCaption = 1;
constexpr int kAccountCaption = 10;

}  // namespace

// The grid over the report's rows: the amounts of the columns shown, right.
class PsdfGridModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so the result must stay in place while the model is in use.
    // The window assigns new contents to the same object and then calls reload().
    PsdfGridModel(const PsdfResult &r, QObject *parent) : QAbstractTableModel(parent), r_(r) {}
    // A full reset, because a changed result may show other columns as well as other rows. shown_
    // caches the indexes into a row's amounts that have a column.
    void reload() {
        beginResetModel();
        shown_ = PsdfShownAmounts(r_);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(r_.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        // Two fixed columns, code and name, come before the amounts: three amounts shown make five
        // columns.
        return parent.isValid() ? 0 : int(shown_.size()) + 2;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        const PsdfRow &row = r_.rows[size_t(index.row())];
        const int c = index.column();
        if (role == Qt::TextAlignmentRole && c >= 2) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        if (c == 0) return row.Kodas;
        if (c == 1) return row.Pavadinimas;
        // The column goes through shown_ to its amount: with shown_ = {0, 3}, column 3 reads
        // shown_[1] and so amounts[3].
        const std::optional<double> &a = row.amounts[size_t(shown_[size_t(c - 2)])];
        // An absent amount gives an empty cell, unlike a zero, which is printed. Thousands have
        // one decimal, other amounts two.
        return a ? QString::number(*a, 'f', r_.thousands ? 1 : 2) : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return core::FieldCaption(PsdfColumnTitles(r_).value(section));
        return QAbstractTableModel::headerData(section, o, role);
    }

private:
    const PsdfResult &r_;
    std::vector<int> shown_;
};

// ---------------------------------------------------------------- query window

TfPSDFapyskaitaUzkl::TfPSDFapyskaitaUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfPSDFapyskaitaUzkl"));
    setWindowTitle(kCaption);
    setProperty("helpContext", kHelpContext);
    auto *grid = new QGridLayout(this);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditIstraipsnis = labelledEdit(grid, "EditIstraipsnis", "Išlaidų straipsnis", 1);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 2);
    // parameters() reads the choice by its id: 1 in this group means by clients, 1 in the next
    // means by items. The ids of these texts must keep that meaning.
    RadioGroup1 = radioBox(this, grid, 3, "RadioGroup1", QStringLiteral(" Pagal "),
                           {QStringLiteral("Išlaidų straipsnius"), QStringLiteral("Klientus")});
    RadioGroup2 = radioBox(this, grid, 4, "RadioGroup2", QStringLiteral("Išlaidos pagal"),
                           {QStringLiteral("Skolos sąskaitą"), QStringLiteral("Išlaidų straipsnį")});
    CheckBox1 = new QCheckBox(QStringLiteral("Rodyti antrą kliento kodą"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 5, 0, 1, 2);
    grid->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"), 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    keys.period = EditLaikotarpis;
    keys.picks = {{EditIstraipsnis, kAccountsPick}, {EditKlientas, kClientsPick}};
    keys.last = EditKlientas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    resize(420, 330);
}

PsdfParams TfPSDFapyskaitaUzkl::parameters() {
    PsdfParams p;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    p.dataFolder = core::session().dataFolder;
    p.items = EditIstraipsnis->text().trimmed();
    p.clients = EditKlientas->text().trimmed();
    p.byClients = RadioGroup1->checkedId() == 1;
    p.byItems = RadioGroup2->checkedId() == 1;
    p.secondCode = CheckBox1->isChecked();
    return p;
}

void TfPSDFapyskaitaUzkl::recordOk() {
    // Must come before the period's text is read: parameters() normalises the period in its edit,
    // and the next line passes that text on as the report's period label.
    const PsdfParams p = parameters();
    auto *report = new TfPSDFapyskaita(p, EditLaikotarpis->text());
    // The constructor has already built the rows, so a cut-short build is known at once. The
    // window was never shown or closed, so WA_DeleteOnClose does not free it and it is deleted
    // here.
    if (report->cutShort()) {
        delete report;
        return;
    }
    openReport(report);
}

// ---------------------------------------------------------------- report window

TfPSDFapyskaita::TfPSDFapyskaita(const PsdfParams &params, const QString &periodText, QWidget *parent)
    : ReportResultWindow(true, parent), params_(params), model_(new PsdfGridModel(result_, this)) {
    setObjectName(QStringLiteral("TfPSDFapyskaita"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    Label1 = namedLabel(this, "Label1", QStringLiteral("Ataskaitinis laikotarpis: "));
    Label6 = namedLabel(this, "Label6", periodText);
    Label2 = namedLabel(this, "Label2", QStringLiteral("Išlaidų straipsnis:"));
    Label3 = namedLabel(this, "Label3");
    Label4 = namedLabel(this, "Label4", QStringLiteral("Klientas:"));
    Label5 = namedLabel(this, "Label5");
    head->addWidget(Label1, 0, 0);
    head->addWidget(Label6, 0, 1);
    head->addWidget(Label2, 1, 0);
    head->addWidget(Label3, 1, 1);
    head->addWidget(Label4, 2, 0);
    head->addWidget(Label5, 2, 1);
    head->setColumnStretch(1, 1);
    sbXLS = excelButton("sbXLS");
    head->addWidget(sbXLS, 0, 2, Qt::AlignRight);
    v->addLayout(head);
    Grid = reportGrid(model_, 4, true);
    Grid->setObjectName(QStringLiteral("Grid"));
    v->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    SpeedButton3 = excelButton("SpeedButton3");
    SpeedButton3->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    const TemplateRow t = templateRow(this, bottom, "Label7", QStringLiteral("Suapvalinti iki tūkstančių"),
                                      QStringLiteral("Ataskaita į EXCEL-io šabloną"), {SpeedButton3});
    CheckBox1 = t.thousands;
    CheckBox2 = t.toggle;
    Label7 = t.addressLabel;
    Edit1 = t.address;
    SpeedButton2 = t.choose;
    Label13 = t.cornerLabel;
    Edit2 = t.corner;
    v->addLayout(bottom);
    // The clicked signal comes from the user only; setChecked() in CheckBox1Click does not emit
    // it, so the rounding is not started a second time.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    chooseTemplate = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti katalogą"), QString(),
                                            QStringLiteral("Visi failai (*)"));
    };

    // Both captions are fetched between one open and close of the caption query.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(kClientCaption, params.clients, Label5);
    // The item's code is passed in quotes, 21 as '21', while the client's goes bare. An empty code
    // would still make a pair of quotes, so it is not looked up.
    if (params.items.isEmpty())
        Label3->clear();
    else
        core::ShowCodeWithName(kAccountCaption, u'\'' + params.items + u'\'', Label3);
    core::CloseCaptionQuery();

    resize(900, 520);
    // The result is assigned into the member the grid model already refers to. showRows() then
    // runs whether or not the build was cut short.
    buildWithProgress([&](core::WorkProgress &progress) { result_ = BuildPsdfReport(params_, &progress); });
    showRows();
}

TfPSDFapyskaita::~TfPSDFapyskaita() = default;

// Used after the build and after the rounding. Alignment and widths follow the reload, since the
// reset may have changed the columns they apply to.
void TfPSDFapyskaita::showRows() {
    model_->reload();
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setColumnWidths(Grid, {56, 296});
}

// Filled by position: title, period, item, client, end date. The order has to match the fields of
// PsdfLabels.
PsdfLabels TfPSDFapyskaita::labels() const {
    return PsdfLabels{windowTitle(), Label6->text(), Label3->text(), Label5->text(), params_.to};
}

// The rounding changes result_ itself and no unrounded copy is kept, so the workbook, the template
// copy and the printed forms are in thousands from here on too. That is why the box is locked.
void TfPSDFapyskaita::CheckBox1Click() {
    // Once, and for good.
    RoundPsdfToThousands(&result_);
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    showRows();
}

QString TfPSDFapyskaita::sbXLSClick() {
    try {
        // An ExcelError becomes a message and an empty path; other exceptions pass to the caller.
        return ExportPsdfToExcel(result_, labels());
    } catch (const excel::ExcelError &e) {
        core::ShowErrorByCode(0, QString::fromUtf8(e.what()));
        return QString();
    }
}

void TfPSDFapyskaita::SpeedButton2Click() {
    const QString file = chooseTemplate ? chooseTemplate() : QString();
    // An empty name, as from a cancelled dialog, keeps the template chosen before.
    if (!file.isEmpty()) Edit1->setText(QDir::toNativeSeparators(file));
}

QString TfPSDFapyskaita::SpeedButton3Click() {
    const PsdfTemplateCopy e =
        CopyPsdfToTemplate(result_, Edit1->text(), Edit2->text(), core::session().workFolder, core::today());
    if (!e.ok) {
        core::ShowErrorByCode(0, e.message);
        return QString();
    }
    // What is opened is the filled copy, not the template named in Edit1.
    process::launcher().openFile(e.copy);
    return e.copy;
}

void TfPSDFapyskaita::recordPrint() { PrintPsdfReport(result_, labels()); }

void registerPsdfReportWindows(core::FormRegistry &registry) {
    core::registerQueryWindow(registry, QStringLiteral("TfPSDFapyskaitaUzkl"),
                              [](QMdiArea *area) { return new TfPSDFapyskaitaUzkl(area); });
}

}  // namespace budget
