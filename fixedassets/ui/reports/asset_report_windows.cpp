/*
 * Builds the two query windows for fixed-asset reports, events of a period and balances at a date,
 * from one class whose flag atDate_ decides which controls, picks and parameters are used. "Gerai"
 * goes through recordOk() to RunReport(), which packs the filter texts, sort fields and form into
 * a parameter struct, runs the matching builder under a progress window and hands the result to
 * the printout callback. kind() condenses the flag and the radio buttons into the number that the
 * reason picks and the enum casts rely on. The sort lists are loaded on construction and saved on
 * close when the user asked for it.
 */
#include "fixedassets/ui/reports/asset_report_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/report_sort_panel.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/sort_group_panel.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "fixedassets/reports/asset_events.h"
#include "fixedassets/reports/asset_report_printouts.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// Pick-list kinds of the filter edits.
constexpr int kDepartments = 16, kPersons = 1, kGroups = 34, kClasses = 38, kLocations = 39, kKinds = 35, kCodes = 37;
// Indexed by kind(), so the order must follow the radio buttons: 0 purchase gives 36, 1 write-off
// gives 48, 2 sale gives 49. Kind 3, the balances, has no entry.
constexpr int kReasonPicks[] = {36, 48, 49};  // acquisition, write-off, sale reasons

QStringList arCaptions(bool atDate) {
    QStringList out;
    const char *const events[] = {"Data", "Inv. Nr.", "Padalinys", "Buvimo vieta", "Mat. atsk. asmuo", "Buh. klasė",
                                  "Priežastis"};
    const char *const balances[] = {"Inv. Nr.", "Padalinys", "Buvimo vieta", "Mat. atsk. asmuo", "Buh. klasė",
                                    "Rūšys", "Amort.šifras", "Stovis"};
    if (atDate)
        for (const char *c : balances) out << QString::fromUtf8(c);
    else
        for (const char *c : events) out << QString::fromUtf8(c);
    return out;
}

// Yields ITLik1.txt to ITLik4.txt for balances and ITAt1.txt to ITAt4.txt for events. The
// constructor loads and closeEvent() saves under these names, so a changed stem would lose the
// lists already remembered.
QStringList arFiles(bool atDate) {
    const QString stem = atDate ? QStringLiteral("ITLik") : QStringLiteral("ITAt");
    QStringList out;
    for (int i = 1; i <= 4; ++i) out << stem + QString::number(i) + QStringLiteral(".txt");
    return out;
}

// Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool arIsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// Controls of the other variant stay null: the kind buttons and ebPriezatis in the balances
// window; ebRusys, ebSifras, ebStovis and CheckBox3 in the events window. Code that touches them
// must test atDate_ first.
AssetReportWindow::AssetReportWindow(bool atDate, QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), atDate_(atDate) {
    printsItself = true;
    setObjectName(atDate ? QStringLiteral("frmItLikSp") : QStringLiteral("frmItPirkSp"));
    setWindowTitle(atDate ? QStringLiteral("IT. Likučiai datai") : QStringLiteral("Pirktas,nurašytas arba parduotas IT"));
    // The balances window has no help number: its controls go under "Query0".
    setProperty("helpContext", atDate ? 0 : 50100);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    int row = 0;
    auto *side = new QVBoxLayout;
    if (!atDate) {
        auto *kinds = new QGroupBox(this);
        kinds->setObjectName(QStringLiteral("RadioGroup1"));
        auto *kl = new QVBoxLayout(kinds);
        rbPirkimas = new QRadioButton(QStringLiteral("Pirkimas"), kinds);
        rbPirkimas->setObjectName(QStringLiteral("RadioGroup1_0"));
        rbNurasymas = new QRadioButton(QStringLiteral("Nurašymas"), kinds);
        rbNurasymas->setObjectName(QStringLiteral("RadioGroup1_1"));
        rbPardavimas = new QRadioButton(QStringLiteral("Pardavimas"), kinds);
        rbPardavimas->setObjectName(QStringLiteral("RadioGroup1_2"));
        // Checked before toggled is connected below, so setReasonPick() does not run while the
        // edits it lists are still null.
        rbPirkimas->setChecked(true);
        for (QRadioButton *r : {rbPirkimas, rbNurasymas, rbPardavimas}) {
            kl->addWidget(r);
            r->installEventFilter(this);
            // A change of kind emits toggled twice, for the button going off and the one going on;
            // setReasonPick() rebuilds the whole list, so the repeat does no harm.
            connect(r, &QRadioButton::toggled, this, [this] { setReasonPick(); });
        }
        side->addWidget(kinds);
        ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Ataskait.laikotarpis", row++);
    } else {
        ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Data", row++);
    }
    ebTurtogrupe = labelledEdit(grid, "ebTurtogrupe", "Turto grupė", row++);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", row++);
    ebMAA = labelledEdit(grid, "ebMAA", "Mat. atsak. asmuo", row++);
    ebBuhKlase = labelledEdit(grid, "ebBuhKlase", "Buh. klasė", row++);
    ebVieta = labelledEdit(grid, "ebVieta", "Buvimo vieta", row++);
    if (atDate) {
        ebRusys = labelledEdit(grid, "ebRusys", "Rūšys", row++);
        ebSifras = labelledEdit(grid, "ebSifras", "Amort.šifras", row++);
        ebStovis = labelledEdit(grid, "ebStovis", "Stovis", row++);
    } else {
        ebPriezatis = labelledEdit(grid, "ebPriezatis", "Priežastis", row++);
    }

    auto *form = new QGroupBox(QStringLiteral(" Ataskaitos forma "), this);
    form->setObjectName(QStringLiteral("rgForma"));
    auto *fl = new QVBoxLayout(form);
    rbT = new QRadioButton(QStringLiteral("Trumpa"), form);
    rbT->setObjectName(QStringLiteral("rbT"));
    rbD = new QRadioButton(QStringLiteral("Detali"), form);
    rbD->setObjectName(QStringLiteral("rbD"));
    rbD->setChecked(true);
    fl->addWidget(rbT);
    fl->addWidget(rbD);
    for (QRadioButton *r : {rbT, rbD}) r->installEventFilter(this);
    side->addWidget(form);
    side->addStretch();
    top->addLayout(side);

    // The captions and the mapping are chosen by the same flag and have to stay a matching pair.
    panel = new core::SortGroupPanelBox(arCaptions(atDate),
                                        atDate ? core::CaptionMapping::FixedAssets : core::CaptionMapping::FixedAssetEvents,
                                        this);
    v->addWidget(panel);
    CheckBox1 = new QCheckBox(QStringLiteral("IT pavadinimas spausdinamas dviem eilutėmis"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->installEventFilter(this);
    v->addWidget(CheckBox1);
    if (atDate) {
        CheckBox3 = new QCheckBox(QStringLiteral("Įtraukti nusidėvėjimą už einamąjį mėnesį"), this);
        CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
        CheckBox3->installEventFilter(this);
        v->addWidget(CheckBox3);
    }
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton2, "SpeedButton2"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));

    if (atDate) {
        // Set once here, because these picks do not depend on a radio button and setReasonPick()
        // returns at once for this window.
        keys.picks = {{ebPadal, kDepartments}, {ebMAA, kPersons}, {ebBuhKlase, kClasses},
                      {ebRusys, kKinds},       {ebSifras, kCodes}};
        ebLaikotarpis->setText(core::systemDateText(core::today()));
    } else {
        keys.period = ebLaikotarpis;
        // The edits exist by now, so the first pick list can be built for the preselected purchase
        // kind.
        setReasonPick();
    }
    // The lists remembered in the data folder, then the panel's state.
    panel->panel().load(core::session().dataFolder, arFiles(atDate));
    panel->RefreshSortGroupPanels();
    connect(rbT, &QRadioButton::clicked, panel, [this] { panel->RefreshSortGroupPanels(); });
    connect(rbD, &QRadioButton::clicked, panel, [this] { panel->RefreshSortGroupPanels(); });
    rememberParameters(CheckBoxIsiminti, SpeedButton2);
    connect(SpeedButton2, &QPushButton::clicked, panel, [this] {
        panel->panel().Clear();
        panel->RefreshSortGroupPanels();
    });
    printout = [](const AssetPrintout &p) { ShowAssetPrintout(p); };
    (atDate ? ebLaikotarpis : static_cast<QWidget *>(rbPirkimas))->setFocus();
}

AssetReportWindow::~AssetReportWindow() = default;

// Gives 0 purchase, 1 write-off, 2 sale or 3 balances. The flag comes first because the balances
// window has no kind buttons to ask. The numbers are cast to AssetReport and AssetEventKind and
// index kReasonPicks, so all of these must change together.
int AssetReportWindow::kind() const {
    if (atDate_) return 3;
    return rbNurasymas->isChecked() ? 1 : rbPardavimas->isChecked() ? 2 : 0;
}

// The picks of the edits; the reason's list follows the report kind.
void AssetReportWindow::setReasonPick() {
    // Kind 3 would read past the three reason picks, and ebPriezatis is null in this window.
    if (atDate_) return;
    // With "Nurašymas" checked, kind() is 1 and the reason edit gets pick list 48.
    keys.picks = {{ebPadal, kDepartments}, {ebMAA, kPersons},     {ebTurtogrupe, kGroups},
                  {ebBuhKlase, kClasses},  {ebVieta, kLocations}, {ebPriezatis, kReasonPicks[kind()]}};
}

