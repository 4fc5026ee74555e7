/*
 * Asks for the period, client, department, expense item, grouping, form and document state of a
 * rent distribution report, then shows the result in a grid that can be printed or sent to Excel.
 * The query window turns its widgets into DistributionReportParams, and recordOk hands these to a
 * new report window. That window builds the report inside its constructor and keeps it in report_,
 * which the grid, the printout and the workbook read. The report's own caption suffix goes into
 * the window title, and both outputs take their title from there, so the title has to be set
 * before either runs.
 */
#include "rent/ui/distribution_report_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace rent {

namespace {

const QString kRptCaption = QStringLiteral("Nuomos paslaugų išlaidų paskirstymas");
// Numbers of the pick lists, paired with their edits in keys.picks. The document window passes the
// same 16 and 32 to core::PickOnKey for the department and the item.
constexpr int kRptClientPick = 10, kRptDepartmentPick = 16, kRptItemPick = 32;

// Gives button i the id i, so checkedId() is the position of the chosen text in the list. The
// first button starts checked, which needs at least one text, since button(0) is null in an empty
// group. Object names are built the same way, for example "RadioGroup1Item2" for the third button.
QButtonGroup *rptRadioBox(QWidget *owner, QVBoxLayout *into, const char *name, const QString &title,
                       const QStringList &texts) {
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    auto *bl = new QVBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts.at(i), box);
        b->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b, i);
        bl->addWidget(b);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

}  // namespace

TfNuomIslaidUzkl::TfNuomIslaidUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("TfNuomIslaidUzkl"));
    setWindowTitle(kRptCaption);
    QVBoxLayout *v = nullptr;
    QGridLayout *grid = queryGrid(&v);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    KlientasEdit = labelledEdit(grid, "KlientasEdit", "Klientas", 1);
    PadalinysEdit = labelledEdit(grid, "PadalinysEdit", "Padalinys", 2);
    IslaidaEdit = labelledEdit(grid, "IslaidaEdit", "Išlaidos kodas", 3);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    // The chosen text itself, not its index, goes to reportGroupingFromText, so rewording an entry
    // changes what that function has to recognise. The empty first entry is the default.
    ComboBoxGrupavimas->addItems({QString(), QStringLiteral("Padalinys"), QStringLiteral("Klientas")});
    ComboBoxGrupavimas->setCurrentIndex(0);
    ComboBoxGrupavimas->installEventFilter(this);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 4, 0);
    grid->addWidget(ComboBoxGrupavimas, 4, 1);
    auto *radios = new QHBoxLayout;
    auto *left = new QVBoxLayout, *right = new QVBoxLayout;
    radios->addLayout(left);
    radios->addLayout(right);
    v->addLayout(radios);
    RadioGroupForma = rptRadioBox(this, left, "RadioGroupForma", QStringLiteral(" Forma "),
                               {QStringLiteral("Trumpa"), QStringLiteral("Detali"), QStringLiteral("Galutinės sumos")});
    RadioGroup1 = rptRadioBox(this, right, "RadioGroup1", QStringLiteral("Paskirstymai"),
                           {QStringLiteral("Tik patvirtinti"), QStringLiteral("Nepatvirtinti"), QStringLiteral("Visi")});
    // rememberRow fills both member pointers through their addresses, so it has to run before the
    // lines that use the checkbox and before rememberParameters.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));
    keys.period = EditLaikotarpis;
    keys.picks = {{KlientasEdit, kRptClientPick}, {PadalinysEdit, kRptDepartmentPick}, {IslaidaEdit, kRptItemPick}};
    keys.last = ComboBoxGrupavimas;
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfNuomIslaidUzkl::~TfNuomIslaidUzkl() = default;

DistributionReportParams TfNuomIslaidUzkl::parameters() {
    DistributionReportParams p;
    normalizePeriod(EditLaikotarpis, &p.from, &p.to);
    p.departmentText = PadalinysEdit->text();
    p.clientText = KlientasEdit->text();
    p.itemText = IslaidaEdit->text();
    p.grouping = reportGroupingFromText(ComboBoxGrupavimas->currentText());
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first choice. With
    // "Detali" checked the value is 1.
    p.form = qMax(0, RadioGroupForma->checkedId());
    p.documents = qMax(0, RadioGroup1->checkedId());
    return p;
}

void TfNuomIslaidUzkl::recordOk() {
    // Goes before reading the edit below: parameters() normalises the period in EditLaikotarpis,
    // so the report's heading shows the same period that was calculated.
    const DistributionReportParams p = parameters();
    openReport(new TfNuomIslaidAtask(p, EditLaikotarpis->text()));
}

// ---------------------------------------------------------------- report window

