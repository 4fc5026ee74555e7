/*
 * Builds a settings page and keeps it in step with one plain value object. Each setting's check
 * box or edit is made under its setting key and found again by that key, so filling the page,
 * reading it back and the tests of lookups rest on the same strings. The constructor creates the
 * controls first and loads the stored values last. Closing the window is what writes the values,
 * whichever way the close was started, and input that cannot be stored keeps the window open. The
 * import of tables runs apart from this and touches none of the settings shown.
 */
#include "fixedassets/ui/parameters_window.h"

#include "core/app_paths.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fixedassets {

TfrmITParams::TfrmITParams(const QString &pdbPath, QWidget *parent) : QWidget(parent), pdbPath_(pdbPath) {
    setObjectName(QStringLiteral("frmITParams"));
    setWindowTitle(QStringLiteral("IT modulio parametrai"));
    // Taller than a 768 pixels high screen's work area: the page scrolls.
    auto *layout = new QVBoxLayout(core::addScrolledPage(this));
    // Puts a caption, a control and an optional note into one grid row. The widgets start as
    // children of the window, and the grid's addWidget hands them to the group box that owns the
    // grid, so callers need not pass that box.
    const auto row = [this](QGridLayout *g, int r, const QString &caption, QWidget *w, const QString &note = {}) {
        g->addWidget(new QLabel(caption, this), r, 0);
        g->addWidget(w, r, 1);
        if (!note.isEmpty()) g->addWidget(new QLabel(note, this), r, 2);
    };

    auto *calc = new QGroupBox(QStringLiteral("Nusidėvėjimo skaičiavimas"), this);
    auto *cg = new QGridLayout(calc);
    cg->addWidget(addCheck("BUDGET", QStringLiteral("Nusidėvėjimas skaičiuojamas vienąkart į metus")), 0, 0, 1, 3);
    cg->addWidget(addCheck("APVALINIMAS", QStringLiteral("Nusidėvėjimo sumą apvalinti iki sveiko skaičiaus")), 1, 0, 1, 3);
    auto *norm = new QGroupBox(QStringLiteral(" Amortizacijos norma "), calc);
    auto *ng = new QHBoxLayout(norm);
    // Both buttons have the same parent, which makes them exclude each other: checking one
    // unchecks the other. For that reason showControls only ever checks a button, and controls()
    // reads just this one.
    years_ = new QRadioButton(QStringLiteral(" Metais"), norm);
    years_->setObjectName(QStringLiteral("rbMetais"));
    percent_ = new QRadioButton(QStringLiteral(" Procentais per metus"), norm);
    percent_->setObjectName(QStringLiteral("rbProcentais"));
    ng->addWidget(years_);
    ng->addWidget(percent_);
    cg->addWidget(norm, 2, 0, 1, 3);
    // A fixed amount is typed with the base currency's sign ("1.0EUR"); the
    // settings written with "Lt" keep their meaning.
    row(cg, 3,
        QStringLiteral("Likvidacinės vertės dydis (nuo pradinės vertės), [%,") + core::companySettings().currencySign +
            QStringLiteral("]"),
        addEdit("DEFAULT_LV"));
    cg->addWidget(addCheck("LIKV_APVAL", QStringLiteral("Likvidacine vertę apvalinti iki sveiko skaičiaus")), 4, 0, 1, 3);
    layout->addWidget(calc);

    auto *print = new QGroupBox(QStringLiteral("Spausdinimas"), this);
    auto *pg = new QGridLayout(print);
    row(pg, 0, QStringLiteral("Eilučių skaičius lape"), addEdit("LPP"));
    font_ = new QPushButton(print);
    font_->setObjectName(QStringLiteral("btnSriftas"));
    font_->setAutoDefault(false);
    // The button's caption is the value itself: controls() takes the report font from it, and the
    // dialog opens with it. Only the family name goes into the caption, so a size or style picked
    // in the dialog changes how the button looks but is not part of the stored setting. Cancelling
    // leaves both as they were.
    connect(font_, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, QFont(font_->text()), this);
        if (!ok) return;
        font_->setText(chosen.family());
        font_->setFont(chosen);
    });
    row(pg, 1, QStringLiteral("Šriftas"), font_);
    layout->addWidget(print);

    auto *sums = new QGroupBox(QStringLiteral("Buhalterinės sumos"), this);
    auto *sg = new QGridLayout(sums);
    row(sg, 0, QStringLiteral("Netekimai ir praradimai"), addEdit("NPS"),
        QStringLiteral("( sąskaita, kurioje bus kaupiama IT elementų nurašymo likutinė vertė )"));
    layout->addWidget(sums);

    auto *other = new QGroupBox(QStringLiteral("Kiti parametrai"), this);
    auto *og = new QGridLayout(other);
    row(og, 0, QStringLiteral("Grupavimas atskaitoje \"Amortizaciniai šifrai\""), addEdit("AS_CNT"),
        QStringLiteral("(\"0\" - visi atskirai)"));
    row(og, 1, QStringLiteral("Skaičiuojant Ridą, naudoti"), addEdit("RIDAKOEF"), QStringLiteral("% / 1000km koeficientą."));
    og->addWidget(addCheck("BYLIST", QStringLiteral("IT elementus pasirinkti iš sąrašo")), 2, 0, 1, 3);
    row(og, 3, QStringLiteral("IT likučių data"), addEdit("LIKUCIU_DATA"));
    auto *importRow = new QHBoxLayout;
    import_ = new QLineEdit(other);
    import_->setObjectName(QStringLiteral("edImportas"));
    // This edit is not made by addEdit, so it needs its own filter for the Enter and arrow keys.
    // It also stays out of edits_, and its text is therefore no part of the stored settings.
    import_->installEventFilter(this);
    importRow->addWidget(import_, 1);
    core::addPlainButton(this, importRow, QStringLiteral("Importuoti"), [this] { ImportClick(); })
        ->setObjectName(QStringLiteral("btnImportuoti"));
    og->addWidget(new QLabel(QStringLiteral("Įkelti IT failus iš (*.PDB failas)"), other), 4, 0);
    og->addLayout(importRow, 4, 1, 1, 2);
    layout->addWidget(other);

    auto *captions = new QGroupBox(QStringLiteral("Papildomų laukų antraštės"), this);
    auto *tg = new QGridLayout(captions);
    tg->addWidget(new QLabel(QStringLiteral("Skaitinių laukų:"), captions), 0, 0);
    for (int i = 0; i < 5; ++i) {
        // Keys count from 1 while the loop counts from 0: i = 0 gives "TXT_Suma1" in grid row 1,
        // and i = 4 gives "TXT_Suma5" in row 5. Row 0 holds the heading and row 6 the check box
        // below.
        const QByteArray key = "TXT_Suma" + QByteArray::number(i + 1);
        tg->addWidget(new QLabel(QStringLiteral("%1.").arg(i + 1), captions), i + 1, 0);
        tg->addWidget(addEdit(key.constData()), i + 1, 1);
    }
    tg->addWidget(addCheck("SHOWNF", QStringLiteral("Rodyti skaitinius laukus")), 6, 0, 1, 2);
    layout->addWidget(captions);
    layout->addWidget(addCheck("DEFAULT_Nr", QStringLiteral("Numeracija pagal klasės")));
    layout->addStretch(1);

    // Must stay after the last addCheck and addEdit, because showControls uses the looked-up
    // controls without testing for null.
    showControls(ReadParameterControls(pdbPath_));
}

