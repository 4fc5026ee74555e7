/*
 * Asks for report parameters in two modal dialogs, with a small picker for codes. On opening, each
 * dialog resets its fields and the shared report parameters, then loads remembered values over the
 * defaults. The yes button checks the input and only then writes the shared parameters and the
 * session's confirmation flag, which the report reads afterwards. Cancelling clears the flag and
 * the accepted mark. Both dialogs adapt to the report named in their callerFormName property,
 * which has to be set before they are shown.
 */
#include "fixedassets/ui/reports/report_dialogs.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/query_params.h"
#include "fixedassets/reports/report_parameters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// An unset property gives an empty string, which then matches none of the window names compared
// here.
QString callerName(const QWidget *w) { return w->property("callerFormName").toString(); }

// "code: name" of the code edit: the code (a number when it reads as one) and the name.
void splitCodeText(const QString &text, QVariant *code, QString *name) {
    // Splits at the first colon, so a name may contain further colons. "12: Sandėlis" gives the
    // number 12 and "Sandėlis"; "A5" gives the text "A5" and an empty name; ": x" gives a null
    // code and the name "x".
    const int colon = text.indexOf(u':');
    const QString c = (colon < 0 ? text : text.left(colon)).trimmed();
    bool number = false;
    const int n = c.toInt(&number);
    *code = c.isEmpty() ? QVariant() : number ? QVariant(n) : QVariant(c);
    *name = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
}

// Qt reports the main Enter key and the keypad one as different keys.
bool isEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// " Forma ": "Detali" or "Trumpa".
QGroupBox *formGroup(QWidget *owner, QRadioButton **detailed, QRadioButton **brief) {
    // Both buttons are children of the group box, which makes them exclude each other. They are
    // handed back through the pointers because the dialogs set and read them later.
    auto *g = new QGroupBox(QStringLiteral(" Forma "), owner);
    g->setObjectName(QStringLiteral("rgForma"));
    auto *l = new QHBoxLayout(g);
    *detailed = new QRadioButton(QStringLiteral("Detali"), g);
    (*detailed)->setObjectName(QStringLiteral("rbDetali"));
    *brief = new QRadioButton(QStringLiteral("Trumpa"), g);
    (*brief)->setObjectName(QStringLiteral("rbTrumpa"));
    l->addWidget(*detailed);
    l->addWidget(*brief);
    (*detailed)->setChecked(true);
    return g;
}

// Both dialogs pass this box to their parameter store, which reads it through CheckBoxIsiminti.
QCheckBox *rememberBox(QWidget *owner) {
    auto *c = new QCheckBox(QStringLiteral("Įsiminti parametrus"), owner);
    c->setObjectName(QStringLiteral("CheckBox1"));
    return c;
}

// The row is returned without a parent; the caller's addLayout takes it over. The buttons belong
// to the owner from the start.
QHBoxLayout *buttons(QWidget *owner, QPushButton **yes, QPushButton **no) {
    auto *row = new QHBoxLayout;
    *yes = new QPushButton(QStringLiteral("&Taip"), owner);
    (*yes)->setObjectName(QStringLiteral("btnTaip"));
    *no = new QPushButton(QStringLiteral("&Ne"), owner);
    (*no)->setObjectName(QStringLiteral("btnNe"));
    row->addStretch(1);
    row->addWidget(*yes);
    row->addWidget(*no);
    return row;
}

}  // namespace

// ---- TITDialogas

