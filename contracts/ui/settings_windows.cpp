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
#include "refdata/pdb_settings.h"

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

}  // namespace

// ---------------------------------------------------------------- TPoFSutartParam

TPoFSutartParam::TPoFSutartParam(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TPoFSutartParam"));
    setWindowTitle(QStringLiteral("Sutarčių parametrai"));
    if (!core::session().pdbPath.isEmpty()) {
        const ini::IniFile pdb(core::session().pdbPath);
        LoadContractDialogSettings(pdb);
    }
    const ContractSettingsData &s = ContractSettings();
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    lineEdit(this, top, 0, "EditKomentaras", QStringLiteral("Komentaro lauko pavadinimas"), edits_)->setText(s.komentaras);
    layout->addLayout(top);
    auto *group = new QGroupBox(QStringLiteral(" Naujos sutarties pradiniai rekvizitai "), this);
    auto *g = new QGridLayout(group);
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
    layout->addWidget(group);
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
    for (QLineEdit *e : std::as_const(edits_)) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] {
            modified_ = true;
            core::showToolbarStateOf(this, *this);
        });
    }
    for (QCheckBox *b : std::as_const(boxes_))
        connect(b, &QCheckBox::clicked, this, [this] {
            modified_ = true;
            core::showToolbarStateOf(this, *this);
        });
}

QLineEdit *TPoFSutartParam::edit(const char *name) const { return edits_.value(QString::fromLatin1(name)); }
QCheckBox *TPoFSutartParam::box(const char *name) const { return boxes_.value(QString::fromLatin1(name)); }

void TPoFSutartParam::rateExit() {
    QLineEdit *e = edit("EditTarifas");
    e->setText(rateText(e->text()));
}

bool TPoFSutartParam::Issaugoti() {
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
    if (!core::session().pdbPath.isEmpty() &&
        !refdata::SavePdbChanges(core::session().pdbPath, ContractDialogSettingsChanges(), kPdbWaitMs))
        return false;
    modified_ = false;
    core::showToolbarStateOf(this, *this);
    return true;
}

void TPoFSutartParam::recordOk() {
    if (!Issaugoti()) return;
    closing_ = true;
    core::closeInFrame(this);
}

void TPoFSutartParam::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TPoFSutartParam::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TPoFSutartParam::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

