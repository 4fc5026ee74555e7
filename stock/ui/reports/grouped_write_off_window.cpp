/*
 * Runs the query window for goods write-offs: the constructor builds the filter edits, the form
 * and output choices and the sort and grouping panel, and ProduceReport turns them into output.
 * The choices pass through parameters() into a GroupedWriteOffParams, from which a report object
 * for that one run is made. Short, detailed and "Ataskaita" act reports go to a preview. An act
 * sent to a document or to Excel first fills act_, which the window keeps, so those outputs read
 * that table and not the report.
 */
#include "stock/ui/reports/grouped_write_off_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/progress_window.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/sort_group_panel.h"
#include "core/ui/wait_cursor.h"
#include "printforms/printing.h"
#include "stock/reports/grouped_write_off_printouts.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kGwHelp = 43090;
constexpr int kGwReasonPick = 46;

// The layout moves the button to the widget it is installed on, so buttons added through one
// layout become siblings and exclude each other, whatever owner was passed.
QRadioButton *gwRadio(QWidget *owner, QLayout *layout, const char *name, const char *caption) {
    auto *b = new QRadioButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

}  // namespace

// The order of the names matters: load and save must get the same list, and the constructor takes
// entry 0 as the sort order and entry 3 as the available fields.
QStringList TfrmAtsNurasVart::listFiles() {
    return {QStringLiteral("ATsarSt1.txt"), QStringLiteral("ATsarSt2.txt"), QStringLiteral("ATsarSt3.txt"),
            QStringLiteral("ATsarSt4.txt")};
}

TfrmAtsNurasVart::TfrmAtsNurasVart(QMdiArea *area, QWidget *parent)
    : StockQueryWindow(area, parent, "frmAtsNurasVart", QStringLiteral("Atsargų nurašymai"), kGwHelp),
      act_(std::make_unique<WriteOffActTable>(core::session().workFolder)) {
    QVBoxLayout *v = layout_;
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    editGrid(top, 1);
    addWriteOffRows("Ataskaitinis laikotarpis", {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8});
    // '+' on the document numbers opens the reasons' pick list.
    addEditRows({{&Edit9, "Edit9", "Dokumento Nr", kGwReasonPick}});

    auto *side = new QVBoxLayout;
    top->addLayout(side);
    auto *form = new QGroupBox(QStringLiteral(" Ataskaitos forma "), this);
    form->setObjectName(QStringLiteral("RadioGroup1"));
    auto *fl = new QVBoxLayout(form);
    rbt = gwRadio(this, fl, "rbt", "Trumpa");
    rbd = gwRadio(this, fl, "rbd", "Detali");
    rbA = gwRadio(this, fl, "rbA", "Aktas");
    side->addWidget(form);
    GroupBoxAktas = new QGroupBox(QStringLiteral("Akto forma "), this);
    GroupBoxAktas->setObjectName(QStringLiteral("GroupBoxAktas"));
    auto *al = new QVBoxLayout(GroupBoxAktas);
    auto *target = new QWidget(GroupBoxAktas);  // the three outputs exclude each other apart from the form
    auto *tl = new QVBoxLayout(target);
    tl->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = gwRadio(target, tl, "RadioButton1", "Dokumentas");
    RadioButton3 = gwRadio(target, tl, "RadioButton3", "Ataskaita");
    RadioButton2 = gwRadio(target, tl, "RadioButton2", "Excel");
    RadioButton1->setChecked(true);
    al->addWidget(target);
    CheckBox1 = new QCheckBox(QStringLiteral("Spausdinti tekstą eilutėje \"Iš viso\""), GroupBoxAktas);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Spausdinti grupės kodą"), GroupBoxAktas);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    al->addWidget(CheckBox1);
    al->addWidget(CheckBox2);
    side->addWidget(GroupBoxAktas);
    side->addStretch();
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{rbt, rbd, rbA, RadioButton1, RadioButton3,
                                                                       RadioButton2, CheckBox1, CheckBox2})
        b->installEventFilter(this);

    panel = new core::SortGroupPanelBox(groupedWriteOffCaptions(), core::CaptionMapping::StockWriteOffs, this);
    v->addWidget(panel);
    // Sets CheckBoxIsiminti and SpeedButton2, so it has to come before they are used further down.
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton2, "SpeedButton2");

    keys.period = Edit1;

    // The lists remembered in the data folder; without the available-fields
    // file the standard captions not in the sort order are available.
    const QString data = core::session().dataFolder;
    if (!data.isEmpty()) {
        panel->panel().load(data, listFiles());
        const QDir dir(data);
        // With captions A, B, C and a remembered order of B alone, the available list becomes A,
        // C, in caption order, so no caption is lost or listed twice.
        if (QFile::exists(dir.filePath(listFiles().at(0))) && !QFile::exists(dir.filePath(listFiles().at(3)))) {
            QStringList available;
            for (const QString &c : groupedWriteOffCaptions())
                if (!panel->panel().order.contains(c))
                    available << c;
            panel->panel().available = available;
        }
    }
    // Ticked before the toggled signals are connected, so formChanged has to be called by hand for
    // the starting form.
    rbd->setChecked(true);
    formChanged();
    for (QRadioButton *b : {rbt, rbd, rbA})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of form emits toggled twice, once for the button going off and once for the
            // one going on; acting on the latter gives one refresh.
            if (on)
                formChanged();
        });
    rememberParameters(CheckBoxIsiminti, SpeedButton2);
    connect(SpeedButton2, &QPushButton::clicked, panel, [this] {
        panel->panel().Clear();
        panel->RefreshSortGroupPanels();
    });
    // ProduceReport reaches its outputs through these three callables, so replacing one redirects
    // that output without touching the report run.
    preview = [](const printforms::BandedReport &r) {
        printforms::ShowReportPreview(r, QStringLiteral("Ataskaita"), true);
    };
    actDocument = [this] { PrintActDocument(); };
    actWorkbook = [this] { ExportActToExcel(); };
    formChanged();
    Edit1->setFocus();
}