bool AssetReportWindow::eventFilter(QObject *o, QEvent *e) {
    // The date is written out in full when left.
    if (atDate_ && o == ebLaikotarpis && core::leavesField(e, o))
        ebLaikotarpis->setText(core::NormalizeDateText(ebLaikotarpis->text().trimmed()));
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Returning true ends the key here, so neither the control nor the base filter handles it
        // once the window has been told to close.
        if (k->key() == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
        // The radio buttons and check boxes walk on as the edits do.
        if (qobject_cast<QRadioButton *>(o) || qobject_cast<QCheckBox *>(o)) {
            // Left to Qt, an arrow key on a radio button would move the check to its neighbour and
            // so change the report kind or form instead of only the focus.
            if (arIsEnter(k) || k->key() == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

bool AssetReportWindow::RunReport() {
    // The search is recursive, so line edits nested in group boxes or the panel are trimmed too,
    // and the user sees the same texts that go into the filters.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->setText(e->text().trimmed());
    AssetPrintout out;
    out.fields = panel->panel().fieldTable();
    out.shortForm = rbT->isChecked();
    // The short form without sort fields builds and shows nothing.
    if (out.shortForm && out.fields.isEmpty()) return false;
    out.nameOnTwoLines = CheckBox1->isChecked();
    out.dataFolder = core::session().dataFolder;
    out.report = AssetReport(kind());
    {
        // Lives only in this inner block, so the progress window is gone before the printout is
        // shown.
        core::ProgressWindowProgress progress;
        if (atDate_) {
            // The report can be started while the focus is still in the date edit, when the
            // field-leaving code in eventFilter() has not run yet.
            ebLaikotarpis->setText(core::NormalizeDateText(ebLaikotarpis->text()));
            AssetBalanceParams p;
            p.date = ebLaikotarpis->text();
            // The filters go by position, eight here and six for the events, so their order is
            // part of the agreement with the report builder.
            p.filters = {ebTurtogrupe->text(), ebPadal->text(), ebMAA->text(),   ebBuhKlase->text(),
                         ebVieta->text(),      ebRusys->text(), ebSifras->text(), ebStovis->text()};
            p.fields = out.fields;
            p.shortForm = out.shortForm;
            p.includeMonth = CheckBox3->isChecked();
            out.result = AssetBalancesAtDate(out.dataFolder, p, &progress);
            out.heading = out.result.heading;
        } else {
            AssetEventParams p;
            // In this branch kind() can only be 0, 1 or 2.
            p.kind = AssetEventKind(kind());
            // Receives the edit itself as well as the two bounds; the period for the heading is
            // therefore read from the edit only afterwards.
            normalizePeriod(ebLaikotarpis, &p.from, &p.to);
            p.filters = {ebTurtogrupe->text(), ebPadal->text(), ebMAA->text(),
                         ebBuhKlase->text(),   ebVieta->text(), ebPriezatis->text()};
            p.fields = out.fields;
            p.shortForm = out.shortForm;
            out.result = AssetEvents(out.dataFolder, p, &progress);
            out.period = ebLaikotarpis->text();
            out.heading = out.result.heading;
        }
    }
    // A cancelled run or one that built nothing ends here, so the callback never gets a partial
    // result.
    if (out.result.cancelled || !out.result.built) return false;
    // Calling an empty std::function would throw, hence the test; without a callback the run still
    // counts as successful.
    if (printout) printout(out);
    return true;
}

void AssetReportWindow::recordOk() {
    runKeepingToolbar([this] { RunReport(); });
}

// Saves only with the box checked and a data folder known; otherwise the files keep their earlier
// contents. The lists are written before the base class handles the event, while the panel still
// exists.
void AssetReportWindow::closeEvent(QCloseEvent *e) {
    if (CheckBoxIsiminti->isChecked() && !core::session().dataFolder.isEmpty())
        panel->panel().save(core::session().dataFolder, arFiles(atDate_));
    ReportQueryWindow::closeEvent(e);
}

void ShowAssetPrintout(const AssetPrintout &p) {
    printforms::ShowReportPreview(BuildAssetPrintout(p), QStringLiteral("Ataskaita"));
}

// Registers both form names for the one class. The factories capture atDate by value because they
// are called after the loop variable is gone.
void registerAssetReportWindows(core::FormRegistry &registry) {
    for (const bool atDate : {false, true})
        registry.registerForm(atDate ? QStringLiteral("TfrmItLikSp") : QStringLiteral("TfrmItPirkSp"), core::FormKind::N,
                              [atDate](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  // The window deletes itself on close, so the returned pointer is
                                  // valid only while it is open.
                                  auto *w = new AssetReportWindow(atDate, area);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
}

}  // namespace fixedassets
