/*
 * Gathers the period, eight filters, the form and the sorting and grouping order of a user's asset
 * report, runs the report and opens its output window. One caption table fills the pick lists, and
 * the same captions are turned back into field names when FormReport builds the request. The
 * result goes into the shared userReportOutput(), from which the output window is made. The
 * constructor sets defaults first, then lets remembered values replace them, and closeEvent writes
 * the four lists back while the remember box is ticked.
 */
#include "fixedassets/ui/reports/user_report_query_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/pdb_write.h"
#include "core/session_state.h"
#include "core/widgets/period_keys.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "fixedassets/reports/user_report.h"
#include "fixedassets/reports/user_report_build.h"
#include "fixedassets/ui/reports/user_report_window.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// Pick-list kinds of the filter edits.
constexpr int kDepartments = 16, kPersons = 1, kClasses = 38, kLocations = 39, kMethods = 33, kGroups = 34,
              kKinds = 35;

// Pairs the caption a list shows with the field name the request carries. A caption with groups
// set is offered for grouping as well as for sorting.
struct Caption {
    const char *caption, *field;
    bool groups;
};
// The order here is the order in which the available lists are first filled. The caption is also
// the lookup key and the text kept in the settings, so a reworded caption is no longer recognised
// in lists stored earlier, and a caption must not contain ';'.
const Caption kCaptions[] = {
    {"Inv. Nr.", "invnr", false},          {"Pavadinimas", "pavadinimas", false},
    {"Padalinys", "padal", true},          {"Mat. atsk. asmuo", "matatsk", true},
    {"Pirkimo data", "pirkdata", false},   {"Buh. klasė", "klase", true},
    {"Buvimo vieta", "itvieta", true},     {"Skaič. būdas", "skaicmetodas", true},
    {"Turto buh. grupė", "turtogrupe", true}, {"Turto rūšis", "itrusis", true},
};

// Gives an empty string for a caption outside the table. The lists are filled from that same table
// and restoreLists drops unknown captions, so the lists themselves never lead to that case.
QString FieldOf(const QString &caption) {
    for (const Caption &c : kCaptions)
        if (caption == QString::fromUtf8(c.caption)) return QString::fromLatin1(c.field);
    return QString();
}

// Reads from top to bottom, so the position in the list becomes the priority of the sort or group
// field.
QStringList Items(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// " a, b, c" as the output window shows the chosen captions.
QString CaptionLine(const QStringList &captions) {
    // Each caption adds a space before and a comma after; the last comma then becomes a space. Two
    // captions "A" and "B" give " A, B,", then " A, B ". The emptiness test keeps the index from
    // becoming -1 when nothing was chosen.
    QString out;
    for (const QString &c : captions) out += u' ' + c + u',';
    if (!out.isEmpty()) out[out.size() - 1] = u' ';
    return out;
}

QToolButton *ListButton(QWidget *parent, const char *name, const char *text) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    // A click on the button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Available and chosen lists with their four buttons.
QGroupBox *ListPair(QWidget *parent, const QString &title, QListWidget **from, QListWidget **to, QToolButton **in,
                    QToolButton **up, QToolButton **down, QToolButton **out, const char *prefix) {
    // Creates the lists and buttons and returns them through the pointer arguments, which are the
    // window's own members. The prefix makes the object names, "S" giving lbSF and lbSO, and
    // restoreLists and closeEvent use those names as settings keys.
    auto *box = new QGroupBox(title, parent);
    auto *h = new QHBoxLayout(box);
    *from = new QListWidget(box);
    *to = new QListWidget(box);
    (*from)->setObjectName(QStringLiteral("lb%1F").arg(QLatin1String(prefix)));
    (*to)->setObjectName(QStringLiteral("lb%1O").arg(QLatin1String(prefix)));
    auto *buttons = new QVBoxLayout;
    *in = ListButton(box, "in", "Įkelti");
    *up = ListButton(box, "up", "Aukštyn");
    *down = ListButton(box, "down", "Žemyn");
    *out = ListButton(box, "out", "Pašalinti");
    for (QToolButton *b : {*in, *up, *down, *out}) buttons->addWidget(b);
    h->addWidget(*from);
    h->addLayout(buttons);
    h->addWidget(*to);
    // The lambdas below outlive this call, so they capture copies of the list pointers and not the
    // addresses passed in. The box is both the parent of the lists and the context of the
    // connections, so the two end together.
    QListWidget *f = *from, *t = *to;
    QObject::connect(*in, &QToolButton::clicked, box, [f, t] {
        // takeItem gives up ownership of the item and addItem takes it over, so a caption moves
        // and is never in both lists. With no current item nothing happens.
        if (QListWidgetItem *i = f->currentItem()) t->addItem(f->takeItem(f->row(i)));
    });
    QObject::connect(*out, &QToolButton::clicked, box, [f, t] {
        if (QListWidgetItem *i = t->currentItem()) f->addItem(t->takeItem(t->row(i)));
    });
    // Moves the current caption one place within the chosen list. No selection, or a step past
    // either end, leaves the list as it is.
    const auto move = [t](int step) {
        const int row = t->currentRow();
        if (row < 0 || row + step < 0 || row + step >= t->count()) return;
        // The item is taken out before the insertion, so the target index counts in the shortened
        // list. With A, B, C, row 0 and step 1, taking A leaves B, C, and inserting at 1 gives B,
        // A, C.
        t->insertItem(row + step, t->takeItem(row));
        // The selection follows the moved caption, so repeated clicks carry the same one further.
        t->setCurrentRow(row + step);
    };
    QObject::connect(*up, &QToolButton::clicked, box, [move] { move(-1); });
    QObject::connect(*down, &QToolButton::clicked, box, [move] { move(1); });
    return box;
}

}  // namespace