TITDialogas::TITDialogas(QWidget *parent) : QDialog(parent) {
    // Builds the controls only. What depends on the calling report is set in showEvent, because
    // the window name is not known yet at construction.
    setObjectName(QStringLiteral("ITDialogas"));
    setWindowTitle(QStringLiteral("Pasirinkite laikotarpį"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *period = new QLabel(QStringLiteral("Laikotarpis"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(255);
    period->setBuddy(Edit2);
    lblParam = new QLabel(this);
    lblParam->setObjectName(QStringLiteral("lblParam"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(255);
    grid->addWidget(period, 0, 0);
    grid->addWidget(Edit2, 0, 1);
    grid->addWidget(lblParam, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    layout->addLayout(grid);
    layout->addWidget(formGroup(this, &rbDetali, &rbTrumpa));
    cbAteinancio = new QCheckBox(QStringLiteral("Ateinančio laikotarpio sąnaudos"), this);
    cbAteinancio->setObjectName(QStringLiteral("cbAteinancio"));
    layout->addWidget(cbAteinancio);
    CheckBox1 = rememberBox(this);
    layout->addWidget(CheckBox1);
    layout->addLayout(buttons(this, &btnTaip, &btnNe));
    params_ = new core::TUzklParametrai(this);
    // The store has to know the box that says whether the values are to be remembered before Load
    // or Save is called.
    params_->CheckBoxIsiminti = CheckBox1;
    // Each input is filtered so that Enter moves on to the next control instead of pressing the
    // dialog's default button. The two push buttons are left out, so Enter still works on them.
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit1),
                       static_cast<QWidget *>(rbDetali), static_cast<QWidget *>(rbTrumpa),
                       static_cast<QWidget *>(cbAteinancio), static_cast<QWidget *>(CheckBox1)})
        w->installEventFilter(this);
    // Rewrites the typed period in its normal form when the field is left. A blank field stays
    // blank, and the two bounds are not needed at this point.
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        if (Edit2->text().trimmed().isEmpty()) return;
        QString text = Edit2->text(), from, to;
        core::NormalizePeriodEdit(&text, &from, &to);
        Edit2->setText(text);
    });
    connect(btnTaip, &QPushButton::clicked, this, &TITDialogas::TaipClick);
    connect(btnNe, &QPushButton::clicked, this, &QDialog::reject);
}

// Read afresh at each call, so one dialog object can serve different reports.
QString TITDialogas::windowName() const { return callerName(this); }

// The order matters: reset everything, adapt to the report, load remembered values, then fill in a
// default period if none came back. Loading before the reset would lose the remembered values.
void TITDialogas::showEvent(QShowEvent *e) {
    reportParameters().condition = {};
    reportParameters().code = QVariant();
    reportParameters().codeName.clear();
    reportParameters().shortForm = false;
    reportParameters().periodText.clear();
    rbDetali->setChecked(true);
    Edit1->clear();
    Edit2->clear();
    // Shown again first, because an earlier opening for a report without codes may have hidden
    // them.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(lblParam),
                       static_cast<QWidget *>(cbAteinancio)})
        w->setVisible(true);
    const ListingDialogKind *kind = ListingDialogKindOf(windowName());
    // An empty field name in the table row marks a listing without codes. For an unknown window
    // the pointer is null, and the code field stays visible with its label unchanged.
    const bool noCode = kind && !*kind->field;
    if (kind) lblParam->setText(QString::fromUtf8(kind->label));
    // The future-period listing has no codes, and its cards are the future-period ones.
    Edit1->setVisible(!noCode);
    lblParam->setVisible(!noCode);
    cbAteinancio->setVisible(!noCode);
    // Without a session database path there is nothing to load from, and the defaults above
    // remain.
    if (!core::session().pdbPath.isEmpty()) params_->Load(core::session().pdbPath);
    // Nothing remembered: a period "Taip" takes, the year so far.
    if (Edit2->text().trimmed().isEmpty()) Edit2->setText(DefaultListingPeriod(core::today()));
    QDialog::showEvent(e);
    // The whole period is selected, so typing replaces it at once.
    Edit2->setFocus();
    Edit2->selectAll();
}