// The key serves twice: as the map key for check() and, with "cb" before it, as the object name,
// so "BUDGET" becomes "cbBUDGET". Keys must be unique, since a second box under the same key would
// replace the first in the map while both stayed on the page.
QCheckBox *TfrmITParams::addCheck(const char *key, const QString &caption) {
    auto *c = new QCheckBox(caption, this);
    c->setObjectName(QStringLiteral("cb") + QLatin1String(key));
    checks_[QLatin1String(key)] = c;
    return c;
}

// Works as addCheck does, with "ed" before the key in the object name, and also installs the key
// filter that moves the focus between edits. The key is copied into strings here, so the caller's
// buffer may be a temporary one.
QLineEdit *TfrmITParams::addEdit(const char *key) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ed") + QLatin1String(key));
    e->installEventFilter(this);
    edits_[QLatin1String(key)] = e;
    return e;
}

// Gives null for a key that no addCheck call used. The comparison is exact, including case:
// "DEFAULT_Nr" is found, "DEFAULT_NR" is not.
QCheckBox *TfrmITParams::check(const char *key) const {
    const auto it = checks_.find(QLatin1String(key));
    return it == checks_.end() ? nullptr : it->second;
}

QLineEdit *TfrmITParams::edit(const char *key) const {
    const auto it = edits_.find(QLatin1String(key));
    return it == edits_.end() ? nullptr : it->second;
}

