/*
 * Carries a financial report from the choice of a definition to its computed result in four
 * windows. TfAtVartSar lists the definitions and opens TAp2Forma with the chosen one; TAp2Forma
 * gathers periods, filters and switches, turns them into PeriodParameters and opens the window
 * that the computation calls for. TAFinrod and TfrmItFinRod compute from those parameters, keep
 * the result in result_ and serve grid, printing and exports from it. The windows know each other
 * only by their registered names and pass data as request payloads, so registerIndicatorWindows
 * has to run before the first of them is opened.
 */
#include "tax/ui/indicator_windows.h"
#include "tax/ui/computing_window_parts.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "platform/process/launcher.h"
#include "core/excel_handover.h"
#include "printforms/printing.h"
#include "tax/forms/tax_workbooks.h"
#include "tax/amount_texts.h"
#include "tax/indicators/fin_container.h"
#include "tax/open_requests.h"
#include "tax/ui/indicator_print.h"
#include "tax/ui/user_report_window.h"
#include "core/ui/mdi_area.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

namespace {

QString familyCaption(DefinitionFamily f) {
    return f == DefinitionFamily::Indicators ? QStringLiteral("Finansiniai rodikliai") : QStringLiteral("Vartotojo ataskaitos");
}

// Qt reports the main Enter key and the one on the number pad as different keys, so both are
// tested. The type is checked first because the cast holds for key events only.
bool isEnter(QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// ---- TfAtVartSar

TfAtVartSar::TfAtVartSar(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), mode_(request.DefinitionListCode), grid_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("TfAtVartSar"));
    // Qt deletes the window once it is closed, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Any mode but the indicators' computation lists the user reports.
    if (mode_ != u"@@13") mode_ = QStringLiteral("@@23");
    // Comes after the mode has been settled, so that caption, list and the request sent on by
    // recordOk agree on one family.
    const DefinitionFamily family = familyOfMode(mode_);
    setWindowTitle(familyCaption(family));
    auto *layout = new QVBoxLayout(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setColumnCount(2);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Bylos kodas"), QStringLiteral("Pavadinimas")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter sees Enter before the table does, which lets the key choose a row.
    grid_->installEventFilter(this);
    // recordOk works on the current row, so the clicked row is made current first.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        grid_->setCurrentCell(row, 0);
        recordOk();
    });
    layout->addWidget(grid_);
    DefinitionStore store(family);
    // The list is kept beside the grid, and grid row i is rows_[i]. Sorting the grid alone would
    // make recordOk open another definition than the one shown.
    rows_ = store.definitions();
    grid_->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(rows_[size_t(i)].Bylos_kodas));
        grid_->setItem(i, 1, new QTableWidgetItem(rows_[size_t(i)].Pavadinimas));
    }
    // With a first row chosen, Enter works at once. An empty list leaves the current row at -1,
    // which recordOk turns away.
    if (!rows_.empty()) grid_->setCurrentCell(0, 0);
}

bool TfAtVartSar::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && isEnter(e)) {
        recordOk();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Sends the whole definition along with the mode, so the parameter window need not look it up
// again. The new window opens in the MDI area that encloses this one.
void TfAtVartSar::recordOk() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= int(rows_.size())) return;
    core::OpenRequest r(QStringLiteral("TAp2Forma"));
    ChosenDefinitionRequest p;
    p.reportModeCode = mode_;
    p.definition = rows_[size_t(row)];
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

// The braces set every action to false; only Gerai is then offered.
std::array<bool, core::RecordActionCount> TfAtVartSar::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

// The first entry is 1 only if the list has rows, so an empty list offers nothing to confirm.
core::ToolbarState TfAtVartSar::toolbarState() const { return {rows_.empty() ? 0 : 1, 0, 0, 0, 0, 0, 0, 0}; }

// ---- TAp2Forma