// Checks the period, then the code, and publishes the result only when both are accepted. A
// refusal keeps the dialog open with the focus on the field concerned and leaves the shared
// parameters as they were.
void TITDialogas::TaipClick() {
    FixedAssetReportParameters p;
    QString error;
    // A hidden box can still hold a tick, so it counts only while visible.
    const bool future = cbAteinancio->isVisible() && cbAteinancio->isChecked();
    // A period the listing cannot take is refused here, the dialog still
    // there to mend it, not by the listing once the dialog is gone.
    QString from, to;
    // Only the success of the split matters here; the listing splits the text again for its own
    // bounds.
    if (!SplitListingPeriod(Edit2->text(), &from, &to)) {
        core::ShowTranslatedException(core::ConvertError(Edit2->text().toStdString()));
        Edit2->setFocus();
        return;
    }
    // Fills p on success and error on refusal; the message shown is the one it returns.
    if (!AcceptListingDialog(windowName(), Edit2->text(), Edit1->text(), future, rbTrumpa->isChecked(), &p, &error)) {
        core::ShowErrorByCode(0, error);
        Edit1->setFocus();
        return;
    }
    // Replaces the whole structure, so nothing of an earlier report survives in it.
    reportParameters() = p;
    core::session().PeriodDialogConfirmed = 1;
    accept();
}

// QDialog sends accept and reject through here, so this one place handles the button, Esc and
// closing the window. A result other than Accepted withdraws the confirmation.
void TITDialogas::done(int r) {
    if (r != QDialog::Accepted) {
        reportParameters().accepted = false;
        core::session().PeriodDialogConfirmed = 0;
    }
    // Runs for both outcomes and before the base class hides the dialog.
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    QDialog::done(r);
}

