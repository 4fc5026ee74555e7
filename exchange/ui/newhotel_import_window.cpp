/*
 * Lets the user import one day's data and look at the result. A single settings table drives the
 * parameters page: the constructor builds and fills an edit per entry from the ini file, the key
 * filter opens pick lists from it, and saving walks it again. A run checks the day, hands it with
 * the current edits to the model, then reopens the model's work tables in the three grids and puts
 * the refusals in the protocol. The grid models only borrow those tables, so they have to be
 * detached before a table is replaced or destroyed.
 */
#include "exchange/ui/newhotel_import_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "exchange/imports/newhotel_import.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {


// The settings: key, edit name, label, pick-list kind (0: none).
struct NewHotelSetting {
    // The key is the ini key; the edit name becomes the widget's object name, by which settingEdit
    // and eventFilter find it again, so it must be unique in the window.
    const char *key, *edit, *label;
    int pick;
};
// The order is the row order on the page, and the folder must stay first because row 0 gets the
// browse button. A new entry is shown, loaded and saved by the loops alone, but it reaches the
// import only if settings() copies it too.
const NewHotelSetting kNewHotelSettings[] = {
    {"FailuAdresas", "EditImportDir", "Importuojamų failų adresas", 0},
    {"PajamuDeb", "EditPajamD", "Pajamų debeto (sąskaitų kredito)  sąskaita", 4},
    {"PajamuKlientas", "EditPKlientas", "Pajamų klientas", 10},
    {"IplaukuKlientas", "EditIKlientas", "Įplaukų klientas", 10},
    {"IplaukuKodas", "EditIplKodas", "Pastovios įplaukos kodas", 41},
    {"PardavimuDeb1", "EditPardDeb1", "Pard. debeto ir kredito sąskaita (kasa) ", 4},
    {"PardavimuDeb2", "EditPardDeb2", "Pard. debeto sąskaita (pavedimai)", 4},
    {"Mbudas", "EditMbudas", "Neimportuoti mokėjimo būdą", 0},
    {"Padal", "EditPadal", "Padalinys", 16},
};

}  // namespace

TfImportNewHotel::TfImportNewHotel(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fImportNewHotel"));
    setWindowTitle(QStringLiteral("NH"));
    // Needed before showStaged below, which asks the model for the work folder and the table
    // names.
    model_ = std::make_unique<NewHotelImport>(dataFolder_, core::session().workFolder);

    auto *top = new QHBoxLayout;
    top->addWidget(namedLabel("Label1", "Data"));
    Edit1 = filteredEdit("Edit1");
    Edit1->setMaximumWidth(110);
    top->addWidget(Edit1);
    SpeedButton3 = makeImportButton();
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    top->addWidget(SpeedButton3);
    top->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PardGrid = stagedRowsGrid("PardGrid", PageControl1);
    PajamGrid = stagedRowsGrid("PajamGrid", PageControl1);
    IplGrid = stagedRowsGrid("IplGrid", PageControl1);
    pardModel_ = new core::GridModel(this);
    pajamModel_ = new core::GridModel(this);
    iplModel_ = new core::GridModel(this);
    PardGrid->setModel(pardModel_);
    PajamGrid->setModel(pajamModel_);
    IplGrid->setModel(iplModel_);
    auto *errors = new QWidget(PageControl1);
    auto *errorsLayout = new QVBoxLayout(errors);
    Memo1 = reportMemo("Memo1", errors);
    errorsLayout->addWidget(Memo1);
    errorsLayout->addWidget(makeSaveReportButton(errors), 0, Qt::AlignLeft);
    auto *params = new QWidget(PageControl1);
    params->setObjectName(QStringLiteral("Parametrai"));
    auto *grid = new QGridLayout(params);
    const ini::IniFile pdb(pdbPath_);
    const QString section = QString::fromLatin1(kNewHotelSection);
    int row = 0;
    for (const NewHotelSetting &s : kNewHotelSettings) {
        auto *label = new QLabel(QString::fromUtf8(s.label), params);
        grid->addWidget(label, row, 0);
        auto *edit = new QLineEdit(params);
        edit->setObjectName(QString::fromLatin1(s.edit));
        edit->installEventFilter(this);
        edit->setText(pdb.readString(section, QString::fromLatin1(s.key)));
        label->setBuddy(edit);
        grid->addWidget(edit, row, 1);
        if (row == 0) {
            SpeedButton2 = new QToolButton(params);
            SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
            SpeedButton2->setText(QStringLiteral("..."));
            SpeedButton2->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(SpeedButton2, row, 2);
        }
        ++row;
    }
    // These lookups work only after the loop has created the edits; the search goes down through
    // PageControl1 to the page holding them.
    EditImportDir = settingEdit("EditImportDir");
    EditPajamD = settingEdit("EditPajamD");
    EditPKlientas = settingEdit("EditPKlientas");
    EditIKlientas = settingEdit("EditIKlientas");
    EditIplKodas = settingEdit("EditIplKodas");
    EditPardDeb1 = settingEdit("EditPardDeb1");
    EditPardDeb2 = settingEdit("EditPardDeb2");
    EditMbudas = settingEdit("EditMbudas");
    EditPadal = settingEdit("EditPadal");
    grid->setColumnStretch(1, 1);
    // After nine settings in rows 0 to 8, row is 9: the empty row below them takes the spare
    // height and keeps the edits together at the top.
    grid->setRowStretch(row, 1);
    // The order of the tabs matters: SpeedButton3Click opens "Klaidos" by its index, 3.
    PageControl1->addTab(PardGrid, QStringLiteral("Pardavimai"));
    PageControl1->addTab(PajamGrid, QStringLiteral("Pajamos"));
    PageControl1->addTab(IplGrid, QStringLiteral("Įplaukos"));
    PageControl1->addTab(errors, QStringLiteral("Klaidos"));
    PageControl1->addTab(params, QStringLiteral("Parametrai"));
    PageControl1->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    resize(720, 440);
    // Proposes yesterday: opened on 1 March 2023, the window offers 28 February 2023.
    Edit1->setText(core::systemDateText(core::today().addDays(-1)));
    showStaged();

    // Picks a file although a folder is wanted; SpeedButton2Click keeps only the folder of the
    // chosen file. It can be replaced after construction, since the click handler reads it anew
    // each time.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Tekstiniai failai (*.txt);;Visi failai(*.*) (*)"), nullptr,
                                            QFileDialog::ReadOnly);
    };
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // The result is dropped here: leaving the edit only rewrites an accepted date, while a refused
    // one is caught again when the import starts.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
}