bool TPoFSutartParam::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (line && e->type() == QEvent::FocusOut && line == edit("EditTarifas")) rateExit();
    if (line && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int kind = line == edit("EditTerminas") ? 14 : line == edit("EditAsmuo") ? 1 : 0;
        if (kind && core::PickOnKey(kind, line, k)) {
            modified_ = true;
            return true;
        }
        if (const int step = stepOf(k)) {
            focusNextPrevChild(step > 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPoFSutartParam::closeEvent(QCloseEvent *e) {
    if (!closing_ && modified_) {
        const core::Answer a =
            core::AskByCode(0, QStringLiteral("Sutarčių parametrai buvo pakeisti. Ar išsaugoti pakeitimus?"));
        if (a == core::Answer::Cancel || a == core::Answer::Closed || (a == core::Answer::Yes && !Issaugoti())) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- TPoFUzsakParam

TPoFUzsakParam::TPoFUzsakParam(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TPoFUzsakParam"));
    setWindowTitle(QStringLiteral("Užsakymų parametrai"));
    if (!core::session().pdbPath.isEmpty()) {
        const ini::IniFile pdb(core::session().pdbPath);
        ReadOrderSettings(pdb);
    }
    const OrderSettingsData &s = OrderSettings();
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    lineEdit(this, top, 0, "Edit1", QStringLiteral("Importo failų katalogas"), edits_)->setText(s.importKatalogas);
    layout->addLayout(top);
    auto *group = new QGroupBox(QStringLiteral(" Naujo užsakymo pradiniai rekvizitai "), this);
    auto *g = new QGridLayout(group);
    const struct {
        const char *name;
        const char *caption;
        QString value;
    } texts[] = {
        {"EditKlientas", "Klientas", s.klientas},
        {"EditKlientoPadalinys", "Kliento padalinys", s.klientoPadalinys},
        {"EditPadalinys", "Padalinys", s.padalinys},
        {"EditRusis", "Rūšis", s.rusis},
        {"EditAsmuo", "Asmuo", s.asmuo},
        {"EditTerminas", "Mokėjimo terminas", s.mokejimoTerminas},
        {"EditVairuotojas", "Vairuotojas", s.vairuotojas},
        {"EditData", "Data", s.data},
    };
    int row = 0;
    for (const auto &t : texts) lineEdit(group, g, row++, t.name, QString::fromUtf8(t.caption), edits_)->setText(t.value);
    checkBox(group, g, row++, 0, "CheckBoxPriskirtiNumeri", QStringLiteral("Prisikirti užsakymo numerį"), boxes_)
        ->setChecked(s.priskirtiNumeri);
    checkBox(group, g, row++, 0, "CheckBoxAtnaujintiData", QStringLiteral("Visada atnaujinti datą"), boxes_)
        ->setChecked(s.atnaujintiData);
    layout->addWidget(group);
    auto *skip = new QGroupBox(QStringLiteral(" Vedimo metu praleisti "), this);
    auto *k = new QGridLayout(skip);
    const struct {
        const char *name;
        const char *caption;
        bool value;
    } flags[] = {
        {"CheckBoxUzsakymoNumeris", "Užsakymo numerį", s.praleistiUzsakymoNumeri},
        {"CheckBoxData", "Datą", s.praleistiData},
        {"CheckBoxKlientas", "Klientą", s.praleistiKlienta},
        {"CheckBoxKlientoPadalinys", "Kliento padalinį", s.praleistiKlientoPadalini},
        {"CheckBoxPadalinys", "Padalinį", s.praleistiPadalini},
        {"CheckBoxRusis", "Rūšį", s.praleistiRusi},
        {"CheckBoxAsmuo", "Asmenį", s.praleistiAsmeni},
        {"CheckBoxMokejimoTerminas", "Mokėjimo terminą", s.praleistiMokejimoTermina},
        {"CheckBoxVairuotojas", "Vairuotoją", s.praleistiVairuotoja},
        {"CheckBoxKomentaras", "Komentarą", s.praleistiKomentara},
        {"CheckBoxKiekis", "Kiekį", s.praleistiKieki},
        {"CheckBoxKaina", "Kainą", s.praleistiKaina},
        {"CheckBoxProc", "%", s.praleistiProc},
        {"CheckBoxSuma", "Sumą", s.praleistiSuma},
        {"CheckBoxPvm", "Pvm", s.praleistiPVM},
        {"CheckBoxPrekesPadalini", "Prekės padalinį", s.praleistiPrekesPadalini},
        {"CheckBoxProjektas", "Projektą", s.praleistiProjekta},
        {"CheckBoxObjektas", "Objektą", s.praleistiObjekta},
    };
    int i = 0;
    for (const auto &f : flags) {
        checkBox(skip, k, i / 2, (i % 2) * 2, f.name, QString::fromUtf8(f.caption), boxes_)->setChecked(f.value);
        ++i;
    }
    layout->addWidget(skip);
    layout->addStretch(1);
    for (QLineEdit *e : std::as_const(edits_)) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] {
            modified_ = true;
            core::showToolbarStateOf(this, *this);
        });
    }
    for (QCheckBox *b : std::as_const(boxes_))
        connect(b, &QCheckBox::clicked, this, [this] {
            modified_ = true;
            core::showToolbarStateOf(this, *this);
        });
    modified_ = false;
}

QLineEdit *TPoFUzsakParam::edit(const char *name) const { return edits_.value(QString::fromLatin1(name)); }
QCheckBox *TPoFUzsakParam::box(const char *name) const { return boxes_.value(QString::fromLatin1(name)); }

bool TPoFUzsakParam::Issaugoti() {
    // The date edit expands a shortened date first.
    QLineEdit *date = edit("EditData");
    if (!date->text().trimmed().isEmpty()) date->setText(core::NormalizeDateText(date->text()));
    OrderSettingsData &s = OrderSettings();
    s.importKatalogas = edit("Edit1")->text();
    s.klientas = edit("EditKlientas")->text();
    s.klientoPadalinys = edit("EditKlientoPadalinys")->text();
    s.padalinys = edit("EditPadalinys")->text();
    s.rusis = edit("EditRusis")->text();
    s.asmuo = edit("EditAsmuo")->text();
    s.mokejimoTerminas = edit("EditTerminas")->text();
    s.vairuotojas = edit("EditVairuotojas")->text();
    s.data = date->text();
    s.priskirtiNumeri = box("CheckBoxPriskirtiNumeri")->isChecked();
    s.atnaujintiData = box("CheckBoxAtnaujintiData")->isChecked();
    s.praleistiUzsakymoNumeri = box("CheckBoxUzsakymoNumeris")->isChecked();
    s.praleistiData = box("CheckBoxData")->isChecked();
    s.praleistiKlienta = box("CheckBoxKlientas")->isChecked();
    s.praleistiKlientoPadalini = box("CheckBoxKlientoPadalinys")->isChecked();
    s.praleistiPadalini = box("CheckBoxPadalinys")->isChecked();
    s.praleistiRusi = box("CheckBoxRusis")->isChecked();
    s.praleistiAsmeni = box("CheckBoxAsmuo")->isChecked();
    s.praleistiMokejimoTermina = box("CheckBoxMokejimoTerminas")->isChecked();
    s.praleistiVairuotoja = box("CheckBoxVairuotojas")->isChecked();
    s.praleistiKomentara = box("CheckBoxKomentaras")->isChecked();
    s.praleistiKieki = box("CheckBoxKiekis")->isChecked();
    s.praleistiKaina = box("CheckBoxKaina")->isChecked();
    s.praleistiProc = box("CheckBoxProc")->isChecked();
    s.praleistiSuma = box("CheckBoxSuma")->isChecked();
    s.praleistiPVM = box("CheckBoxPvm")->isChecked();
    s.praleistiPrekesPadalini = box("CheckBoxPrekesPadalini")->isChecked();
    s.praleistiProjekta = box("CheckBoxProjektas")->isChecked();
    s.praleistiObjekta = box("CheckBoxObjektas")->isChecked();
    if (!core::session().pdbPath.isEmpty() &&
        !refdata::SavePdbChanges(core::session().pdbPath, OrderSettingsChanges(), kPdbWaitMs))
        return false;
    modified_ = false;
    core::showToolbarStateOf(this, *this);
    return true;
}

void TPoFUzsakParam::recordOk() {
    if (!Issaugoti()) return;
    closing_ = true;
    core::closeInFrame(this);
}

void TPoFUzsakParam::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TPoFUzsakParam::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TPoFUzsakParam::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

bool TPoFUzsakParam::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (line && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        static const QHash<QString, int> kinds = {{QStringLiteral("EditKlientas"), 10}, {QStringLiteral("EditPadalinys"), 16},
                                                  {QStringLiteral("EditRusis"), 27},    {QStringLiteral("EditAsmuo"), 1},
                                                  {QStringLiteral("EditTerminas"), 14}, {QStringLiteral("EditVairuotojas"), 29}};
        const int kind = kinds.value(line->objectName());
        if (kind && core::PickOnKey(kind, line, k)) return true;
        if (const int step = stepOf(k)) {
            focusNextPrevChild(step > 0);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPoFUzsakParam::keyPressEvent(QKeyEvent *e) {
    if (const int step = stepOf(e)) focusNextPrevChild(step > 0);
    else QWidget::keyPressEvent(e);
}

void TPoFUzsakParam::closeEvent(QCloseEvent *e) {
    if (!closing_ && modified_) {
        const core::Answer a =
            core::AskByCode(0, QStringLiteral("Užsakymų parametrai buvo pakeisti. Ar išsaugoti pakeitimus?"));
        if (a == core::Answer::Cancel || a == core::Answer::Closed || (a == core::Answer::Yes && !Issaugoti())) {
            e->ignore();
            return;
        }
    }
    e->accept();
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