// The counterpart of controls(): a setting added to the page has to be added in both, or it would
// be shown but not stored, or stored without having been loaded.
void TfrmITParams::showControls(const ParameterControls &c) {
    check("BUDGET")->setChecked(c.BUDGET);
    check("APVALINIMAS")->setChecked(c.APVALINIMAS);
    (c.normInYears ? years_ : percent_)->setChecked(true);
    edit("DEFAULT_LV")->setText(c.DEFAULT_LV);
    check("LIKV_APVAL")->setChecked(c.LIKV_APVAL);
    edit("LPP")->setText(c.LPP);
    font_->setText(c.REPORTFONT);
    font_->setFont(QFont(c.REPORTFONT));
    edit("NPS")->setText(c.NPS);
    edit("AS_CNT")->setText(c.AS_CNT);
    edit("RIDAKOEF")->setText(c.RIDAKOEF);
    check("BYLIST")->setChecked(c.BYLIST);
    edit("LIKUCIU_DATA")->setText(c.LIKUCIU_DATA);
    // The temporary QByteArray lives until the end of the whole statement, so the pointer from
    // constData() is still valid while edit() looks the key up.
    for (int i = 0; i < 5; ++i) edit(("TXT_Suma" + QByteArray::number(i + 1)).constData())->setText(c.TXT_Suma[size_t(i)]);
    check("SHOWNF")->setChecked(c.SHOWNF);
    check("DEFAULT_Nr")->setChecked(c.DEFAULT_Nr);
}

// Texts are handed over exactly as typed, with no conversion here. Whether a text is an acceptable
// number only shows when closeEvent stores the values.
ParameterControls TfrmITParams::controls() const {
    ParameterControls c;
    c.BUDGET = check("BUDGET")->isChecked();
    c.APVALINIMAS = check("APVALINIMAS")->isChecked();
    c.normInYears = years_->isChecked();
    c.DEFAULT_LV = edit("DEFAULT_LV")->text();
    c.LIKV_APVAL = check("LIKV_APVAL")->isChecked();
    c.LPP = edit("LPP")->text();
    c.REPORTFONT = font_->text();
    c.NPS = edit("NPS")->text();
    c.AS_CNT = edit("AS_CNT")->text();
    c.RIDAKOEF = edit("RIDAKOEF")->text();
    c.BYLIST = check("BYLIST")->isChecked();
    c.LIKUCIU_DATA = edit("LIKUCIU_DATA")->text();
    for (int i = 0; i < 5; ++i) c.TXT_Suma[size_t(i)] = edit(("TXT_Suma" + QByteArray::number(i + 1)).constData())->text();
    c.SHOWNF = check("SHOWNF")->isChecked();
    c.DEFAULT_Nr = check("DEFAULT_Nr")->isChecked();
    return c;
}

// A blank name ends the call without a message. The question comes before anything is done because
// the import replaces the tables present now. The target is the data folder of the current
// session, and an outcome that is neither Copied nor Refused ends silently.
void TfrmITParams::ImportClick() {
    if (import_->text().trimmed().isEmpty()) return;
    if (!core::AskYesNo(QStringLiteral("Įkelti IT failus?\r\nBus panaikinti dabar esantys."))) return;
    ImportRequest r;
    r.pdbName = import_->text();
    r.targetFolder = core::session().dataFolder;
    r.userDataFolder = core::userDataFolder();
    r.listFile = core::programFile(QStringLiteral("update32e.ddf"));
    const ImportResult result = ImportFixedAssetTables(r);
    if (result.outcome == ImportOutcome::Copied)
        core::ShowMessageBox(3, result.message);
    else if (result.outcome == ImportOutcome::Refused)
        core::ShowMessageBox(2, result.message);
}

// Storing is left to closeEvent, which the close request sets off. The flag is read afterwards to
// learn whether that close was refused, so the window object must still exist at that point.
void TfrmITParams::recordOk() {
    core::closeInFrame(this);
    // Refused (a number that is no number): "Gerai" stays usable.
    if (!stored_) core::EnableOkAction(true);
}

// No cancelling action is offered, in keeping with closeEvent, which stores on every kind of
// close.
std::array<bool, core::RecordActionCount> TfrmITParams::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfrmITParams::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

void TfrmITParams::closeEvent(QCloseEvent *e) {
    // Once a close has gone through, a further close event does not write a second time.
    if (!stored_) {
        try {
            // A write not done is told there; the window closes all the same.
            StoreParameterControls(pdbPath_, controls(), pdbWaitMs);
        } catch (const std::exception &ex) {
            // A number that is no number: nothing written, the window stays.
            core::ShowTranslatedException(ex);
            // Ignoring the event vetoes the close. Returning before stored_ is set means that the
            // next attempt reads the controls again and tries once more.
            e->ignore();
            return;
        }
        // Means that storing ended without an exception, not that the file was surely written.
        stored_ = true;
    }
    e->accept();
}

// Enter and Down move to the next control, Up to the previous one. Returning true keeps the key
// from the edit, so Enter in the import edit moves on as well and does not start the import. Other
// keys, and objects that are no line edits, get the usual handling.
bool TfrmITParams::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(o)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The settings path is taken from the session each time the form is opened, not when it is
// registered, so a path changed in between is the one used.
void registerParametersWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TfrmITParams"), core::FormKind::N, [](const core::OpenRequest &) {
        return new TfrmITParams(core::session().pdbPath);
    });
}

}  // namespace fixedassets
