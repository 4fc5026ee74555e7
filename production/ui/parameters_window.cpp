/*
 * Builds the production parameters form and moves values between its edits and a
 * ProductionParameters model. The constructor loads the model and shows it; from then on a typed
 * change copies the edits back into the model and refreshes the toolbar. Account and client codes
 * are looked up when Enter is pressed or the field is left, and '+' or '*' opens a picker that
 * answers through reopen. Saving and cancelling both go through the model, and cancelling with
 * pending edits asks first.
 */
#include "production/ui/parameters_window.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "production/pick_result.h"
#include "production/production_helpers.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QVBoxLayout>

namespace production {

// The edits are created before anything calls edit(), because the lookup searches the list that
// addEdit fills. Loading and showing come last, when the check box exists as well.
TGamparF::TGamparF(const QString &dataFolder, QWidget *parent) : QWidget(parent), model_(dataFolder) {
    setObjectName(QStringLiteral("GamparF"));
    setWindowTitle(QStringLiteral("Parametrai"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const struct {
        const char *name;
        const char *label;
    } rows[] = {{"Edit1", "Kiekio tikslumas"}, {"DBEdit4", "Sumos tikslumas"}, {"DBEdit2", "Dokumento Nr."},
                {"DBEdit3", "Tiekėjo kodas"}, {"DBEdit5", "Paklaidos sąskaitos  Debetas"}, {"DBEdit6", "Kreditas"}};
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
        // The row number goes up here, after the label was placed with the same value, so label
        // and edit share a row. After the six rows r is 6, which is where the check box goes.
        grid->addWidget(addEdit(row.name), r++, 1);
    }
    // Edit1 shows a company setting that takeEdits never reads back, so it accepts neither typing
    // nor focus.
    edit("Edit1")->setReadOnly(true);
    edit("Edit1")->setFocusPolicy(Qt::NoFocus);
    check_ = new QCheckBox(QStringLiteral("Medžiagos nurašomos"), this);
    check_->setObjectName(QStringLiteral("CheckBox1"));
    check_->installEventFilter(this);
    connect(check_, &QCheckBox::clicked, this, [this](bool on) {
        if (showing_) return;
        // The texts on screen go into the model first, so the flag is set on top of the current
        // edits.
        takeEdits();
        model_.setMaterialsWrittenOff(on);
        core::showToolbarStateOf(this, *this);
    });
    grid->addWidget(check_, r, 0, 1, 2);
    layout->addLayout(grid);
    layout->addStretch(1);
    model_.load();
    showValues();
}

QLineEdit *TGamparF::addEdit(const char *name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    // textEdited fires for typing but not for setText, so showValues does not write back into the
    // model, and reopen has to call takeEdits itself.
    connect(e, &QLineEdit::textEdited, this, [this] {
        takeEdits();
        core::showToolbarStateOf(this, *this);
    });
    edits_ << e;
    return e;
}

// Finds an edit by its object name and returns null for an unknown one. The callers here use the
// result unchecked, so their names must match the constructor's table.
QLineEdit *TGamparF::edit(const char *name) const {
    for (QLineEdit *e : edits_)
        if (e->objectName() == QLatin1String(name)) return e;
    return nullptr;
}

void TGamparF::showValues() {
    showing_ = true;
    const ProductionParameterValues &v = model_.values();
    edit("Edit1")->setText(QString::number(core::companySettings().company.Pr_Kiek));
    edit("DBEdit4")->setText(QString::number(v.SumKiek));
    edit("DBEdit2")->setText(QString::number(v.DokNr));
    edit("DBEdit3")->setText(QString::number(v.Tiek));
    edit("DBEdit5")->setText(v.Sask);
    edit("DBEdit6")->setText(v.SaskK);
    check_->setChecked(model_.materialsWrittenOff());
    // A cleared modified flag makes checkEdit accept the values just loaded without a lookup.
    for (QLineEdit *e : edits_) e->setModified(false);
    showing_ = false;
}

// Starts from the model's current values, so fields that have no edit here keep theirs. Text that
// is not a whole number becomes 0: both an empty edit and "12a" give 0.
void TGamparF::takeEdits() {
    ProductionParameterValues v = model_.values();
    v.SumKiek = edit("DBEdit4")->text().trimmed().toInt();
    v.DokNr = edit("DBEdit2")->text().trimmed().toInt();
    v.Tiek = edit("DBEdit3")->text().trimmed().toInt();
    v.Sask = edit("DBEdit5")->text().trimmed();
    v.SaskK = edit("DBEdit6")->text().trimmed();
    model_.setValues(v);
}

// Looks up DBEdit3 as a client and DBEdit5 and DBEdit6 as accounts; other edits pass. An
// unmodified edit passes without a lookup. After a refusal the modified flag stays set, so the
// next attempt to leave checks the same text again.
bool TGamparF::checkEdit(QLineEdit *e) {
    if (!e->isModified()) return true;
    const QString name = e->objectName();
    bool found = true;
    if (name == QLatin1String("DBEdit3"))
        found = model_.clientExists(e->text().trimmed().toInt());
    else if (name == QLatin1String("DBEdit5") || name == QLatin1String("DBEdit6"))
        found = model_.accountExists(e->text().trimmed());
    if (found) {
        e->setModified(false);
        return true;
    }
    core::promptAnswers().show(core::Ask::refusal(0, ProductionMessage(3)));
    core::takeFocusInOwnWindow(e);
    return false;
}

void TGamparF::openPicker(QLineEdit *e) {
    QMdiArea *area = nullptr;
    // Climbs the parents to the nearest MDI area; area stays null if there is none.
    for (QWidget *p = parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::OpenRequest r(QString::fromLatin1(kAccountOrClientPicker));
    // Kind 2 makes TGamSas1 list clients, kind 1 accounts.
    r.RequestedWindowKind = e == edit("DBEdit3") ? 2 : 1;
    r.PickTarget = this;
    // The asking edit is remembered and the window disabled before the picker opens, so the answer
    // finds both in place. If opening fails, no answer will come, so both are undone below.
    asking_ = e;
    setEnabled(false);
    if (!core::FormRegistry::instance().open(r, area)) {
        asking_ = nullptr;
        setEnabled(true);
    }
}

void TGamparF::reopen(const core::OpenRequest &request) {
    const ProductionPickResult *pick = request.payloadAs<ProductionPickResult>();
    if (!pick) return;  // opened again from the menu
    // Enabled before the focus is set further down, since a disabled widget cannot take it.
    setEnabled(true);
    QLineEdit *asking = asking_;
    asking_ = nullptr;
    if (!asking) return;
    // A cancelled pick leaves the text as it was and merely returns the focus.
    if (pick->Picked) {
        asking->setText(asking == edit("DBEdit3") ? QString::number(pick->Code) : pick->Text);
        asking->setModified(false);  // a picked code exists
        takeEdits();
    }
    asking->setFocus();
    core::showToolbarStateOf(this, *this);
}

bool TGamparF::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (line && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*")) &&
            (line == edit("DBEdit3") || line == edit("DBEdit5") || line == edit("DBEdit6"))) {
            // Returning true afterwards keeps the '+' or '*' out of the edit's text.
            openPicker(line);
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // A refused code holds the focus in the edit. From the check box, line is null and
            // Enter simply moves on.
            if (line && !checkEdit(line)) return true;
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && line && core::leavesField(e, o)) {
        // The result is not needed: the focus has already gone, and checkEdit fetches it back
        // itself on a refusal.
        checkEdit(line);
    }
    return QWidget::eventFilter(o, e);
}

// Takes the edits once more, then lets the model check and store them. On a refusal the focus goes
// to the field the model names, with DBEdit3 standing for any field other than the two accounts.
// The window stays open either way; closing is left to CancelParameters.
bool TGamparF::SaveParameters() {
    takeEdits();
    const ProductionParameters::SaveResult r = model_.SaveParameters(core::promptAnswers());
    if (r == ProductionParameters::SaveResult::Refused) {
        const char *field = model_.failedField() == ProductionParameters::SaskField    ? "DBEdit5"
                            : model_.failedField() == ProductionParameters::SaskKField ? "DBEdit6"
                                                                                       : "DBEdit3";
        edit(field)->setFocus();
        return false;
    }
    showValues();
    core::showToolbarStateOf(this, *this);
    return true;
}

// Yes closes the window only after a successful save, No drops the edits and closes, and any other
// answer keeps the window and its edits. Without pending edits it closes unasked.
void TGamparF::CancelParameters() {
    if (model_.editing()) {
        core::Ask q = core::Ask::question(0, ProductionMessage(2));
        const core::Answer a = core::promptAnswers().answer(q);
        if (a == core::Answer::Yes) {
            if (!SaveParameters()) return;
        } else if (a == core::Answer::No) {
            model_.cancelEdits();
        } else {
            return;
        }
    }
    core::closeInFrame(this);
}

std::array<bool, core::RecordActionCount> TGamparF::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TGamparF::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

void registerParametersWindow(core::FormRegistry &registry) {
    // The data folder is read from the session when a window is created, not at registration.
    core::registerShownForm(registry, QStringLiteral("TGamparF"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TGamparF(core::session().dataFolder); });
}

}  // namespace production