TAp2Forma::TAp2Forma(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TAp2Forma"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A request without a payload gives default values. The definition code is then blank, and
    // recordOk stops on that.
    const ChosenDefinitionRequest p = request.payloadOr<ChosenDefinitionRequest>();
    mode_ = p.reportModeCode;
    definition_ = p.definition;
    setWindowTitle(definition_.Pavadinimas);
    const bool userReport = mode_ == u"@@23";
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QString labels[] = {QStringLiteral("Ataskaitinis &laikotarpis"), QStringLiteral("Padalinys"),
                              QStringLiteral("Projektas"), QStringLiteral("Objektas"),
                              userReport ? QStringLiteral("Patvirtintos samatos laikotarpis")
                                         : QStringLiteral("Praėjęs laikotarpis")};
    // The position in edits_ carries the meaning: 0 is the period, 1 department, 2 project, 3
    // object and 4 the second period. The object names count from 1, so edits_[3] is "Edit4".
    // eventFilter and recordOk depend on this order.
    for (int i = 0; i < 5; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edits_[i]->installEventFilter(this);
        form->addRow(labels[i], edits_[i]);
    }
    layout->addLayout(form);
    // The object name given here is what box() searches for, so it must stay unique among the
    // check boxes of this window.
    const auto check = [this](const char *name, const QString &text, QLayout *into) {
        auto *b = new QCheckBox(text, this);
        b->setObjectName(QLatin1String(name));
        into->addWidget(b);
        return b;
    };
    subDepartments_ = check("CheckBox4", QStringLiteral("Pridėti  pagr.padalinio poskyrius"), layout);
    auto *columns = new QGroupBox(this);
    columns->setObjectName(QStringLiteral("GroupBox1"));
    auto *cl = new QVBoxLayout(columns);
    // Adding a box to the group's layout makes it a child of the group, so hiding the group
    // further down hides these four boxes together.
    opening_ = check("CBox2", QStringLiteral("Pradinis likutis"), cl);
    turnovers_ = check("CBox1", QStringLiteral("Debeto,kredito apyvartos"), cl);
    change_ = check("CBoxPokytis", QStringLiteral("Pokytis"), cl);
    closing_ = check("CBoxGlikutis", QStringLiteral("Galutinis likutis"), cl);
    layout->addWidget(columns);
    skipClosing_ = check("CheckBox1", QStringLiteral("Neimti pajamų sąnaudų suvestinės"), layout);
    grouping_ = new QComboBox(this);
    grouping_->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    grouping_->addItems({QString(), QStringLiteral("Padalinys"), QStringLiteral("Projektas"), QStringLiteral("Objektas")});
    layout->addWidget(grouping_);
    // User reports get the grouping list, the indicators get the column switches and the box about
    // closing operations. Hidden controls keep their values, and recordOk still reads them.
    columns->setVisible(!userReport);
    grouping_->setVisible(userReport);
    skipClosing_->setVisible(!userReport);
    auto *bottom = new QHBoxLayout;
    remember_ = new QCheckBox(QStringLiteral("Įsiminti parametrus"), this);
    remember_->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    auto *clear = new QPushButton(QStringLiteral("Išvalyti"), this);
    clear->setObjectName(QStringLiteral("SpeedButton1"));
    bottom->addWidget(remember_);
    bottom->addWidget(clear);
    layout->addLayout(bottom);
    // The controls remembered in the database's settings file.
    setProperty("querySection", QStringLiteral("QueryTAp2Forma"));
    memory_ = new core::TUzklParametrai(this);
    memory_->CheckBoxIsiminti = remember_;
    connect(clear, &QPushButton::clicked, this, [this] { memory_->ClearEdits(this); });
    // Comes last, when the controls it may fill exist and the memory object knows its check box.
    memory_->Load(core::session().pdbPath);
}

// Saves before the base class handles the closing, while the controls still hold their values.
void TAp2Forma::closeEvent(QCloseEvent *e) {
    memory_->Save(core::session().pdbPath);
    QWidget::closeEvent(e);
}

// Searches nested children too, so it also finds the boxes inside the group. The result is null
// when no box has the name.
QCheckBox *TAp2Forma::box(const char *name) const { return findChild<QCheckBox *>(QLatin1String(name)); }