TfrmITVartAtaskP::TfrmITVartAtaskP(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QStringLiteral("frmITVartAtaskP"));
    setWindowTitle(QStringLiteral("Vartotojo ataskaita"));
    setProperty("helpContext", 60160);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    v->addLayout(top);
    auto *grid = new QGridLayout;
    top->addLayout(grid);
    int row = 0;
    ebLaikotarpis = labelledEdit(grid, "ebLaikotarpis", "Nusid. sk. laikotarpis", row++);
    ebPadal = labelledEdit(grid, "ebPadal", "Padalinys", row++);
    ebMAA = labelledEdit(grid, "ebMAA", "Mat. atsak. asmuo", row++);
    ebPirkData = labelledEdit(grid, "ebPirkData", "Pirkimo data", row++);
    ebBuhKlase = labelledEdit(grid, "ebBuhKlase", "Buh. klasė", row++);
    ebBV = labelledEdit(grid, "ebBV", "Buvimo vieta", row++);
    ebSkaicMet = labelledEdit(grid, "ebSkaicMet", "Skaič. būdas", row++);
    ebTurtoGrupe = labelledEdit(grid, "ebTurtoGrupe", "Turto buh. grupė", row++);
    ebTR = labelledEdit(grid, "ebTR", "Turto rūšis", row++);

    auto *form = new QGroupBox(QStringLiteral(" Ataskaitos forma "), this);
    form->setObjectName(QStringLiteral("rgForma"));
    auto *fl = new QVBoxLayout(form);
    rbT = new QRadioButton(QStringLiteral("Trumpa"), form);
    rbT->setObjectName(QStringLiteral("rbT"));
    rbD = new QRadioButton(QStringLiteral("Detali"), form);
    rbD->setObjectName(QStringLiteral("rbD"));
    rbT->setChecked(true);
    fl->addWidget(rbT);
    fl->addWidget(rbD);
    fl->addStretch();
    top->addWidget(form);

    auto *lists = new QHBoxLayout;
    gbS = ListPair(this, QStringLiteral(" Rūšiavimas "), &lbSF, &lbSO, &sbSI, &sbSU, &sbSD, &sbSR, "S");
    gbG = ListPair(this, QStringLiteral(" Grupavimas "), &lbGF, &lbGO, &sbGI, &sbGU, &sbGD, &sbGR, "G");
    gbS->setObjectName(QStringLiteral("gbS"));
    gbG->setObjectName(QStringLiteral("gbG"));
    for (const Caption &c : kCaptions) {
        lbSF->addItem(QString::fromUtf8(c.caption));
        // Number, name and purchase date have groups unset and so appear for sorting only.
        if (c.groups) lbGF->addItem(QString::fromUtf8(c.caption));
    }
    lists->addWidget(gbS);
    lists->addWidget(gbG);
    v->addLayout(lists);
    QPushButton *clear = nullptr;
    v->addLayout(rememberRow(&CheckBoxIsiminti, &clear, "SpeedButton2"));
    CheckBoxIsiminti->setText(QStringLiteral("Įsiminti parametrus"));

    // The purchase date is in neither the period nor the pick kinds; eventFilter handles its key
    // presses.
    keys.period = ebLaikotarpis;
    keys.picks = {{ebPadal, kDepartments}, {ebMAA, kPersons},       {ebBuhKlase, kClasses}, {ebBV, kLocations},
                  {ebSkaicMet, kMethods},  {ebTurtoGrupe, kGroups}, {ebTR, kKinds}};
    // The current month and groups 1 and 2, unless remembered otherwise.
    const QDate today = core::today();
    const QDate first(today.year(), today.month(), 1);
    // The last day is found by going to the first of the next month and one day back, which
    // handles months of any length: from 1 February 2024 to 1 March, then 29 February.
    ebLaikotarpis->setText(core::systemDateText(first) + u'-' + core::systemDateText(first.addMonths(1).addDays(-1)));
    ebTurtoGrupe->setText(QStringLiteral("1-2"));
    rememberParameters(CheckBoxIsiminti, clear);
    // Needs the lists already filled and the remember box settled, since it rearranges the former
    // and does nothing when the latter is unticked.
    restoreLists();
    // The two radio buttons share a parent and exclude each other, so rbT toggles on a change in
    // either direction and one connection is enough. The direct call that follows sets the
    // starting state, for which no signal arrives here.
    connect(rbT, &QRadioButton::toggled, this, [this] { formChanged(); });
    formChanged();
    ebLaikotarpis->setFocus();
}

