/*
 * Two forms edit the settings of contracts and of orders; a third window, a grid over
 * ContractKindsModel, is only registered here. Each form's constructor lets openPage read the
 * .pdb, fills named controls from the shared settings and ends with watchChanges, which needs the
 * finished set of controls. A user's change sets modified_, and closeEvent asks about it.
 * Issaugoti carries the controls back into the shared settings, writes the .pdb and clears the
 * mark unless that write fails. Controls are found by object name, so the names tie building,
 * saving and pick lists together.
 */
#include "contracts/ui/settings_windows.h"

#include "contracts/contract_kinds.h"
#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/dates.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "platform/ini/ini_file.h"
#include "core/pdb_write.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace contracts {

namespace {

constexpr int kPdbWaitMs = 3000;

// The owner is the parent of the label and the edit and deletes them, so the grid need not belong
// to a widget yet. The object name is the key in edits: a second edit under the same name would
// replace the first there, and edit() and watchChanges would no longer reach the first.
QLineEdit *lineEdit(QWidget *owner, QGridLayout *grid, int row, const char *name, const QString &caption,
                    QHash<QString, QLineEdit *> &edits) {
    auto *l = new QLabel(caption, owner);
    auto *e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    edits.insert(e->objectName(), e);
    return e;
}

QCheckBox *checkBox(QWidget *owner, QGridLayout *grid, int row, int column, const char *name, const QString &caption,
                    QHash<QString, QCheckBox *> &boxes) {
    auto *b = new QCheckBox(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    grid->addWidget(b, row, column, 1, 2);
    boxes.insert(b->objectName(), b);
    return b;
}

// "0.00" of a typed rate; a text that is no number gives "0.00".
QString rateText(const QString &typed) {
    // A decimal comma is taken as a point: "7,5" is read as 7.5 and gives "7.50". Text such as "1
    // 000" or "1,2,3" fails to parse, so ok is false and the result is "0.00".
    bool ok = false;
    const double v = QString(typed).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return QString::number(ok ? v : 0, 'f', 2);
}

// A period or validity edit: empty below 1.
QString monthsText(int v) { return v < 1 ? QString() : QString::number(v); }

// Enter and Down to the next control (1), Up to the previous one (-1); 0 other keys.
int stepOf(const QKeyEvent *k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) return 1;
    return k->key() == Qt::Key_Up ? -1 : 0;
}

// The order settings' texts and the steps skipped while typing an order:
// one row each for the window and the save.
const struct {
    const char *name;
    const char *caption;
    QString OrderSettingsData::*value;
} kOrderTexts[] = {
    {"EditKlientas", "Klientas", &OrderSettingsData::klientas},
    {"EditKlientoPadalinys", "Kliento padalinys", &OrderSettingsData::klientoPadalinys},
    {"EditPadalinys", "Padalinys", &OrderSettingsData::padalinys},
    {"EditRusis", "Rūšis", &OrderSettingsData::rusis},
    {"EditAsmuo", "Asmuo", &OrderSettingsData::asmuo},
    {"EditTerminas", "Mokėjimo terminas", &OrderSettingsData::mokejimoTerminas},
    {"EditVairuotojas", "Vairuotojas", &OrderSettingsData::vairuotojas},
    {"EditData", "Data", &OrderSettingsData::data},
};

// A row's position also sets its box's place in the skip group. The table covers the controls and
// the settings in memory; the changes written to the file come from OrderSettingsChanges.
const struct {
    const char *name;
    const char *caption;
    bool OrderSettingsData::*value;
} kOrderSkips[] = {
    {"CheckBoxUzsakymoNumeris", "Užsakymo numerį", &OrderSettingsData::praleistiUzsakymoNumeri},
    {"CheckBoxData", "Datą", &OrderSettingsData::praleistiData},
    {"CheckBoxKlientas", "Klientą", &OrderSettingsData::praleistiKlienta},
    {"CheckBoxKlientoPadalinys", "Kliento padalinį", &OrderSettingsData::praleistiKlientoPadalini},
    {"CheckBoxPadalinys", "Padalinį", &OrderSettingsData::praleistiPadalini},
    {"CheckBoxRusis", "Rūšį", &OrderSettingsData::praleistiRusi},
    {"CheckBoxAsmuo", "Asmenį", &OrderSettingsData::praleistiAsmeni},
    {"CheckBoxMokejimoTerminas", "Mokėjimo terminą", &OrderSettingsData::praleistiMokejimoTermina},
    {"CheckBoxVairuotojas", "Vairuotoją", &OrderSettingsData::praleistiVairuotoja},
    {"CheckBoxKomentaras", "Komentarą", &OrderSettingsData::praleistiKomentara},
    {"CheckBoxKiekis", "Kiekį", &OrderSettingsData::praleistiKieki},
    {"CheckBoxKaina", "Kainą", &OrderSettingsData::praleistiKaina},
    {"CheckBoxProc", "%", &OrderSettingsData::praleistiProc},
    {"CheckBoxSuma", "Sumą", &OrderSettingsData::praleistiSuma},
    {"CheckBoxPvm", "Pvm", &OrderSettingsData::praleistiPVM},
    {"CheckBoxPrekesPadalini", "Prekės padalinį", &OrderSettingsData::praleistiPrekesPadalini},
    {"CheckBoxProjektas", "Projektą", &OrderSettingsData::praleistiProjekta},
    {"CheckBoxObjektas", "Objektą", &OrderSettingsData::praleistiObjekta},
};

}  // namespace