TfrmAtsNurasVart::~TfrmAtsNurasVart() = default;

void TfrmAtsNurasVart::formChanged() {
    GroupBoxAktas->setVisible(rbA->isChecked());
    panel->RefreshSortGroupPanels();
}

void TfrmAtsNurasVart::recordCancel() { core::closeWithFrame(this); }

// Returning true keeps the key from the button. Otherwise Up and Down would reach the radio
// button's own handling, which moves the choice within its group instead of just the focus. Keys
// on the edits go to the base class.
bool TfrmAtsNurasVart::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && qobject_cast<QAbstractButton *>(o)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The radio buttons and check boxes walk on as the edits do.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// With the box unticked nothing is written, and lists saved earlier stay in the data folder as
// they were.
void TfrmAtsNurasVart::closeEvent(QCloseEvent *e) {
    if (CheckBoxIsiminti->isChecked() && !core::session().dataFolder.isEmpty())
        panel->panel().save(core::session().dataFolder, listFiles());
    StockQueryWindow::closeEvent(e);
}

// The trimmed texts are written back into the edits, so the user sees what was searched for and
// later readers of the edits get the same text.
GroupedWriteOffParams TfrmAtsNurasVart::parameters() {
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->setText(e->text().trimmed());
    GroupedWriteOffParams p;
    p.dataFolder = core::session().dataFolder;
    p.workFolder = core::session().workFolder;
    p.heading = core::companyHeadingLine();
    readWriteOffFilters(p, {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});
    p.numbers = Edit9->text();
    p.form = rbt->isChecked() ? GroupedWriteOffForm::Short
             : rbA->isChecked() ? GroupedWriteOffForm::Act
                                : GroupedWriteOffForm::Detailed;
    p.sortOrder = panel->panel().order;
    p.grouping = panel->panel().subtotals;
    p.decimals = ReportDecimals::company();
    return p;
}

// The result is true once Run has succeeded, even if a later output throws; that error is shown
// here and doesn't reach the caller.
bool TfrmAtsNurasVart::ProduceReport() {
    bool produced = false;
    try {
        const GroupedWriteOffParams p = parameters();
        // The short form and the act need at least one sort field; the detailed form runs without
        // any.
        if (p.form != GroupedWriteOffForm::Detailed && p.sortOrder.isEmpty())
            return false;
        auto report = std::make_unique<GroupedWriteOffReport>(p);
        {
            core::WaitCursor wait;
            if (!report->Run())
                return false;
        }
        produced = true;
        if (p.form == GroupedWriteOffForm::Detailed) {
            preview(BuildWriteOffDetailPrintout(*report));
        } else if (p.form == GroupedWriteOffForm::Short) {
            preview(BuildWriteOffShortPrintout(*report));
        } else if (RadioButton3->isChecked()) {
            preview(BuildWriteOffActPrintout(*report, {CheckBox1->isChecked(), CheckBox2->isChecked()}));
        } else {
            core::StartProgress(QStringLiteral("Vyksta ataskaitos formavimas..."), 100);
            // The act is prepared without being shown, for the rows it collects. They are shared
            // so that they outlive both the printout, which ends with the inner block, and the
            // report it was built from, which is released after it.
            auto rows = std::make_shared<std::vector<WriteOffActRow>>();
            {
                printforms::BandedReport act =
                    BuildWriteOffActPrintout(*report, {CheckBox1->isChecked(), CheckBox2->isChecked()}, rows);
                act.prepare();
            }
            report.reset();  // the work table goes
            // If the table can't be made, the progress window closes before the outer handler
            // shows the error.
            try {
                act_->CreateActTable(*rows, p.decimals.quantity, p.decimals.purchasePrice);
            } catch (...) {
                core::CloseProgress();
                throw;
            }
            core::CloseProgress();
            // Set before either output starts, since both work from act_; parameters() has already
            // trimmed the text.
            act_->periodText = Edit1->text();
            if (RadioButton1->isChecked())
                actDocument();
            else
                actWorkbook();
        }
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
    }
    const core::ToolbarState t = toolbarState();
    core::SetToolbarState(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    return produced;
}

// The print list gets a plain pointer, and the window stays the owner of the table.
void TfrmAtsNurasVart::PrintActDocument() { printforms::ShowPrintFormList(kWriteOffActType, 1, act_.get()); }

// The stock:: prefix is needed: without it the name would find this method and not the free
// function. The decimals are read again because the run's parameters aren't kept.
QString TfrmAtsNurasVart::ExportActToExcel() {
    const ReportDecimals d = ReportDecimals::company();
    return stock::ExportActToExcel(*act_, core::companyHeadingLine(), d.quantity, d.purchasePrice);
}

void registerGroupedWriteOffWindow(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfrmAtsNurasVart"),
                        [](QMdiArea *area) { return new TfrmAtsNurasVart(area); });
}

}  // namespace stock