// Field-specific keys are tried first and Enter last, so a period or code picker can use a key
// before it would move the focus. Returning true keeps the key from the control.
bool TITDialogas::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys such as Shift carry no text, and taking the first character of an empty string
        // would be invalid.
        if (o == Edit2 && !k->text().isEmpty()) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(Edit2, &key);
            // The picker clears the character when it has used the key; otherwise the key goes on
            // to the checks below and to the edit.
            if (key.isNull()) return true;
        }
        if (o == Edit1) {
            const ListingDialogKind *kind = ListingDialogKindOf(windowName());
            // Codes without a dictionary are typed by hand, so the picker is tried only when the
            // report's row names one.
            if (kind && kind->dictionaryKind && core::PickOnKey(kind->dictionaryKind, Edit1, k)) return true;
        }
        if (isEnter(k)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- TdlgPeriodas

TdlgPeriodas::TdlgPeriodas(QWidget *parent) : QDialog(parent) {
    // As in the other dialog, the parts that depend on the report are created here and shown or
    // hidden in showEvent.
    setObjectName(QStringLiteral("dlgPeriodas"));
    setWindowTitle(QStringLiteral("Pasirinkite datą"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    seMetai = new QSpinBox(this);
    seMetai->setObjectName(QStringLiteral("seMetai"));
    seMetai->setRange(1900, 2999);
    cbMenuo = new QComboBox(this);
    cbMenuo->setObjectName(QStringLiteral("cbMenuo"));
    // The position in this list is what PeriodDialogText receives; showEvent relies on the months
    // coming first, January at index 0.
    cbMenuo->addItems(PeriodDialogItems());
    top->addWidget(new QLabel(QStringLiteral("Metai"), this));
    top->addWidget(seMetai);
    top->addWidget(cbMenuo, 1);
    layout->addLayout(top);

    // A container of its own lets the code field, its label, the plus sign and the box be hidden
    // together. Its visibility also tells TaipClick whether a code applies.
    pnlKodas = new QWidget(this);
    pnlKodas->setObjectName(QStringLiteral("pnlKodas"));
    auto *code = new QGridLayout(pnlKodas);
    code->setContentsMargins(0, 0, 0, 0);
    lblParam = new QLabel(pnlKodas);
    lblParam->setObjectName(QStringLiteral("lblParam"));
    Edit1 = new QLineEdit(pnlKodas);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(255);
    lblPlus = new QLabel(QStringLiteral(" + "), pnlKodas);
    lblPlus->setObjectName(QStringLiteral("lblPlus"));
    // A label has no clicked signal, so the hand cursor marks it as clickable and the event filter
    // acts on the mouse release.
    lblPlus->setCursor(Qt::PointingHandCursor);
    cbPagalRusi = new QCheckBox(QStringLiteral("Pagal turto rūšį"), pnlKodas);
    cbPagalRusi->setObjectName(QStringLiteral("cbPagalRusi"));
    code->addWidget(lblParam, 0, 0);
    code->addWidget(Edit1, 0, 1);
    code->addWidget(lblPlus, 0, 2);
    code->addWidget(cbPagalRusi, 1, 1);
    layout->addWidget(pnlKodas);

    gbForma = formGroup(this, &rbDetali, &rbTrumpa);
    layout->addWidget(gbForma);
    gbTipas = new QGroupBox(QStringLiteral("Ataskaitos tipas"), this);
    gbTipas->setObjectName(QStringLiteral("rgTipas"));
    auto *kinds = new QVBoxLayout(gbTipas);
    tipas = new QButtonGroup(this);
    const char *const texts[] = {"Vertės keitimai", "Remonto išlaidos", "Vertės keitimai + Remonto išlaidos"};
    // Ids run from 0 to 2, and TaipClick adds one to get the report content.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(texts[i]), gbTipas);
        b->setObjectName(QStringLiteral("rbTipas%1").arg(i + 1));
        tipas->addButton(b, i);
        kinds->addWidget(b);
    }
    layout->addWidget(gbTipas);
    CheckBox1 = rememberBox(this);
    layout->addWidget(CheckBox1);
    layout->addLayout(buttons(this, &btnTaip, &btnNe));
    params_ = new core::TUzklParametrai(this);
    params_->CheckBoxIsiminti = CheckBox1;
    Edit1->installEventFilter(this);
    lblPlus->installEventFilter(this);
    // clicked is emitted for the user's clicks but not for setChecked, so resetting or restoring
    // the box in showEvent does not wipe the code field.
    connect(cbPagalRusi, &QCheckBox::clicked, this, &TdlgPeriodas::kindToggled);
    connect(btnTaip, &QPushButton::clicked, this, &TdlgPeriodas::TaipClick);
    connect(btnNe, &QPushButton::clicked, this, &QDialog::reject);
}

QString TdlgPeriodas::windowName() const { return callerName(this); }

void TdlgPeriodas::showEvent(QShowEvent *e) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // are cleared. The dialog then opens with no report type chosen.
    tipas->setExclusive(false);
    for (QAbstractButton *b : tipas->buttons()) b->setChecked(false);
    tipas->setExclusive(true);
    FixedAssetReportParameters &p = reportParameters();
    p.code = QVariant();
    p.codeName.clear();
    p.codeField.clear();
    p.shortForm = false;
    p.accepted = false;
    p.periodText.clear();
    // The dialog's own copy of the code is cleared too, since the same object may be shown again.
    code_ = QVariant();
    codeName_.clear();
    rbDetali->setChecked(true);
    const QDate today = core::today();
    seMetai->setValue(today.year());
    // Months count from 1 and the list from 0: March is month 3 and index 2.
    cbMenuo->setCurrentIndex(today.month() - 1);
    Edit1->clear();
    const QString name = windowName();
    // For this report the type and form groups replace the code panel; the other reports get the
    // panel and neither group.
    const bool changes = name == QLatin1String("frmAtaskVKR");
    lblParam->setText(name == QLatin1String("frmAtaskNU") && cbPagalRusi->isChecked() ? QStringLiteral("Turto rūšis")
                                                                                      : QStringLiteral("Priežastis"));
    pnlKodas->setVisible(!changes);
    gbTipas->setVisible(changes);
    gbForma->setVisible(changes);
    cbPagalRusi->setVisible(name == QLatin1String("frmAtaskNU"));
    // A tick left from an earlier opening must not pick the wrong dictionary in a report that does
    // not offer the choice.
    if (!cbPagalRusi->isVisible()) cbPagalRusi->setChecked(false);
    if (!core::session().pdbPath.isEmpty()) params_->Load(core::session().pdbPath);
    // Set again because loading may have changed the tick since the label was first written.
    lblParam->setText(cbPagalRusi->isChecked() ? QStringLiteral("Turto rūšis") : QStringLiteral("Priežastis"));
    // Brings code_ and codeName_ into line with the remembered text in the edit.
    if (CheckBox1->isChecked() && !Edit1->text().trimmed().isEmpty()) splitCodeText(Edit1->text(), &code_, &codeName_);
    QDialog::showEvent(e);
    cbMenuo->setFocus();
}

// A code belongs to one dictionary, so switching between the two discards the one entered.
void TdlgPeriodas::kindToggled(bool byKind) {
    Edit1->clear();
    code_ = QVariant();
    codeName_.clear();
    lblParam->setText(byKind ? QStringLiteral("Turto rūšis") : QStringLiteral("Priežastis"));
}

// Opens the picker modally. Its done() has stored the code and name by the time exec() returns, so
// they can be read straight afterwards. The picker is a local object and is destroyed on leaving.
void TdlgPeriodas::PickCode() {
    TfrmITAtskQr picker(core::session().dataFolder, windowName(), cbPagalRusi->isVisible() && cbPagalRusi->isChecked(),
                        this);
    picker.exec();
    code_ = picker.code();
    codeName_ = picker.name();
    // Writes the form "12: name". The colon tells TaipClick that the code needs no lookup.
    Edit1->setText(code_.isNull() ? QString() : code_.toString() + QStringLiteral(": ") + codeName_);
}

// Works out period and code first and writes the shared parameters at the end, so each early
// return leaves the dialog open and the shared parameters unchanged.
void TdlgPeriodas::TaipClick() {
    const QString period = PeriodDialogText(seMetai->value(), cbMenuo->currentIndex());
    // An empty text means that the year and the list entry give no usable period.
    if (period.isEmpty()) {
        core::ShowMessageBox(4, QStringLiteral("Pasirinkite teisingą laikotarpį !"));
        cbMenuo->setFocus();
        return;
    }
    // Counts only while the box is visible, as with the panel and group checks further down.
    const bool byKind = cbPagalRusi->isVisible() && cbPagalRusi->isChecked();
    const QString typed = Edit1->text().trimmed();
    // The edit is the authority: both are rebuilt from its text, so a field the user has emptied
    // gives no code.
    code_ = QVariant();
    codeName_.clear();
    if (typed.contains(u':')) {
        // Picked (or looked up before): not looked up again.
        splitCodeText(typed, &code_, &codeName_);
    } else if (pnlKodas->isVisible() && !typed.isEmpty()) {
        try {
            const ReportCode found = LookupReportCode(core::session().dataFolder, windowName(), byKind, typed);
            code_ = found.code;
            codeName_ = found.name;
            // The colon is added even when nothing was found. Typing 77 with no match leaves
            // "77:", which a later pass splits into code 77 and an empty name without another
            // lookup.
            Edit1->setText(found.code.isNull() ? typed + u':' : found.code.toString() + u':' + found.name);
        } catch (const std::exception &e) {
            // No whole number: the dialog stays for the code to be mended.
            core::ShowTranslatedException(e);
            Edit1->setFocus();
            return;
        }
        // A code not in its dictionary is kept as typed, without a name.
        if (code_.isNull()) code_ = typed;
    }
    FixedAssetReportParameters &p = reportParameters();
    // Starts from a fresh structure, so fields not set below take their initial values instead of
    // those of an earlier report.
    p = FixedAssetReportParameters();
    p.windowName = windowName();
    p.periodText = period;
    p.accepted = true;
    p.code = pnlKodas->isVisible() ? code_ : QVariant();
    p.codeName = pnlKodas->isVisible() ? codeName_ : QString();
    p.shortForm = gbForma->isVisible() && rbTrumpa->isChecked();
    // Gives 1 to 3 for the three types. With none chosen checkedId() is -1 and the result is 0,
    // the same as when the group is hidden.
    p.reportContent = gbTipas->isVisible() ? tipas->checkedId() + 1 : 0;
    // Names the field only when the code is an asset kind; otherwise it stays empty.
    p.codeField = byKind ? QStringLiteral("ItRusis") : QString();
    core::session().PeriodDialogConfirmed = 1;
    accept();
}

// Reached on confirmation and on cancelling alike. Cancelling withdraws the accepted mark and the
// session flag, while the entries are handed to the store in both cases.
void TdlgPeriodas::done(int r) {
    if (r != QDialog::Accepted) {
        reportParameters().accepted = false;
        core::session().PeriodDialogConfirmed = 0;
    }
    if (!core::session().pdbPath.isEmpty()) params_->Save(core::session().pdbPath);
    QDialog::done(r);
}

bool TdlgPeriodas::eventFilter(QObject *o, QEvent *e) {
    // Lets the plus label act as a button; the release counts only while the code panel is
    // visible.
    if (o == lblPlus && e->type() == QEvent::MouseButtonRelease && pnlKodas->isVisible()) {
        PickCode();
        return true;
    }
    if (o == Edit1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Only the keypad plus opens the picker. The plus of the main keyboard has no keypad
        // modifier and is typed as an ordinary character.
        if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            PickCode();
            return true;
        }
        // Enter moves to the yes button without pressing it, so a second Enter confirms.
        if (isEnter(k)) {
            btnTaip->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- TfrmITAtskQr

TfrmITAtskQr::TfrmITAtskQr(const QString &folder, const QString &windowName, bool byKind, QWidget *parent)
    : QDialog(parent) {
    // Lists the codes for the given report, or the asset kinds when byKind is set, and fills the
    // table once at construction.
    setObjectName(QStringLiteral("frmITAtskQr"));
    setWindowTitle(QStringLiteral("Pasirinkite parametrą"));
    auto *layout = new QVBoxLayout(this);
    dbgS = new QTableWidget(this);
    dbgS->setObjectName(QStringLiteral("dbgS"));
    dbgS->setColumnCount(2);
    dbgS->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    dbgS->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgS->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgS->verticalHeader()->hide();
    dbgS->horizontalHeader()->setStretchLastSection(true);
    const QList<ReportCode> codes = ReportCodeChoices(folder, windowName, byKind);
    dbgS->setRowCount(int(codes.size()));
    for (int i = 0; i < codes.size(); ++i) {
        auto *c = new QTableWidgetItem(codes[i].code.toString());
        // Keeps the code in its original type beside the displayed text, so a numeric code goes
        // back to the caller as a number.
        c->setData(Qt::UserRole, codes[i].code);
        dbgS->setItem(i, 0, c);
        dbgS->setItem(i, 1, new QTableWidgetItem(codes[i].name));
    }
    // Makes the first row current so that Enter can take it at once. An empty list leaves the
    // current row at -1.
    if (!codes.isEmpty()) dbgS->setCurrentCell(0, 0);
    layout->addWidget(dbgS);
    resize(420, 320);
    // The table has the focus and would receive Enter itself, so the key is caught here. A double
    // click on a cell accepts as well.
    dbgS->installEventFilter(this);
    connect(dbgS, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

// Copies the current row into code_ and name_ before the dialog finishes, which lets the caller
// read them after exec(). Without a current row the code is null and the name empty.
void TfrmITAtskQr::done(int r) {
    const int row = dbgS->currentRow();
    code_ = row >= 0 ? dbgS->item(row, 0)->data(Qt::UserRole) : QVariant();
    name_ = row >= 0 ? dbgS->item(row, 1)->text() : QString();
    QDialog::done(r);
}

bool TfrmITAtskQr::eventFilter(QObject *o, QEvent *e) {
    // The static cast is valid only because the event type is tested before it.
    if (o == dbgS && e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(e))) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Each factory makes a new dialog without a parent and ignores the area, so showing it is left to
// the caller. The callerFormName property must be set before that, because showEvent reads it to
// arrange the fields.
void registerReportDialogs(core::FormRegistry &registry) {
    // Shown modally by the report menu (which sets the help context and the
    // report's window name), never in the window area.
    registry.registerForm(QStringLiteral("TITDialogas"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TITDialogas; });
    registry.registerForm(QStringLiteral("TdlgPeriodas"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * { return new TdlgPeriodas; });
}

}  // namespace fixedassets