// ---------------------------------------------------------------- SettingsWindow

SettingsWindow::SettingsWindow(const QString &name, const QString &title, const QString &closeQuestion,
                               QWidget *parent)
    : QWidget(parent), closeQuestion_(closeQuestion) {
    setObjectName(name);
    setWindowTitle(title);
}

// The result is null for a name that was never added. Issaugoti dereferences it directly, so
// renaming a control means changing the name there and in pickKind too.
QLineEdit *SettingsWindow::edit(const char *name) const { return edits_.value(QString::fromLatin1(name)); }
QCheckBox *SettingsWindow::box(const char *name) const { return boxes_.value(QString::fromLatin1(name)); }

// Call this after the controls are created and filled: it walks the two hashes, and a control
// added later would neither mark a change nor send its keys to eventFilter. QLineEdit emits
// textEdited for the user's typing only, but textChanged for setText as well. With true, a text
// set by code therefore counts as a change; with false it does not.
void SettingsWindow::watchChanges(bool onEveryTextChange) {
    const auto changed = [this] {
        modified_ = true;
        core::showToolbarStateOf(this, *this);
    };
    for (QLineEdit *e : std::as_const(edits_)) {
        e->installEventFilter(this);
        if (onEveryTextChange)
            connect(e, &QLineEdit::textChanged, this, changed);
        else
            connect(e, &QLineEdit::textEdited, this, changed);
    }
    for (QCheckBox *b : std::as_const(boxes_)) connect(b, &QCheckBox::clicked, this, changed);
}