// Watches the five edits for three things: "+" opens a pick list, Enter in the object field
// confirms, and leaving a period field tidies its text. Returning true keeps the key from the
// edit; what is not handled goes on to the base class.
bool TAp2Forma::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys such as the arrows bring no text. They give a null character, which matches nothing
        // below.
        QChar key = k->text().isEmpty() ? QChar() : k->text().at(0);
        if (key == u'+') {
            if (o == edits_[0] || o == edits_[4]) {
                core::PickPeriodOnKey(static_cast<QLineEdit *>(o), &key);
                // The picker clears the character when it has dealt with the key. Only then is the
                // key swallowed; otherwise "+" reaches the edit as ordinary input.
                return key.isNull();
            }
            // The number tells PickOnKey which list belongs to the field. Here "+" is swallowed
            // whatever the picker does, so it cannot be typed into department, project or object.
            const int kind = o == edits_[1] ? 16 : o == edits_[2] ? 22 : o == edits_[3] ? 23 : 0;
            if (kind) {
                core::PickOnKey(kind, static_cast<QWidget *>(o), key);
                return true;
            }
        }
        // The object field is the only one in which Enter starts the computation; elsewhere the
        // key passes through.
        if (o == edits_[3] && isEnter(e)) {
            recordOk();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && (o == edits_[0] || o == edits_[4])) {
        auto *edit = static_cast<QLineEdit *>(o);
        // A blank period stays blank. The two dates that the call also returns are not needed
        // here, only the rewritten text. The event is not swallowed, because the edit must still
        // learn that it lost the focus.
        if (!edit->text().trimmed().isEmpty()) {
            QString text = edit->text(), from, to;
            core::NormalizePeriodEdit(&text, &from, &to);
            edit->setText(text);
        }
    }
    return QWidget::eventFilter(o, e);
}

void TAp2Forma::recordOk() {
    // Opened without a chosen definition there is nothing to compute.
    if (definition_.Bylos_kodas.trimmed().isEmpty()) return;
    PeriodFormInput in;
    in.reportModeCode = mode_;
    in.definition = definition_;
    in.period = edits_[0]->text();
    in.department = edits_[1]->text();
    in.project = edits_[2]->text();
    in.object = edits_[3]->text();
    in.secondPeriod = edits_[4]->text();
    in.subDepartments = subDepartments_->isChecked();
    in.openingBalance = opening_->isChecked();
    in.turnovers = turnovers_->isChecked();
    in.change = change_->isChecked();
    in.closingBalance = closing_->isChecked();
    in.skipClosingOperations = skipClosing_->isChecked();
    in.grouping = grouping_->currentText();
    // Takes the input by address and may rewrite the periods, so the two fields are set from it
    // afterwards and show what is really computed.
    const PeriodParameters params = PreparePeriodParameters(&in);
    edits_[0]->setText(in.period);
    edits_[4]->setText(in.secondPeriod);
    // The computation derived from the input decides which window opens; the payload is the same
    // for each of them. This window stays open, so the parameters can be changed and run again.
    core::OpenRequest r(computationWindow(computationOf(in)));
    ComputationRequest p;
    p.params = params;
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

std::array<bool, core::RecordActionCount> TAp2Forma::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TAp2Forma::toolbarState() const { return {1, 0, 0, 0, 0, 0, 0, 0}; }

// ---- TAFinrod

TAFinrod::TAFinrod(const PeriodParameters &params, QWidget *parent)
    : QWidget(parent), params_(params), columns_(indicatorColumns(params)) {
    setObjectName(QStringLiteral("TAFinrod"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(params.title);
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QVBoxLayout;
    // compute() fills these labels from an array in the same order, so the two counts of six
    // belong together.
    for (int i = 0; i < 6; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        panel->addWidget(labels_[i]);
    }
    layout->addLayout(panel);
    auto *buttons = new QHBoxLayout;
    template1_ = new QPushButton(QStringLiteral("Šablonas 1"), this);
    template1_->setObjectName(QStringLiteral("SpeedButton1"));
    template1_->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\",prad.likutis,gal.likutis)"));
    template2_ = new QPushButton(QStringLiteral("Šablonas 2"), this);
    template2_->setObjectName(QStringLiteral("SpeedButton2"));
    template2_->setToolTip(QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\",gal.likutis,prad.likutis)"));
    excel_ = new QPushButton(QStringLiteral("EXCEL"), this);
    excel_->setObjectName(QStringLiteral("sbXLS"));
    excel_->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // Reads result_ at the moment of the click, so the workbook has thousands once the switch has
    // been made.
    connect(excel_, &QPushButton::clicked, this, [this] {
        excel::Workbook wb = core::StartExcel(QStringLiteral("Finansiniai rodikliai"));
        FillIndicatorWorkbook(wb.activeSheet(), result_, columns_);
        core::FinishExcel(wb, QStringLiteral("FIN"));
    });
    buttons->addWidget(excel_);
    forms_ = new QPushButton(QStringLiteral("Dokumentų sąrašas"), this);
    forms_->setObjectName(QStringLiteral("Button1"));
    // The list gets the address of this window's own result, not a copy, so it is valid only as
    // long as the window lives.
    connect(forms_, &QPushButton::clicked, this, [this] { printforms::ShowPrintFormList(kIndicatorDocumentType, 1, &result_); });
    buttons->addWidget(forms_);
    thousands_ = new QCheckBox(QStringLiteral(" Suapvalinti iki tūkstančių"), this);
    thousands_->setObjectName(QStringLiteral("CheckBox1"));
    buttons->addWidget(template1_);
    buttons->addWidget(template2_);
    buttons->addWidget(thousands_);
    buttons->addStretch();
    layout->addLayout(buttons);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_);
    // Both buttons share one export and differ only in the order of the two balances: the first
    // puts the opening balance before the closing one, the second turns them round.
    connect(template1_, &QPushButton::clicked, this, [this] { exportToTemplate(false); });
    connect(template2_, &QPushButton::clicked, this, [this] { exportToTemplate(true); });
    // The switch goes one way. After it succeeds the box is disabled, since result_ itself has
    // been changed and the exact amounts are not kept here. If SwitchToThousands returns false,
    // grid and box stay as they are.
    connect(thousands_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on || !SwitchToThousands(result_)) return;
        thousands_->setEnabled(false);
        show();
    });
}