// The sorting lists take part in the detailed form only.
void TfrmITVartAtaskP::formChanged() {
    const bool detailed = rbD->isChecked();
    // The chosen sort fields stay in the list while it is disabled, so switching back to the
    // detailed form before a run finds them again.
    gbS->setEnabled(detailed);
    for (QListWidget *l : {lbSF, lbSO}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Base, detailed ? palette().color(QPalette::Base) : QColor(Qt::lightGray));
        p.setColor(QPalette::Text, detailed ? QColor(Qt::black) : QColor(Qt::darkGray));
        l->setPalette(p);
    }
}

// The lists are kept beside the window's other remembered controls, one
// key a list, its captions joined by ';'.
QString TfrmITVartAtaskP::listSection() const {
    // Built from the helpContext property, here "Query60160", so the constructor must set that
    // property before restoreLists runs. Another number would leave the lists stored so far
    // unread.
    return QStringLiteral("Query%1").arg(property("helpContext").toInt());
}

void TfrmITVartAtaskP::restoreLists() {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty() || !CheckBoxIsiminti->isChecked()) return;
    const ini::IniFile f(pdb);
    const QString section = listSection();
    for (const auto &[from, to] : {std::pair{lbSF, lbSO}, {lbGF, lbGO}}) {
        // Without a stored key for the chosen list the pair keeps the contents the constructor
        // gave it.
        if (!f.valueExists(section, to->objectName())) continue;
        // The chosen ones as stored, each a caption the pair offers and once.
        QStringList offered = Items(from) + Items(to);
        // Each accepted caption is removed from offered, which filters out strangers and repeats
        // alike: a stored "Padalinys;Padalinys;X" gives just "Padalinys".
        QStringList chosen;
        for (const QString &c : f.readString(section, to->objectName()).split(u';', Qt::SkipEmptyParts))
            if (offered.removeOne(c)) chosen << c;
        // The others in the order stored, those not stored after them.
        QStringList available;
        for (const QString &c : f.readString(section, from->objectName()).split(u';', Qt::SkipEmptyParts))
            if (offered.removeOne(c)) available << c;
        // What is left in offered was in neither stored list, such as a caption added to the table
        // since the last save. Appending it keeps every caption reachable.
        available << offered;
        from->clear();
        to->clear();
        from->addItems(available);
        to->addItems(chosen);
    }
}