// Settings are saved here and not left to the base destructor, because by then the virtual
// settingsChanges would no longer reach this class. The models are children of the window and
// outlive the table members, so they must let go of the tables first.
TfImportNewHotel::~TfImportNewHotel() {
    writeSettings();
    for (core::GridModel *m : {pardModel_, pajamModel_, iplModel_}) m->setTable(nullptr);
}

// Gives null for a name that no edit carries; names taken from kNewHotelSettings have their edit
// once the constructor has run its loop.
QLineEdit *TfImportNewHotel::settingEdit(const char *name) const {
    return findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Reads the edits as they stand, so a run uses changes not yet saved to the ini file. Codes and
// accounts lose surrounding spaces; the folder is passed on exactly as typed.
NewHotelSettings TfImportNewHotel::settings() const {
    NewHotelSettings s;
    s.FailuAdresas = EditImportDir->text();
    s.PajamuDeb = EditPajamD->text().trimmed();
    s.PajamuKlientas = EditPKlientas->text().trimmed();
    s.IplaukuKlientas = EditIKlientas->text().trimmed();
    s.IplaukuKodas = EditIplKodas->text().trimmed();
    s.PardavimuDeb1 = EditPardDeb1->text().trimmed();
    s.PardavimuDeb2 = EditPardDeb2->text().trimmed();
    s.Mbudas = EditMbudas->text().trimmed();
    s.Padal = EditPadal->text().trimmed();
    return s;
}

// Called once from the constructor and again after each run. Detaching comes first, since
// assigning a new table below destroys the old one while a model might still point at it.
void TfImportNewHotel::showStaged() {
    for (core::GridModel *m : {pardModel_, pajamModel_, iplModel_}) m->setTable(nullptr);
    auto open = [this](const QString &name) {
        auto t = std::make_unique<db::Table>(model_->workFolder(), name);
        // Read-only is enough, as the grids only display what a run has left there.
        t->open(db::OpenMode::ReadOnly);
        return t;
    };
    pardTable_ = open(model_->invoices());
    pajamTable_ = open(model_->income());
    iplTable_ = open(model_->receipts());
    const QString money = QStringLiteral("0.00");
    pardModel_->setTable(pardTable_.get(), {{QStringLiteral("DokumentoNr"), {}},
                                            {QStringLiteral("Data"), QStringLiteral("Data")},
                                            {QStringLiteral("TpKodas"), {}},
                                            {QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")},
                                            {QStringLiteral("Suma"), QStringLiteral("Suma"), money}});
    pajamModel_->setTable(pajamTable_.get(), {{QStringLiteral("PrKodas"), {}},
                                              {QStringLiteral("Pavad"), QStringLiteral("Pavadinimas")},
                                              {QStringLiteral("Pkodas"), QStringLiteral("Pkodas")},
                                              {QStringLiteral("Suma"), QStringLiteral("Suma"), money},
                                              {QStringLiteral("Bsask"), QStringLiteral("Bsask")}});
    iplModel_->setTable(iplTable_.get(), {{QStringLiteral("Mbudas"), {}},
                                          {QStringLiteral("Bsask"), QStringLiteral("Bsask")},
                                          {QStringLiteral("Suma"), QStringLiteral("Suma"), money}});
}

// Keys of the setting edits are matched by object name and offered to the pick list whose number
// the entry gives; entries with 0 are skipped. A key the pick list does not take goes on to the
// edit as usual.
bool TfImportNewHotel::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        for (const NewHotelSetting &s : kNewHotelSettings)
            if (s.pick && o->objectName() == QLatin1String(s.edit))
                if (core::PickOnKey(s.pick, static_cast<QWidget *>(o), k)) return true;
        // Enter in the day goes on to "Importuoti".
        if (o == Edit1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // The focus moves on only if the day is accepted. Enter is swallowed either way, so
            // with a refused day the user stays in the edit.
            if (Edit1Exit()) SpeedButton3->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Returns whether the day may be used. An empty or blank edit counts as accepted and stays as it
// is; a refused text is left for correction, and an accepted one is replaced by the form
// AcceptTypedDate returns.
bool TfImportNewHotel::Edit1Exit() {
    if (Edit1->text().trimmed().isEmpty()) return true;
    const std::optional<QString> d = core::AcceptTypedDate(Edit1->text());
    if (!d) return false;
    Edit1->setText(*d);
    return true;
}

void TfImportNewHotel::SpeedButton2Click() {
    const QString current = EditImportDir->text();
    const QString chosen = chooseFile ? chooseFile(current) : QString();
    if (chosen.isEmpty()) return;
    QString folder = QFileInfo(chosen).absolutePath();
    // absolutePath drops the file name and the closing slash, so "C:/nh/pard.txt" gives "C:/nh"
    // and then "C:/nh/". A file in a drive's root already gives "C:/", which must not get a second
    // slash.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    EditImportDir->setText(folder);
}

void TfImportNewHotel::SpeedButton3Click() {
    // Edit1Exit is repeated here because the button can be pressed while a refused text still
    // stands in the edit. An empty day passes this check and goes to the model as an empty string.
    if (!Edit1Exit()) return;
    Memo1->clear();
    const NewHotelRun r = model_->SpeedButton3Click(pdbPath_, Edit1->text(), settings(), QLocale().decimalPoint().at(0));
    // Refreshed before the outcome is looked at, so the grids and the protocol match the work
    // tables even when the run was stopped.
    showStaged();
    Memo1->setPlainText(r.report.errorLines().join(QLatin1Char('\n')));
    keepReport(r.report);
    // A stopped run reports its stop text instead of the finishing text, and turns to the errors
    // page only if there are refusals to read.
    if (!r.stop.isEmpty()) {
        if (r.report.anyRefused()) PageControl1->setCurrentIndex(3);
        core::ShowErrorByCode(0, r.stop);
        return;
    }
    if (r.report.anyRefused()) {
        PageControl1->setCurrentIndex(3);
        core::ShowErrorByCode(43, r.report.finishingText());
    } else {
        core::ShowErrorByCode(35, r.report.finishingText());
    }
}

// Saves the texts untrimmed, since trimming happens only in settings(). The destructor triggers
// the saving while the edits still exist.
void TfImportNewHotel::settingsChanges(ini::IniFile::Changes &c) {
    const QString section = QString::fromLatin1(kNewHotelSection);
    for (const NewHotelSetting &s : kNewHotelSettings)
        c.writeString(section, QString::fromLatin1(s.key), settingEdit(s.edit)->text());
}

void registerNewHotelImportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfImportNewHotel"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfImportNewHotel(data, pdb); });
}

}  // namespace exchange