QGridLayout *SettingsWindow::openPage(void (*read)(const ini::IniFile &), const char *topEdit,
                                     const QString &topCaption, const QString *topText, const QString &groupCaption) {
    if (!core::session().pdbPath.isEmpty()) {
        const ini::IniFile pdb(core::session().pdbPath);
        read(pdb);
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    // The pointer is followed only here, after read has run; a text passed by value would have
    // been copied at the call, before the file was read.
    lineEdit(this, top, 0, topEdit, topCaption, edits_)->setText(*topText);
    layout->addLayout(top);
    auto *group = new QGroupBox(groupCaption, this);
    layout->addWidget(group);
    return new QGridLayout(group);
}

void SettingsWindow::markSaved() {
    modified_ = false;
    core::showToolbarStateOf(this, *this);
}

// A failed save leaves the window open with its edits. After a good one, closing_ lets closeEvent
// accept without a question, whatever modified_ says by then.
void SettingsWindow::recordOk() {
    if (!Issaugoti()) return;
    closing_ = true;
    core::closeInFrame(this);
}

// closing_ stays false here, so closeEvent still asks when there are unsaved changes.
void SettingsWindow::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> SettingsWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState SettingsWindow::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

// Sees the keys of the edits before the edits do, since watchChanges installed this object as
// their filter. Returning true consumes the key; other events go on to the edit.
bool SettingsWindow::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (line && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int kind = pickKind(line);
        // The pick list gets the key before the stepping below, so a key it takes does not also
        // move the focus.
        if (kind && core::PickOnKey(kind, line, k)) {
            if (pickMarksChange_) modified_ = true;
            return true;
        }
        // The step follows the tab order, by default the order in which the controls were created,
        // so reordering the lineEdit and checkBox calls changes where Enter leads.
        if (const int step = stepOf(k)) {
            focusNextPrevChild(step > 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void SettingsWindow::closeEvent(QCloseEvent *e) {
    if (!closing_ && modified_) {
        const core::Answer a = core::AskByCode(0, closeQuestion_);
        // Issaugoti runs only on Yes, and a failed save keeps the window open just as Cancel or
        // closing the question does. Any other answer falls through to accept and closes without
        // copying the controls into the settings.
        if (a == core::Answer::Cancel || a == core::Answer::Closed || (a == core::Answer::Yes && !Issaugoti())) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- TPoFSutartParam

TPoFSutartParam::TPoFSutartParam(QWidget *parent)
    : SettingsWindow(QStringLiteral("TPoFSutartParam"), QStringLiteral("Sutarčių parametrai"),
                     QStringLiteral("Sutarčių parametrai buvo pakeisti. Ar išsaugoti pakeitimus?"), parent) {
    // The edits are watched through textEdited here (watchChanges(false) below), which a text set
    // by code does not emit, so a pick has to mark the change itself.
    pickMarksChange_ = true;
    // A reference, taken before openPage reads the file: the fields used below show what was read,
    // where a copy would keep the old values.
    const ContractSettingsData &s = ContractSettings();
    QGridLayout *g = openPage(LoadContractDialogSettings, "EditKomentaras",
                              QStringLiteral("Komentaro lauko pavadinimas"), &s.komentaras,
                              QStringLiteral(" Naujos sutarties pradiniai rekvizitai "));
    QWidget *group = g->parentWidget();
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // monthsText shows a stored 0 as an empty edit, and toInt in Issaugoti turns an empty edit
    // back into 0, so an unset period survives a round trip.
    lineEdit(group, g, 0, "EditPeriodiskumas", QStringLiteral("Periodiškumas mėnesiais"), edits_)
        ->setText(monthsText(s.periodiskumas));
    lineEdit(group, g, 1, "EditGaliojimas", QStringLiteral("Sutarties galiojimas mėnesiais"), edits_)
        ->setText(monthsText(s.galiojimas));
    lineEdit(group, g, 2, "EditTarifas", QStringLiteral("Baudos tarifas"), edits_)->setText(s.baudosTarifas);
    lineEdit(group, g, 3, "EditTerminas", QStringLiteral("Mokėjimo terminas"), edits_)->setText(s.terminas);
    lineEdit(group, g, 4, "EditAsmuo", QStringLiteral("Asmuo"), edits_)->setText(s.asmuo);
    checkBox(group, g, 5, 0, "CheckBoxSutartiesNumeris", QStringLiteral("Prisikirti sutarties numerį"), boxes_)
        ->setChecked(s.priskSutNr);
    checkBox(group, g, 6, 0, "CheckBox1", QStringLiteral("Leisti koreguoti numerį"), boxes_)->setChecked(s.leistiKorNr);
    auto *rest = new QGridLayout;
    checkBox(this, rest, 0, 0, "CheckBoxPrilyginti", QStringLiteral("Prekių sumą laikyti kaip sutarties sumą"), boxes_)
        ->setChecked(s.prekiuSumaKaipSutarties);
    checkBox(this, rest, 1, 0, "CheckBoxValiuta", QStringLiteral("Sutarties valiutą paimti iš kliento kortelės"), boxes_)
        ->setChecked(s.valiutaIsKliento);
    checkBox(this, rest, 2, 0, "CheckBoxReadOnly", QStringLiteral("Sutartį apsaugoti nuo atsitiktinio redagavimo"), boxes_)
        ->setChecked(s.readOnly);
    checkBox(this, rest, 3, 0, "CheckBoxIsRusies", QStringLiteral("Periodiškumą ir mokėjimo terminą paimti iš rūšies"),
             boxes_)
        ->setChecked(s.isRusies);
    layout->addLayout(rest);
    layout->addStretch(1);
    watchChanges(false);
}

// Rewrites the typed rate with two decimals, "0,5" becoming "0.50". setText emits no textEdited,
// so merely leaving the field does not mark a change.
void TPoFSutartParam::rateExit() {
    QLineEdit *e = edit("EditTarifas");
    e->setText(rateText(e->text()));
}

bool TPoFSutartParam::Issaugoti() {
    // A save can come while the rate edit still has the focus, so the text is normalised here too
    // before it is stored.
    rateExit();
    ContractSettingsData &s = ContractSettings();
    s.komentaras = edit("EditKomentaras")->text();
    s.periodiskumas = edit("EditPeriodiskumas")->text().trimmed().toInt();
    s.galiojimas = edit("EditGaliojimas")->text().trimmed().toInt();
    s.baudosTarifas = edit("EditTarifas")->text();
    s.terminas = edit("EditTerminas")->text();
    s.asmuo = edit("EditAsmuo")->text();
    s.priskSutNr = box("CheckBoxSutartiesNumeris")->isChecked();
    s.leistiKorNr = box("CheckBox1")->isChecked();
    s.prekiuSumaKaipSutarties = box("CheckBoxPrilyginti")->isChecked();
    s.valiutaIsKliento = box("CheckBoxValiuta")->isChecked();
    s.readOnly = box("CheckBoxReadOnly")->isChecked();
    s.isRusies = box("CheckBoxIsRusies")->isChecked();
    // The settings in memory must be filled first: ContractDialogSettingsChanges takes no argument
    // and is not handed the controls. Without a .pdb path the values stay in memory alone and the
    // save counts as done. A failed write returns before markSaved, and recordOk then does not
    // close.
    if (!core::session().pdbPath.isEmpty() &&
        !core::SavePdbChanges(core::session().pdbPath, ContractDialogSettingsChanges(), kPdbWaitMs))
        return false;
    markSaved();
    return true;
}

int TPoFSutartParam::pickKind(const QLineEdit *line) const {
    return line == edit("EditTerminas") ? 14 : line == edit("EditAsmuo") ? 1 : 0;
}

bool TPoFSutartParam::eventFilter(QObject *o, QEvent *e) {
    // The event still goes on to the base class after this, which handles the pick and step keys.
    if (o == edit("EditTarifas") && core::leavesField(e, o)) rateExit();
    return SettingsWindow::eventFilter(o, e);
}

// ---------------------------------------------------------------- TPoFUzsakParam

TPoFUzsakParam::TPoFUzsakParam(QWidget *parent)
    : SettingsWindow(QStringLiteral("TPoFUzsakParam"), QStringLiteral("Užsakymų parametrai"),
                     QStringLiteral("Užsakymų parametrai buvo pakeisti. Ar išsaugoti pakeitimus?"), parent) {
    const OrderSettingsData &s = OrderSettings();
    QGridLayout *g = openPage(ReadOrderSettings, "Edit1", QStringLiteral("Importo failų katalogas"),
                              &s.importKatalogas, QStringLiteral(" Naujo užsakymo pradiniai rekvizitai "));
    QWidget *group = g->parentWidget();
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    int row = 0;
    for (const auto &t : kOrderTexts)
        lineEdit(group, g, row++, t.name, QString::fromUtf8(t.caption), edits_)->setText(s.*t.value);
    checkBox(group, g, row++, 0, "CheckBoxPriskirtiNumeri", QStringLiteral("Prisikirti užsakymo numerį"), boxes_)
        ->setChecked(s.priskirtiNumeri);
    checkBox(group, g, row++, 0, "CheckBoxAtnaujintiData", QStringLiteral("Visada atnaujinti datą"), boxes_)
        ->setChecked(s.atnaujintiData);
    auto *skip = new QGroupBox(QStringLiteral(" Vedimo metu praleisti "), this);
    auto *k = new QGridLayout(skip);
    int i = 0;
    for (const auto &f : kOrderSkips) {
        // Boxes fill the grid in pairs, each two columns wide: i = 0 goes to row 0, column 0, i =
        // 1 to row 0, column 2, and i = 5 to row 2, column 2.
        checkBox(skip, k, i / 2, (i % 2) * 2, f.name, QString::fromUtf8(f.caption), boxes_)->setChecked(s.*f.value);
        ++i;
    }
    layout->addWidget(skip);
    layout->addStretch(1);
    // Every text change counts here, so a text set by a pick marks the change without
    // pickMarksChange_. The constructor's own setText calls came before the signals were connected
    // and mark nothing.
    watchChanges(true);
    modified_ = false;
}

bool TPoFUzsakParam::Issaugoti() {
    // The date edit expands a shortened date first.
    QLineEdit *date = edit("EditData");
    // Done before the loop below reads the edit, so the expanded date is what gets stored; a blank
    // date stays blank. This setText may set modified_ through textChanged, which markSaved clears
    // after a successful write.
    if (!date->text().trimmed().isEmpty()) date->setText(core::NormalizeDateText(date->text()));
    OrderSettingsData &s = OrderSettings();
    s.importKatalogas = edit("Edit1")->text();
    for (const auto &t : kOrderTexts) s.*t.value = edit(t.name)->text();
    s.priskirtiNumeri = box("CheckBoxPriskirtiNumeri")->isChecked();
    s.atnaujintiData = box("CheckBoxAtnaujintiData")->isChecked();
    for (const auto &f : kOrderSkips) s.*f.value = box(f.name)->isChecked();
    if (!core::session().pdbPath.isEmpty() &&
        !core::SavePdbChanges(core::session().pdbPath, OrderSettingsChanges(), kPdbWaitMs))
        return false;
    markSaved();
    return true;
}

// Edits missing from the table, such as EditData or Edit1, get the hash's default 0 and open no
// pick list.
int TPoFUzsakParam::pickKind(const QLineEdit *line) const {
    static const QHash<QString, int> kinds = {{QStringLiteral("EditKlientas"), 10}, {QStringLiteral("EditPadalinys"), 16},
                                              {QStringLiteral("EditRusis"), 27},    {QStringLiteral("EditAsmuo"), 1},
                                              {QStringLiteral("EditTerminas"), 14}, {QStringLiteral("EditVairuotojas"), 29}};
    return kinds.value(line->objectName());
}

// The step keys of the edits are consumed in eventFilter; this serves keys that a focused check
// box leaves unhandled and that Qt passes up to the window.
void TPoFUzsakParam::keyPressEvent(QKeyEvent *e) {
    if (const int step = stepOf(e)) focusNextPrevChild(step > 0);
    else QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- registration

void registerSettingsWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TPoFSutartParam"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TPoFSutartParam; });
    core::registerShownForm(registry, QStringLiteral("TPoFUzsakParam"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TPoFUzsakParam; });
    core::registerShownForm(registry, QStringLiteral("TPoFSutRusys"), core::FormKind::N, [](const core::OpenRequest &r) {
        auto model = std::make_shared<ContractKindsModel>(core::session().dataFolder, r.OpenModeText);
        core::GridDictionaryDef d;
        d.className = QStringLiteral("TPoFSutRusys");
        d.caption = model->caption();
        d.grid = &model->grid();
        // The callbacks and d.grid hold plain pointers into the model, so they are valid only
        // while a shared_ptr to it lives. d.owner carries one, since the local model goes out of
        // scope when this function returns.
        ContractKindsModel *m = model.get();
        d.save = [m] { return m->Issaugoti(); };
        d.deleteRow = [m](int row) { return m->Pasalinti(row); };
        d.confirmClose = [m] { return m->confirmClose(); };
        d.pickKinds = {{3, 14}};
        d.owner = model;
        d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti};
        d.geraiWhileModified = true;
        auto *w = new core::GridDictionaryWindow(d);
        w->setObjectName(QStringLiteral("TPoFSutRusys"));
        return w;
    });
}

}  // namespace contracts