void TfrmITVartAtaskP::closeEvent(QCloseEvent *e) {
    const QString pdb = core::session().pdbPath;
    if (!pdb.isEmpty() && CheckBoxIsiminti->isChecked()) {
        ini::IniFile::Changes c;
        // The order within each list is stored too, and all four go into one set of changes
        // written by a single call.
        for (QListWidget *l : {lbSF, lbSO, lbGF, lbGO}) c.writeString(listSection(), l->objectName(), Items(l).join(u';'));
        // Lists not remembered are told; the window closes all the same.
        core::SavePdbChanges(pdb, c, pdbWaitMs);
    }
    ReportQueryWindow::closeEvent(e);
}

bool TfrmITVartAtaskP::eventFilter(QObject *o, QEvent *e) {
    if (o == ebPirkData && e->type() == QEvent::KeyPress) {
        // Keys that produce no text, such as the arrows, go straight on to the base class.
        const QString text = static_cast<QKeyEvent *>(e)->text();
        if (!text.isEmpty()) {
            QChar key = text.at(0);
            core::PickPeriodOnKey(ebPirkData, &key);
            // A key that comes back null has been used up by the picker, so the event stops here
            // and the character is not typed into the edit.
            if (key.isNull()) return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

bool TfrmITVartAtaskP::FormReport() {
    UserReportRequest r;
    r.period = ebLaikotarpis->text().trimmed();
    // The order is a contract with the output window, which labels the filters by position; a new
    // filter must be added at the same place in both.
    const QList<QLineEdit *> filters{ebPadal, ebMAA, ebPirkData, ebBuhKlase, ebBV, ebSkaicMet, ebTurtoGrupe, ebTR};
    for (QLineEdit *e : filters) r.filters << e->text().trimmed();
    const QStringList grouping = Items(lbGO);
    r.shortForm = rbT->isChecked();
    // Refused before anything is changed, so the lists and the previous hand-over stay intact.
    if (grouping.isEmpty() || (!r.shortForm && lbSO->count() == 0)) return false;
    // The short form sorts nothing: its chosen sort fields are dropped.
    if (r.shortForm) lbSO->clear();
    // Read after the clearing above, so the short form sends an empty sorting and shows an empty
    // sorting line.
    const QStringList sorting = Items(lbSO);
    for (const QString &c : grouping) r.grouping << FieldOf(c);
    for (const QString &c : sorting) r.sorting << FieldOf(c);
    UserReportLines lines;
    {
        // The inner block ends the progress object's life before the output window is opened.
        core::ProgressWindowProgress progress;
        lines = BuildUserReport(core::session().dataFolder, r, &progress);
    }
    // A failed or cancelled run returns before the shared hand-over is touched, so it still holds
    // the last finished report.
    if (!lines.built || lines.cancelled) return false;
    UserReportOutput &out = userReportOutput();
    // Reset as a whole first, so no value of an earlier run survives in a member not assigned
    // below.
    out = UserReportOutput{};
    out.period = r.period;
    out.filters = r.filters;
    out.grouping = CaptionLine(grouping);
    out.sorting = CaptionLine(sorting);
    out.shortForm = r.shortForm;
    out.periodStart = lines.periodStart;
    out.periodEnd = lines.periodEnd;
    out.rows = lines.rows;
    // The window copies the hand-over, so the next run can overwrite it without changing reports
    // already open.
    openReport(new TfrmAtaskVart(out, core::session().dataFolder));
    return true;
}

void TfrmITVartAtaskP::recordOk() {
    // The result is dropped: a refused or cancelled run simply leaves the query window open.
    runKeepingToolbar([this] { FormReport(); });
}

void registerUserReportQueryWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITVartAtaskP"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmITVartAtaskP(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