// Called after the window is on screen. A conversion error is reported, but the labels and the
// grid are still filled with the result that came back.
void TAFinrod::compute(core::WorkProgress *progress) {
    result_ = ComputeIndicators(params_, progress);
    if (!result_.conversionError.isEmpty())
        core::ShowErrorByCode(5, result_.conversionError);
    const QString texts[] = {result_.companyHeading, result_.periodLabel, result_.secondLabel,
                             result_.departmentLabel, result_.projectLabel, result_.objectLabel};
    for (int i = 0; i < 6; ++i) labels_[i]->setText(texts[i]);
    show();
}

// Fills the grid from result_. It hides QWidget::show for calls made through this class, so making
// the window visible is left to core::showWindow. Rows marked "N" appear here too, although the
// printout omits them.
void TAFinrod::show() {
    QStringList titles{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    std::vector<IndicatorColumn> shown;
    for (int c = 0; c < IndicatorColumnCount; ++c)
        if (columns_.shown[size_t(c)]) {
            shown.push_back(IndicatorColumn(c));
            // The title of the total column depends on the parameters and comes from columns_; the
            // others have fixed titles.
            titles << (c == ColSuma ? columns_.sumaTitle : indicatorColumnTitle(IndicatorColumn(c)));
        }
    // clear() removes the headings along with the cells, so the headings are set again after it.
    grid_->clear();
    grid_->setColumnCount(int(titles.size()));
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setRowCount(int(result_.rows.size()));
    for (int i = 0; i < int(result_.rows.size()); ++i) {
        const IndicatorRow &row = result_.rows[size_t(i)];
        const bool bold = row.SpPoz == u"R";
        QStringList cells{row.Kodas, row.Pavadinimas};
        for (IndicatorColumn c : shown) {
            QString t = indicatorAmountText(result_, row, c);
            // A bold row shows two decimals whatever its rounding.
            if (bold && !t.isEmpty()) t = QString::number(numberOfText(t), 'f', 2).rightJustified(12);
            cells << t;
        }
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // Code and name take columns 0 and 1, so the amounts begin at 2, whichever of them are
            // shown.
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
}

// Returns the path of the filled copy after opening it with the launcher, or an empty text after
// showing the error message.
QString TAFinrod::exportToTemplate(bool secondFirst) {
    const TemplateExport e =
        ExportIndicatorsToTemplate(result_, columns_, secondFirst, params_.excelTemplatePath, params_.excelTemplateCorner,
                                   core::session().workFolder, core::today());
    if (!e.ok) {
        core::ShowErrorByCode(0, e.message);
        return QString();
    }
    process::launcher().openFile(e.copy);
    return e.copy;
}

void TAFinrod::recordPrint() { PrintIndicators(result_); }

std::array<bool, core::RecordActionCount> TAFinrod::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TAFinrod::toolbarState() const { return {0, 0, 0, 0, 1, 0, 0, 0}; }

// The names registered here are those used in the open requests, so a renamed window must be
// changed in both places. Each function creates its window, places it in the area and returns it.
void registerIndicatorWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfAtVartSar"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfAtVartSar(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TAp2Forma"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TAp2Forma(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TAFinrod"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TAFinrod(r.payloadOr<ComputationRequest>().params);
                              // A request without a payload leads to a computation with default
                              // parameters.
                              core::showWindow(w, area, {}, true);
                              // The window is shown first and computed second, so it is already
                              // visible while the progress runs. The progress object lives only
                              // for this one computation.
                              core::ProgressWindowProgress progress;
                              w->compute(&progress);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfrmItFinRod"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmItFinRod(r.payloadOr<ComputationRequest>().params);
                              core::showWindow(w, area, {}, true);
                              core::ProgressWindowProgress progress;
                              w->compute(&progress);
                              return w;
                          });
    registerUserReportWindow(registry);
}

