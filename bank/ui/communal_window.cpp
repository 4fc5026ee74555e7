/*
 * Stages a payment file of one of three origins in a table owned by the window, then forms
 * receipts from that table. Each origin has its own page with date, method and file, and the three
 * read buttons differ only in the page and layout they give to read(). That method fills table_,
 * reloads the grid's model and remembers the payment method in runMethod_. FormReceipts works from
 * the table and that remembered method, not from the edits, so it needs a successful read first.
 * Page texts and the two check boxes are loaded from the settings file on opening and written back
 * on closing.
 */
#include "bank/ui/communal_window.h"

#include "bank/ui/receipt_window_parts.h"
#include "bank/ui/staged_rows_model.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {

const char kKmPostFilter[] = "Visual FoxPro failai (*.dbf);;Tekstiniai failai (*.txt);;Visi failai (*.*)";
const char kKmTextFilter[] = "Tekstiniai failai (*.txt);;Visi failai (*.*)";
// Indexed by PageIndex, with PagePost taking entry 0. The constructor and closeEvent use the same
// index; reordering one list without the other would make a page load the values stored for a
// different one.
const char *const kKmSections[3] = {"KOMUNAL_Bankas", "KOMUNAL_Pastas", "KOMUNAL_Versme"};

}  // namespace

TfIplKomunal::TfIplKomunal(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath), table_(workFolder, QStringLiteral("PavedimKomunal")) {
    setObjectName(QStringLiteral("fIplKomunal"));
    setWindowTitle(QStringLiteral("Įplaukų už komunalines paslaugas importas"));
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // The tabs must be added in the order of PageIndex, because read() passes PageErrors (3) to
    // setCurrentIndex as a tab position. The errors tab is therefore added last and has no entry
    // in pages_.
    pages_[PagePost] = addPage(QStringLiteral("Lietuvos paštas"), QString::fromUtf8(kKmPostFilter),
                               QStringLiteral("Tekstinio failo"), QStringLiteral("DBF failo"));
    pages_[PageFlat] = addPage(QStringLiteral("Butų ūkis"), QString::fromUtf8(kKmTextFilter), QStringLiteral("Įmonės kodas"),
                               QStringLiteral("Sąskaitos kodas"));
    // The empty captions make addPage leave out the radio buttons, so second stays null on this
    // page.
    pages_[PageVersme] = addPage(QStringLiteral("Versme"), QString::fromUtf8(kKmTextFilter), QString(), QString());
    errors_ = new QPlainTextEdit(tabs_);
    errors_->setObjectName(QStringLiteral("Memo1"));
    errors_->setReadOnly(true);
    tabs_->addTab(errors_, QStringLiteral("Klaidos"));
    layout->addWidget(tabs_);
    auto *boxes = new QHBoxLayout;
    confirm_ = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), this);
    confirm_->setObjectName(QStringLiteral("CheckBoxTvirtinti"));
    advances_ = new QCheckBox(QStringLiteral("Visas įplaukas formuoti kaip avansines"), this);
    advances_->setObjectName(QStringLiteral("CheckBoxAvans"));
    boxes->addWidget(confirm_);
    boxes->addWidget(advances_);
    boxes->addStretch(1);
    layout->addLayout(boxes);
    // The model points at table_ itself; after the table is refilled, the grid follows only when
    // reload() is called.
    model_ = new StagedRowsModel(&table_, {}, StagedRowsModel::Layout::Communal, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);
    resize(760, 520);

    const ini::IniFile f(pdbPath_);
    const QString today = db::dateToText(core::today());
    // Method and file come back from the page's own section. The date is not stored: every page
    // starts with today.
    for (int p = 0; p < 3; ++p) {
        const QString s = QString::fromLatin1(kKmSections[p]);
        pages_[p].method->setText(f.readString(s, QStringLiteral("MBUDAS")));
        pages_[p].file->setText(f.readString(s, QStringLiteral("FAILAS")));
        pages_[p].date->setText(today);
    }
    // The two boxes apply to all pages but are kept once, in the section of index 0; closeEvent
    // writes them to the same place.
    confirm_->setChecked(f.readBool(QString::fromLatin1(kKmSections[0]), QStringLiteral("Tvirtinti"), false));
    advances_->setChecked(f.readBool(QString::fromLatin1(kKmSections[0]), QStringLiteral("Avansas"), false));
    chooseFile = [this](const QString &start, const QString &filter) {
        // The dialog opens in the folder of the current file: "C:/in/a.txt" gives "C:/in".
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), QFileInfo(start).path(), filter);
    };
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
    connect(pages_[PagePost].read, &QPushButton::clicked, this, &TfIplKomunal::Button2Click);
    connect(pages_[PageFlat].read, &QPushButton::clicked, this, &TfIplKomunal::Button1Click);
    connect(pages_[PageVersme].read, &QPushButton::clicked, this, &TfIplKomunal::Button3Click);
}