TfNuomIslaidAtask::TfNuomIslaidAtask(const DistributionReportParams &params, const QString &periodText, QWidget *parent)
    : ReportResultWindow(true, parent) {
    // The widgets come first, then the report is calculated, then the title, labels and rows are
    // filled from it. The caller therefore receives a window that already holds its result.
    setObjectName(QStringLiteral("TfNuomIslaidAtask"));
    QVBoxLayout *v = nullptr;
    QHBoxLayout *top = nullptr;
    QVBoxLayout *labels = labelsHead(&v, &top);
    LabelLaikotarpis = headLabel(labels, "LabelLaikotarpis");
    LabelPadalinys = headLabel(labels, "LabelPadalinys");
    LabelKlientas = headLabel(labels, "LabelKlientas");
    sbXLS = excelButton("sbXLS");
    sbXLS->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS, 0, Qt::AlignTop);
    v->addLayout(top);
    // Six columns here, in the width list, in the row loop and in the printout's x positions; a
    // new column has to be added to each of them and to the titles.
    model_ = new QStandardItemModel(0, 6, this);
    model_->setHorizontalHeaderLabels(distributionReportTitles());
    AtaskGrid = reportGrid(model_, 2, true);
    AtaskGrid->setObjectName(QStringLiteral("AtaskGrid"));
    setColumnWidths(AtaskGrid, {64, 303, 49, 80, 64, 84});  // the numbers whole in this font
    v->addWidget(AtaskGrid, 1);
    resize(680, 460);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    const QString dataFolder = core::session().dataFolder;
    // Cancelled, the rows made so far stay on screen.
    core::runWithProgress([&](core::WorkProgress &progress) { report_ = BuildDistributionReport(dataFolder, params, &progress); });
    setWindowTitle(kRptCaption + report_.captionSuffix);
    LabelLaikotarpis->setText(QStringLiteral("Ataskaitinis laikotarpis: ") + periodText);
    LabelPadalinys->setText(report_.departmentLabel);
    LabelKlientas->setText(report_.clientLabel);
    // One message per client code that the report could not resolve, shown before the rows reach
    // the grid.
    for (int client : std::as_const(report_.unknownClients)) core::ShowErrorByCode(7, QString::number(client));
    for (const QStringList &row : std::as_const(report_.rows)) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 6; ++c) {
            // The printout's padding is for its own font: the grid aligns.
            auto *item = new QStandardItem(row.value(c).trimmed());
            // The last three columns are aligned right in each row; the first column only where it
            // holds something. row.value(c) gives an empty string for a missing cell, so a short
            // row is still filled up to six items.
            if (c >= 3 || (c == 0 && !row.value(c).isEmpty())) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    AtaskGrid->setFocus();
}

void TfNuomIslaidAtask::recordPrint() { PrintReport(); }

// Prints from report_ rather than from the grid, so cells keep the padding that the grid trims
// off. The callbacks hold the local texts by reference and must not run after this method returns.
core::PageDescription TfNuomIslaidAtask::PrintReport(const QString &pdfPath) {
    const QString today = core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString caption = windowTitle();
    return core::PrintTextOutput(QStringLiteral("NuomIslaid"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before p.begin so that the first page already gets its head.
        p.pageHead = [&](core::TextListPrinter &t) {
            core::printPageTop(t, heading, caption, 60);
            t.text(0, LabelLaikotarpis->text());
            t.skipLines(1);
            t.text(0, LabelPadalinys->text());
            t.text(110, LabelKlientas->text());
            t.skipLines(1);
            t.text(0, today);
            t.skipLines(1);
            t.frame(190, 3, {20, 100, 115, 140, 165});
            t.skipLines(1);
            t.text(5, QStringLiteral("Kodas"));
            t.text(50, QStringLiteral("Turinys"));
            t.text(102, QStringLiteral("Mvnt"));
            t.text(123, QStringLiteral("Kiekis"));
            t.text(146, QStringLiteral("Tarifas"));
            t.text(172, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        if (!p.begin(15)) return;
        // Left edges of the six cells. From the third on they lie 5 to the right of the positions
        // given to frame: 100 becomes 105, 115 becomes 120, 140 becomes 145 and 165 becomes 170.
        const double x[] = {0, 20, 105, 120, 145, 170};
        for (const QStringList &row : std::as_const(report_.rows)) {
            p.ensureRoom(3);
            for (int c = 0; c < 6; ++c) {
                // Only the description is cut, to its first 50 characters, so that it stays within
                // its column; the grid holds it whole.
                const QString cell = c == 1 ? row.value(c).left(50) : row.value(c);
                if (!cell.isEmpty()) p.text(x[c], cell);
            }
            p.skipLines(1);
        }
        p.end();
    });
}

// The sheet is filled from report_, with the title and period text taken from the window, and the
// result of FinishExcel is passed on.
QString TfNuomIslaidAtask::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Nuomos"));
    fillDistributionReportSheet(book.activeSheet(), report_, windowTitle(), LabelLaikotarpis->text());
    return core::FinishExcel(book, QStringLiteral("NUOMISLATASK"));
}

// Only the query window is registered by name; the report window needs parameters and is opened
// from recordOk.
void registerDistributionReportWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfNuomIslaidUzkl"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfNuomIslaidUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace rent