TfrmItFinRod::TfrmItFinRod(const PeriodParameters &params, QWidget *parent) : QWidget(parent), params_(params) {
    setObjectName(QStringLiteral("TfrmItFinRod"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(params.title);
    auto *layout = new QVBoxLayout(this);
    AddCaptionLabels(this, layout, labels_, 3);
    auto *buttons = new QHBoxLayout;
    sbXLS = AddExportButton(this, buttons, QStringLiteral("EXCEL"), "sbXLS", QStringLiteral("Ataskaitą į EXCEL"));
    SpeedButton1 = AddExportButton(this, buttons, QStringLiteral("Šablonas"), "SpeedButton1",
                                   QStringLiteral("Ataskaitą į EXCEL (pagal FM \"šabloną\")"));
    CheckBox1 = AddThousandsBox(this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    grid_ = AddReportGrid(this, layout);
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ExportToTemplate(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // The test of result_.thousands keeps the amounts from being divided a second time. As in
        // TAFinrod there is no way back, so the box is disabled after the switch.
        if (!on || result_.thousands) return;
        assets::ToThousands(result_);
        CheckBox1->setEnabled(false);
        show();
    });
    resize(760, 520);
}

// Works on the session's data folder. The three labels get heading, period label and period text
// in that order; a conversion error is shown without stopping the display.
void TfrmItFinRod::compute(core::WorkProgress *progress) {
    result_ = assets::ComputeIndicators(core::session().dataFolder, params_, progress);
    if (!result_.conversionError.isEmpty()) core::ShowErrorByCode(5, result_.conversionError);
    labels_[0]->setText(result_.companyHeading);
    labels_[1]->setText(result_.periodLabel);
    labels_[2]->setText(result_.periodText);
    show();
}

// The five columns are fixed, and the amounts arrive as finished text. A row number of 0 is shown
// as an empty cell, and rows marked "N" are listed as well.
void TfrmItFinRod::show() {
    grid_->clear();
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"),
                                      QStringLiteral("Mat.turtas"), QStringLiteral("Nemat.turtas")});
    grid_->setRowCount(int(result_.rows.size()));
    for (int i = 0; i < int(result_.rows.size()); ++i) {
        const assets::AssetIndicatorRow &row = result_.rows[size_t(i)];
        const QString cells[] = {row.Nr ? QString::number(row.Nr) : QString(), row.Kodas, row.Pavadinimas, row.MSuma,
                                 row.NSuma};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
    // The widths come after setColumnCount, because a column must exist before it can be given
    // one.
    grid_->setColumnWidth(0, 40);
    grid_->setColumnWidth(1, 80);
    grid_->setColumnWidth(2, 320);
}

QString TfrmItFinRod::sbXLSClick() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Finansiniai rodikliai"));
    assets::FillAssetIndicatorSheet(wb.activeSheet(), result_);
    return core::FinishExcel(wb, QStringLiteral("FIN"));
}

// An empty path means failure, and message then holds the text for the user. On success the copy
// is opened and its path returned.
QString TfrmItFinRod::ExportToTemplate() {
    QString message;
    const QString copy = assets::ExportAssetIndicatorsToTemplate(result_, params_.excelTemplatePath,
                                                                 params_.excelTemplateCorner,
                                                                 core::session().workFolder, core::today(), &message);
    if (copy.isEmpty()) {
        core::ShowErrorByCode(0, message);
        return QString();
    }
    process::launcher().openFile(copy);
    return copy;
}

// Prints what result_ holds now, so in thousands once the switch has been made. No path is given,
// which means the default printer.
void TfrmItFinRod::recordPrint() { PrintAssetIndicators(result_); }

std::array<bool, core::RecordActionCount> TfrmItFinRod::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfrmItFinRod::toolbarState() const { return {0, 0, 0, 0, 1, 0, 0, 0}; }

}  // namespace tax