TfIplKomunal::~TfIplKomunal() = default;

// Builds one page, adds it as the next tab and returns its widget pointers by value. The
// connections capture the single edits rather than p, which is gone once the method returns.
TfIplKomunal::Page TfIplKomunal::addPage(const QString &title, const QString &filter, const QString &first,
                                         const QString &second) {
    auto *w = new QWidget(tabs_);
    auto *form = new QFormLayout(w);
    Page p;
    p.date = new QLineEdit(w);
    p.date->setObjectName(QStringLiteral("EditData"));
    p.method = new QLineEdit(w);
    p.method->setObjectName(QStringLiteral("EditMKodas"));
    p.file = new QLineEdit(w);
    p.file->setObjectName(QStringLiteral("EditFailas"));
    p.browse = new QToolButton(w);
    p.browse->setObjectName(QStringLiteral("SpeedButton1"));
    p.browse->setText(QStringLiteral("..."));
    p.read = new QPushButton(QStringLiteral("Atrinkti"), w);
    form->addRow(QStringLiteral("Data"), p.date);
    form->addRow(QStringLiteral("Mok. būdas"), p.method);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(p.file);
    fileRow->addWidget(p.browse);
    form->addRow(QStringLiteral("Failas"), fileRow);
    if (!first.isEmpty()) {
        // The group's caption depends on the tab title, so renaming the post tab here or in the
        // constructor alone would drop the caption.
        auto *group = new QGroupBox(title == QStringLiteral("Lietuvos paštas") ? QStringLiteral(" Importas iš ") : QString(), w);
        auto *g = new QHBoxLayout(group);
        auto *a = new QRadioButton(first, group);
        // One choice is checked from the start, so an untouched page reads with the first option:
        // text file for post, company code for the flat page.
        a->setChecked(true);
        p.second = new QRadioButton(second, group);
        g->addWidget(a);
        g->addWidget(p.second);
        form->addRow(group);
    }
    form->addRow(p.read);
    tabs_->addTab(w, title);
    // Only the method edit is watched, as the filter serves the pick list and nothing else.
    p.method->installEventFilter(this);
    QLineEdit *date = p.date;
    // An empty date stays empty and one that cannot be accepted stays as typed; the refusal comes
    // later, when read() expands the date.
    connect(date, &QLineEdit::editingFinished, this, [date] {
        if (date->text().trimmed().isEmpty()) return;
        if (const auto full = core::AcceptTypedDate(date->text())) date->setText(*full);
    });
    QLineEdit *file = p.file;
    connect(p.browse, &QToolButton::clicked, this, [this, file, filter] {
        const QString chosen = chooseFile ? chooseFile(file->text(), filter) : QString();
        if (!chosen.isEmpty()) file->setText(chosen);
    });
    return p;
}

// Both radio buttons exist on this page, so second can be used without a null check.
void TfIplKomunal::Button2Click() {
    read(PagePost, pages_[PagePost].second->isChecked() ? CommunalLayout::PostDbf : CommunalLayout::PostText);
}

void TfIplKomunal::Button1Click() { read(PageFlat, CommunalLayout::Flat); }

void TfIplKomunal::Button3Click() { read(PageVersme, CommunalLayout::Versme); }

// Common path of the three read buttons. A bad date, a database error or a stop text is shown and
// returns before runMethod_ and the grid are updated. Row errors do not stop it: the staged rows
// are shown and the errors listed beside them.
void TfIplKomunal::read(PageIndex p, CommunalLayout layout) {
    // Cleared before the first check, so messages of an earlier file never stand beside the result
    // of this one.
    errors_->clear();
    const Page &page = pages_[p];
    const auto date = core::ExpandTypedDate(page.date->text());
    if (!date) {
        core::ShowErrorByCode(18, page.date->text());
        return;
    }
    CommunalRequest r;
    r.layout = layout;
    r.path = page.file->text().trimmed();
    r.date = *date;
    r.methodText = page.method->text().trimmed();
    // The layout is tested first because second is null on the Versme page; the && keeps it from
    // being dereferenced there.
    r.byAccount = layout == CommunalLayout::Flat && page.second->isChecked();
    // Held until the method returns, so the raw pointer given to the staging stays valid. A null
    // progress function simply gives a null pointer.
    std::unique_ptr<core::WorkProgress> progressWindow = progress ? progress() : nullptr;
    CommunalStaging staged;
    try {
        staged = StageCommunalFile(dataFolder_, r, table_, progressWindow.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    if (!staged.stop.isEmpty()) {
        core::ShowErrorByCode(0, staged.stop);
        return;
    }
    // Kept from the request, so editing the method or changing pages after the read does not alter
    // the method the staged rows are formed with.
    runMethod_ = r.methodText;
    model_->reload();
    errors_->setPlainText(staged.errors.join(QLatin1Char('\n')));
    if (!staged.errors.isEmpty()) {
        core::ShowErrorByCode(36, QString());
        tabs_->setCurrentIndex(PageErrors);
    }
}

// Returns a default outcome when the grid is empty, without calling the forming or closing the
// window. A database error also leaves the window open, with its rows still listed.
FormingOutcome TfIplKomunal::FormReceipts() {
    if (model_->rowCount() == 0) return {};
    CommunalForming f;
    f.methodText = runMethod_;
    f.confirm = confirm_->isChecked();
    f.allAdvances = advances_->isChecked();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    FormingOutcome out;
    try {
        out = FormCommunalReceipts(dataFolder_, table_, f, p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return out;
    }
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    // Reloaded whatever the status, so a window that stays open shows the table as the forming
    // left it. Only Formed closes it.
    model_->reload();
    if (out.status == FormingOutcome::Status::Formed) CloseWindowOf(this);
    return out;
}

void TfIplKomunal::recordCancel() { CloseWindowOf(this); }

std::array<bool, core::RecordActionCount> TfIplKomunal::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

// The action is enabled even before a file is read; the row count check in FormReceipts makes it
// do nothing then.
core::ToolbarState TfIplKomunal::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = 1;
    return s;
}

bool TfIplKomunal::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        // The sender is matched against each page's method edit. A key used by the pick list is
        // swallowed; others go on to the edit.
        for (const Page &p : pages_)
            if (o == p.method && core::PickOnKey(13, p.method, static_cast<QKeyEvent *>(e))) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Runs on every close, after a forming or a cancel alike, so the last method and file of each page
// return next time. The values are gathered first and handed to the settings file in one update.
void TfIplKomunal::closeEvent(QCloseEvent *e) {
    ini::IniFile::Changes c;
    for (int p = 0; p < 3; ++p) {
        const QString s = QString::fromLatin1(kKmSections[p]);
        c.writeString(s, QStringLiteral("MBUDAS"), pages_[p].method->text());
        c.writeString(s, QStringLiteral("FAILAS"), pages_[p].file->text());
    }
    c.writeBool(QString::fromLatin1(kKmSections[0]), QStringLiteral("Tvirtinti"), confirm_->isChecked());
    c.writeBool(QString::fromLatin1(kKmSections[0]), QStringLiteral("Avansas"), advances_->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

// Opening makes a new window with the session's current folders and settings path, since they are
// read inside the callback.
void registerCommunalWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIplKomunal"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfIplKomunal(core::session().dataFolder, core::session().workFolder,
                                                         core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
