/*
 * Holds the windows for handing assets over: the two-page handover act, the mass transfer in its
 * four kinds, the act that records a transfer, and the list of those acts. Each window shows a
 * model object and writes typed values back to it when an edit loses focus, through an event
 * filter; a flag raised while filling stops the widgets from writing back what was just loaded. A
 * mass transfer goes from codes to selection, ticks, confirmation and act, and the finished act
 * opens in its own window through the form registry. The list reads acts anew and opens the
 * selected one the same way.
 */
#include "fixedassets/ui/transfer_windows.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/mdi_area.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "fixedassets/card_model.h"
#include "fixedassets/fixed_asset_state.h"
#include "fixedassets/print_types.h"
#include "fixedassets/routines.h"
#include "fixedassets/settings.h"
#include "fixedassets/ui/act_windows.h"
#include "platform/db/table.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

namespace HD = ddf::ITPerdav;
namespace MV = ddf::PerkAkt;

QString twField(const char *f) { return QString::fromLatin1(f); }

// Translates keys into movement between fields: Enter and Down go forward, Escape and Up go back.
// When it returns false, next is left as it was.
bool twStepKey(QKeyEvent *k, bool *next) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
        *next = true;
        return true;
    }
    if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
        *next = false;
        return true;
    }
    return false;
}

// Moves the focus through the list in a circle. With three widgets, going forward from index 2
// gives (2 + 1 + 3) % 3 = 0, and going back from 0 gives (0 - 1 + 3) % 3 = 2; adding the size
// keeps the index from becoming negative. A widget that is not in the list moves nothing.
void twFocusStep(const QList<QWidget *> &order, QWidget *from, bool next) {
    const qsizetype at = order.indexOf(from);
    if (at < 0) return;
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QWidget *w = order.at((at + (next ? i : -i) + order.size()) % order.size());
        // Visibility is tested relative to the window, so fields on the tab page that is not shown
        // are passed over and the step stays on the current page. The last turn of the loop
        // reaches the starting widget itself.
        if (w->isEnabled() && w->isVisibleTo(w->window())) {
            w->setFocus();
            if (auto *l = qobject_cast<QLineEdit *>(w)) l->selectAll();
            return;
        }
    }
}

// Creates an empty read-only grid that selects one whole row at a time. Callers fill it by column
// number, so the order of the titles has to agree with their setItem calls.
QTableWidget *twGrid(QWidget *parent, const char *name, const QStringList &titles) {
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// Returns an item without an owner; it belongs to the table once setItem has taken it.
QTableWidgetItem *twBold(const QString &text) {
    auto *item = new QTableWidgetItem(text);
    QFont f = item->font();
    f.setBold(true);
    item->setFont(f);
    return item;
}

// Person fields, paired by index with the position fields in the next array. The two must keep the
// same length and order.
const std::array<const char *, 8> &kHandoverPersons = HandoverAct::personFields();
// The null at index 0 says that the first person has no position field. Loops that use this array
// therefore start at 1.
const char *const kHandoverPositions[] = {nullptr, HD::Pareig1, HD::Pareig2, HD::Pareig3, HD::Pareig4, HD::Pareig5,
                                          HD::PareigPri, HD::PareigPer};

}  // namespace

// ---------------------------------------------------------------- TfrmITPerdav

TfrmITPerdav::TfrmITPerdav(const QString &folder, QWidget *parent) : QWidget(parent), act_(folder) {
    setObjectName(QStringLiteral("frmITPerdav"));
    setWindowTitle(QStringLiteral("Pagrindinių priemonių priėmimas- perdavimas"));
    // Taller than a 768 pixels high screen's work area: the page scrolls.
    auto *layout = new QVBoxLayout(core::addScrolledPage(this));
    pages_ = new QTabWidget(this);
    auto *first = new QWidget(pages_);
    auto *g1 = new QGridLayout(first);
    auto *second = new QWidget(pages_);
    auto *g2 = new QGridLayout(second);
    // Next free grid row of each page. The helpers below take the counter by reference and advance
    // it, so the order of the calls is the order on screen.
    int r1 = 0, r2 = 0;
    // Creates an edit that is known by its field name: edits_ finds it by that name and
    // eventFilter reads the name back from the object. Adding to order_ here makes the Enter order
    // follow the order of creation.
    const auto edit = [&](QGridLayout *g, int &r, const char *label, const char *field, int pick = 0, bool named = false) {
        QLineEdit *e = edits_.add(g, r++, 0, QString::fromUtf8(label), twField(field), pick, named, this);
        order_ << e;
        return e;
    };
    // Takes the row by value, unlike the other helpers, so two boxes can share a line; the caller
    // advances the row with the second one.
    const auto check = [&](QGridLayout *g, int r, int column, const char *label, const char *field) {
        auto *c = new QCheckBox(QString::fromUtf8(label), g->parentWidget());
        c->setObjectName(twField(field));
        c->installEventFilter(this);
        g->addWidget(c, r, column);
        checks_[twField(field)] = c;
        order_ << c;
        // Ticks go to the act immediately, not on leaving the field. The toolbar follows because
        // its first button depends on whether the act is modified.
        connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
            if (showing_) return;
            act_.setTick(field, on);
            updateToolbar();
        });
    };
    const auto list = [&](QGridLayout *g, int &r, const char *label, const char *field) {
        g->addWidget(new QLabel(QString::fromUtf8(label), g->parentWidget()), r, 0);
        auto *c = new QComboBox(g->parentWidget());
        c->setObjectName(twField(field));
        // The blank first entry has empty data and stands for no department. showAct falls back to
        // it when the stored code is not in the list.
        c->addItem(QString(), QString());
        for (const auto &[code, name] : act_.departments()) c->addItem(QStringLiteral("%1 %2").arg(code).arg(name), QString::number(code));
        c->installEventFilter(this);
        g->addWidget(c, r++, 1, 1, 2);
        lists_[twField(field)] = c;
        order_ << c;
        // Connected after the entries are in place: the first item added to an empty box changes
        // its index, and that must not write to the act.
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, field] {
            if (showing_) return;
            act_.setText(field, c->currentData().toString());
            updateToolbar();
        });
    };
    auto *company = new QLabel(core::companySettings().company.IMPAV, first);
    g1->addWidget(company, r1++, 0, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("PAGRINDINIŲ PRIEMONIŲ PRIĖMIMO- PERDAVIMO AKTAS"), first), r1++, 0, 1, 3);
    edit(g1, r1, "Nr.", HD::Nr);
    edit(g1, r1, "Data", HD::Data);
    g1->addWidget(new QLabel(QStringLiteral("TVIRTINU:"), first), r1++, 0);
    edit(g1, r1, "Įmonės vadovas", HD::Boss, 1, true);
    list(g1, r1, "Cechas, skyrius, baras, linija", HD::Padal);
    edit(g1, r1, "Debetas: sąskaita", HD::DebS);
    edit(g1, r1, "Debetas: anal. apsk. kodas", HD::DebAAK);
    edit(g1, r1, "Kreditas: sąskaita", HD::KreS);
    edit(g1, r1, "Kreditas: anal. apsk. kodas", HD::KreAAK);
    edit(g1, r1, "Pirminė vertė", HD::PradVerte);
    edit(g1, r1, "Inventorinis numeris", HD::InvNr);
    edit(g1, r1, "Išlaidų kodas", HD::IslKodas);
    edit(g1, r1, "Amort. atsk. normos kodas", HD::AmNormaKodas);
    edit(g1, r1, "Visiškam atstatymui", HD::AANAtstatymui);
    edit(g1, r1, "Kapit. remontui", HD::AANKapRemontui);
    check(g1, r1, 1, "įsakymu", HD::Isakymas);
    check(g1, r1++, 2, "potvarkiu", HD::Potvarkis);
    edit(g1, r1, "Nr.", HD::Remiantis);
    edit(g1, r1, "Apžiūros data", HD::AData);
    edit(g1, r1, "Apžiūrėtas objektas", HD::Pavadinimas);
    edit(g1, r1, "Priimamas (perduodamas) eksploatacijai", HD::Eksploat);
    list(g1, r1, "Priėmimo (perdavimo) metu objektas yra", HD::ObjektPadal);
    edit(g1, r1, "Susidėvėjimo suma", HD::NusdvSuma);
    check(g1, r1, 1, "Pasas", HD::Pasas);
    check(g1, r1++, 2, "Brėžinys", HD::Brezinys);
    edit(g1, r1, "Paso, brėžinio Nr.", HD::PasasBrezinysNr);
    edit(g1, r1, "Įrengimas: rūšis", HD::IrRusis);
    edit(g1, r1, "Įrengimas: kodas", HD::IrKodas);
    edit(g1, r1, "Išleidimo metai", HD::IslMetai);
    edit(g1, r1, "Atidavimo naudojimui data", HD::EksplData);
    edit(g1, r1, "Mokėjimo už pagrindines priemones pradžia", HD::MokFondData);
    edit(g1, r1, "Įsigijimo (finansavimo) šaltinis", HD::FinansSaltinis);
    edit(g1, r1, "Pataisos koeficientas", HD::PataisosKoef);
    edit(g1, r1, "Trumpa objekto charakteristika", HD::Charakteristika);
    g2->addWidget(new QLabel(QStringLiteral("Objektas techninėms sąlygoms"), second), r2++, 0);
    check(g2, r2, 1, "atitinka", HD::TSAtitinka);
    check(g2, r2++, 2, "neatitinka", HD::TSNeatitinka);
    edit(g2, r2, "Trūkumai", HD::Trukumai);
    g2->addWidget(new QLabel(QStringLiteral("pataisymai"), second), r2++, 0);
    check(g2, r2, 1, "nereikalingi", HD::PNereikalinga);
    check(g2, r2++, 2, "reikalingi", HD::PReikalinga);
    edit(g2, r2, "Padaryti", HD::Padaryti);
    edit(g2, r2, "Bandymo rezultatai", HD::BandRezult);
    edit(g2, r2, "Komisijos sprendimas", HD::KomSprendimas);
    edit(g2, r2, "Priedai", HD::Priedai);
    g2->addWidget(new QLabel(QStringLiteral("Komisija"), second), r2++, 0);
    // One line for a person: the code edit with its name, and a read-only position in column 3 of
    // the same row. The position is filled by personLeft or from the act.
    const auto personRow = [&](const char *label, const char *field, const char *position) {
        // Kept before the call to edit, which advances r2; the position has to go into the row
        // just used.
        const int row = r2;
        edit(g2, r2, label, field, 1, true);
        auto *p = new QLineEdit(second);
        p->setObjectName(twField(position));
        p->setReadOnly(true);
        p->setFocusPolicy(Qt::NoFocus);
        g2->addWidget(p, row, 3);
        // Registered with the other edits so that showAct fills it. Being read-only, it is passed
        // over by commitEdits, and it is not in order_, so Enter skips it.
        edits_.edits[twField(position)] = p;
    };
    const char *ordinals[] = {"1.", "2.", "3.", "4.", "5."};
    // i + 1 steps over the entry without a position: "1." uses index 1 of both arrays and "5."
    // uses index 5.
    for (int i = 0; i < 5; ++i) personRow(ordinals[i], kHandoverPersons[i + 1], kHandoverPositions[i + 1]);
    personRow("Priėmė", HD::Prieme, HD::PareigPri);
    personRow("Perdavė", HD::Perdave, HD::PareigPer);
    edit(g2, r2, "Buhalterijos pažyma", HD::BuhPazyma);
    g2->addWidget(new QLabel(QStringLiteral("Vyriausiasis buhalteris"), second), r2++, 0);
    edit(g2, r2, "Data", HD::BuhData);
    for (QGridLayout *g : {g1, g2}) g->setColumnStretch(1, 1);
    g1->setRowStretch(r1, 1);
    g2->setRowStretch(r2, 1);
    pages_->addTab(first, QStringLiteral("Pirmasis lapas"));
    pages_->addTab(second, QStringLiteral("Antrasis lapas"));
    layout->addWidget(pages_, 1);
    auto *moves = new QHBoxLayout;
    const char *captions[] = {"|<", "<", ">", ">|"};
    // The index is cast to HandoverAct::Move, so the captions must stay in the order of that
    // enumeration.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, moves, QString::fromLatin1(captions[i]), [this, i] { moveAct(HandoverAct::Move(i)); })
            ->setObjectName(QStringLiteral("btnAktas%1").arg(i));
    moves->addStretch(1);
    layout->addLayout(moves);
    // Loads the first act before the widgets are filled; showAct draws whatever the act object
    // holds.
    act_.move(HandoverAct::Move::First);
    showAct();
    resize(760, 760);
}

QLineEdit *TfrmITPerdav::edit(const char *field) const { return edits_.edit(twField(field)); }
QLabel *TfrmITPerdav::nameLabel(const char *field) const { return edits_.nameLabel(twField(field)); }

// Returns null for a field that has no check box, so callers can ask for a name without knowing
// what kind of widget it has.
QCheckBox *TfrmITPerdav::check(const char *field) const {
    const auto it = checks_.find(twField(field));
    return it == checks_.end() ? nullptr : it->second;
}

QComboBox *TfrmITPerdav::departmentList(const char *field) const {
    const auto it = lists_.find(twField(field));
    return it == lists_.end() ? nullptr : it->second;
}

// Copies the act into the widgets. showing_ is raised meanwhile because setChecked and
// setCurrentIndex emit the same signals as a user's change and would write the values back into
// the act.
void TfrmITPerdav::showAct() {
    showing_ = true;
    for (const auto &[field, e] : edits_.edits) e->setText(act_.text(field.toLatin1().constData()));
    for (const auto &[field, c] : checks_) c->setChecked(act_.tick(field.toLatin1().constData()));
    // findData gives -1 for a code that is not listed, and max turns that into 0, the blank entry.
    // The entries carry the code as text, which is what the act's text is compared with.
    for (const auto &[field, c] : lists_) c->setCurrentIndex(std::max(0, c->findData(act_.text(field.toLatin1().constData()))));
    showing_ = false;
    ShowPersonNames();
    setEnabled(true);
    updateToolbar();
}

// Takes the codes from the act and not from the edits, so a typed code has to be written to the
// act before its name can appear here.
void TfrmITPerdav::ShowPersonNames() {
    for (const char *f : kHandoverPersons)
        if (QLabel *l = nameLabel(f)) l->setText(act_.personName(act_.text(f)));
}

void TfrmITPerdav::updateToolbar() { core::showToolbarStateOf(this, *this); }

// Checks a person's code when its edit is left, and shows the name. Fields without a name label
// are accepted at once, which lets eventFilter call it for all its line edits. An unreadable or
// unknown code returns false and takes the focus back to the edit.
bool TfrmITPerdav::personLeft(const QString &field, QLineEdit *e) {
    const QByteArray name = field.toLatin1();
    QLabel *label = nameLabel(name.constData());
    if (!label) return true;
    const QString typed = e->text().trimmed();
    // 0 is no person, as nothing typed is.
    if (documents::NoCodeTyped(typed)) {
        label->clear();
        return true;
    }
    QVariant code;
    if (!ReadTypedValue(TypedKind::Whole, typed, &code)) {
        core::takeFocusInOwnWindow(e);
        return false;
    }
    const CodeName found = LookupCodeName(act_.folder(), ddf::asmenys::table_, code, CodePersons, false);
    // Set before the test for success, so the name of the former person does not remain beside a
    // code that was not found.
    label->setText(found.name);
    if (!found.found) {
        updateToolbar();
        core::takeFocusInOwnWindow(e);
        return false;
    }
    // A found person also brings a position: it is stored in the act and then displayed from
    // there. Index 0 is left out because it has no position field to fill.
    for (int i = 1; i < 8; ++i)
        if (field == twField(kHandoverPersons[i])) {
            act_.setText(kHandoverPositions[i], act_.personPosition(typed));
            edit(kHandoverPositions[i])->setText(act_.text(kHandoverPositions[i]));
        }
    return true;
}

// Gathers the text of the editable edits into the act, including the one that still has the focus
// and has not been through eventFilter. Without an act there is nowhere to write. Texts are passed
// on as typed.
bool TfrmITPerdav::commitEdits() {
    if (!act_.hasAct()) return true;
    for (const auto &[field, e] : edits_.edits) {
        if (e->isReadOnly()) continue;
        const QByteArray name = field.toLatin1();
        // Equal text is not written, so an untouched field causes no call to setText.
        if (e->text() != act_.text(name.constData())) act_.setText(name.constData(), e->text());
    }
    return true;
}

// A modified act is saved first, and if that is refused it stays on screen and no new one is
// started.
void TfrmITPerdav::StartNewAct() {
    if (act_.isModified() && !SaveAct()) return;
    act_.startNew();
    showAct();
    // The page is switched before the focus is set, because the number is on the first page and a
    // hidden edit cannot take the focus.
    pages_->setCurrentIndex(0);
    edit(HD::Nr)->setFocus();
}

// Commits the edits, saves, and draws the act again from what the model holds after saving. On
// failure the widgets keep the typed text, so the user can correct it.
bool TfrmITPerdav::SaveAct() {
    commitEdits();
    QString error;
    if (!act_.save(&error)) {
        core::ShowErrorByCode(0, error);
        // A person code the employees do not hold: its edit.
        if (!act_.refusedCode.isEmpty()) {
            const QByteArray field = act_.refusedCode.field.toLatin1();
            QLineEdit *e = edit(field.constData());
            // Finds the tab page that contains the refused edit and brings it forward, so that the
            // focus call after the loop reaches a visible widget.
            for (int i = 0; i < pages_->count(); ++i)
                if (pages_->widget(i)->isAncestorOf(e)) pages_->setCurrentIndex(i);
            e->setFocus();
        }
        return false;
    }
    showAct();
    return true;
}

void TfrmITPerdav::DeleteAct() {
    // Deleted at once, without a question.
    QString error;
    if (!act_.remove(&error) && !error.isEmpty()) core::ShowErrorByCode(0, error);
    // Performed whether or not the removal succeeded, so the window ends up on the first act in
    // both cases.
    act_.move(HandoverAct::Move::First);
    showAct();
}

// Leaving an act saves it without asking. A refused save cancels the move and keeps the act on
// screen.
void TfrmITPerdav::moveAct(HandoverAct::Move where) {
    if (!SaveAct()) return;
    act_.move(where);
    showAct();
}

// Fills the act from the card whose inventory number it holds. The edits are committed first
// because the number may have been typed just now, and because showAct afterwards overwrites the
// text of the widgets.
void TfrmITPerdav::FillTransferFromCard() {
    if (!act_.hasAct()) return;
    core::WaitCursor wait;
    commitEdits();
    act_.FillTransferFromCard();
    showAct();
}

void TfrmITPerdav::recordPrint() { printforms::ShowPrintFormList(kTransferActDocumentType, 1, &act_); }

std::array<bool, core::RecordActionCount> TfrmITPerdav::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti});
}

core::ToolbarState TfrmITPerdav::toolbarState() const {
    // The first button becomes available once the act has changes to store; the other three are
    // available either way. Methods that change the act therefore call updateToolbar.
    if (act_.isModified()) return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti});
    return core::availableOnly({core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti});
}

void TfrmITPerdav::step(QWidget *from, bool next) { twFocusStep(order_, from, next); }

// Line edits are handled for keys and for losing the focus, check boxes and combo boxes for the
// step keys. A true result keeps the key from the widget.
bool TfrmITPerdav::eventFilter(QObject *o, QEvent *e) {
    auto *w = qobject_cast<QWidget *>(o);
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        const QString field = line->objectName();
        const bool number = field == twField(HD::InvNr);
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The inventory number has its own keys: Enter fills the act from the card and "+"
            // opens a picker. Other keys go to the edit unchanged, so the arrows and Escape do not
            // step from this field.
            if (number) {
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    FillTransferFromCard();
                    return true;
                }
                if (k->text() == QLatin1String("+")) {
                    const QString picked = PickInventoryNumber(act_.folder(), PickerCaller::Transfer, this);
                    updateToolbar();
                    if (!picked.isEmpty()) {
                        // The picked number is written to the act and to the edit, so that
                        // commitEdits, called by the fill below, finds the two equal. An empty
                        // result means nothing was picked, and the number already there is used.
                        act_.setText(HD::InvNr, picked);
                        line->setText(picked);
                    }
                    FillTransferFromCard();
                    edit(HD::IslKodas)->setFocus();
                    return true;
                }
                return false;
            }
            // takeKey sees the key first and calls back when it asks for a step; a key it does not
            // take falls through to the edit.
            if (edits_.takeKey(field, line, k, [&](bool next) { step(w, next); })) return true;
        } else if (core::leavesField(e, o) && !showing_ && act_.hasAct()) {
            const QByteArray name = field.toLatin1();
            // Comparing first means that merely passing through a field writes nothing to the act.
            if (line->text() != act_.text(name.constData())) {
                act_.setText(name.constData(), line->text());
                updateToolbar();
            }
            // Runs after the code has been stored. A code that is not found therefore stays in the
            // act, and SaveAct handles a refusal for it through refusedCode.
            personLeft(field, line);
        }
    } else if (w && e->type() == QEvent::KeyPress && (qobject_cast<QCheckBox *>(o) || qobject_cast<QComboBox *>(o))) {
        bool next = true;
        // The arrows are taken here as well, so Up and Down move between fields and do not change
        // the entry of a combo box.
        if (twStepKey(static_cast<QKeyEvent *>(e), &next)) {
            step(w, next);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- mass transfers

MassTransferWindow::MassTransferWindow(TransferKind kind, const QString &folder, const QString &workFolder, QWidget *parent)
    : QWidget(parent), kind_(kind), folder_(folder), model_(std::make_unique<MassTransfer>(folder, workFolder, kind)) {
    // Indexed by the numeric value of the kind; the empty first entry shifts the four names to 1
    // to 4. The chosen name also serves as recordFormName.
    const char *names[] = {"", "frmITPerkelAPAP", "frmITPerkelINAP", "frmITPerkelKLKL", "frmITPerkelPAPA"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    setWindowTitle(TransferCaption(kind));
    // Roles: 0 from-person, 1 from-department, 2 to-person, 3 to-department, 4 from-class, 5 to-class.
    switch (kind) {
    case TransferKind::PersonDepartment:
        // An entry gives the edit's number, its role, the dictionary it picks from, the button it
        // enables and the caption. {2, 1, 16, 1} is Edit2, from-department, dictionary 16,
        // enabling the selection button. Enabling is 1 for selection, 2 for transfer and 0 for
        // neither.
        codes_ = {{1, 0, 1, 0, QStringLiteral("Iš asmens")}, {2, 1, 16, 1, QStringLiteral("Iš padalinio")},
                  {3, 2, 1, 0, QStringLiteral("Asmeniui")}, {4, 3, 16, 2, QStringLiteral("Į padalinį")}};
        break;
    case TransferKind::NumberToPersonDepartment:
        // Here the cards are not narrowed by a department field: the handing-over person's code
        // enables the selection.
        codes_ = {{1, 0, 1, 1, QStringLiteral("Atsakingas už perdavimą")}, {2, 2, 1, 0, QStringLiteral("Asmeniui")},
                  {3, 3, 16, 2, QStringLiteral("Į padalinį")}};
        break;
    case TransferKind::Class:
        // The edit numbers are not in the order of display. Class codes sit in Edit1 and Edit2,
        // persons in Edit4 and Edit3, and ConfirmTransfer refers to the edits by these numbers.
        codes_ = {{4, 0, 1, 0, QStringLiteral("Atsakingas už perdavimą")}, {1, 4, 38, 1, QStringLiteral("Iš IT klasės")},
                  {3, 2, 1, 0, QStringLiteral("Atsakingas už priėmimą")}, {2, 5, 38, 2, QStringLiteral("Į IT klasę")}};
        break;
    case TransferKind::Department:
        codes_ = {{1, 0, 1, 0, QStringLiteral("Atsakingas už perdavimą")}, {2, 1, 16, 1, QStringLiteral("Iš padalinio")},
                  {3, 2, 1, 0, QStringLiteral("Atsakingas už priėmimą")}, {4, 3, 16, 2, QStringLiteral("Į padalinį")}};
        break;
    }
    auto *layout = new QVBoxLayout(this);
    auto *codes = new QGridLayout;
    for (int i = 0; i < codes_.size(); ++i) {
        const CodeEdit &c = codes_.at(i);
        codes->addWidget(new QLabel(c.caption, this), i, 0);
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(c.number));
        e->installEventFilter(this);
        codes->addWidget(e, i, 1);
        auto *name = new QLabel(this);
        name->setObjectName(QStringLiteral("Label%1").arg(c.number));
        codes->addWidget(name, i, 2);
        // Keyed by the edit's number and not by its row, since the two differ for the class kind.
        edits_[c.number] = e;
        names_[c.number] = name;
        order_ << e;
    }
    codes->setColumnStretch(2, 1);
    layout->addLayout(codes);

    auto *selectionPage = new QWidget(this);
    auto *sl = new QVBoxLayout(selectionPage);
    auto *sb = new QHBoxLayout;
    select_ = core::addPlainButton(selectionPage, sb, QStringLiteral("Atrinkti IT korteles"), [this] { SelectCards(); });
    select_->setObjectName(QStringLiteral("bbSelect"));
    filter_ = new core::TFilterButton(selectionPage);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    sb->addWidget(filter_);
    find_ = new core::TFindButton(selectionPage);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    sb->addWidget(find_);
    all_ = core::addPlainButton(selectionPage, sb, QStringLiteral("Pažymėti visus"), [this] { tickAll(true); });
    all_->setObjectName(QStringLiteral("BitBtn1"));
    none_ = core::addPlainButton(selectionPage, sb, QStringLiteral("Nuimti pažymėjimą"), [this] { tickAll(false); });
    none_->setObjectName(QStringLiteral("BitBtn2"));
    sb->addStretch(1);
    sl->addLayout(sb);
    selection_ =
        twGrid(selectionPage, "SMDBGrid1",
               {QStringLiteral("Paž."), QStringLiteral("Inv.Nr"), QStringLiteral("Pavadinimas"),
                core::FieldCaption("PirkData"), core::FieldCaption("PradVerte")});
    selection_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    selection_->setColumnWidth(0, 36);
    connect(selection_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Reacts to ticks made by the user. While showSelection builds rows, filling_ is set and
        // the same signal is ignored, as are changes outside the tick column. The row is
        // identified by the number stored in the item, so filtering or reordering the rows does
        // not matter.
        if (filling_ || item->column() != 0) return;
        model_->setTicked(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    sl->addWidget(selection_, 1);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Iš viso įrašų "), selectionPage));
    selectedCount_ = new QLabel(selectionPage);
    selectedCount_->setObjectName(QStringLiteral("lblViso"));
    countRow->addWidget(selectedCount_);
    countRow->addStretch(1);
    update_ = core::addPlainButton(selectionPage, countRow, QStringLiteral("Perduoti pažymėtus"), [this] { ConfirmTransfer(); });
    update_->setObjectName(QStringLiteral("bbUpdate"));
    sl->addLayout(countRow);

    auto *movePage = new QWidget(this);
    auto *ml = new QVBoxLayout(movePage);
    for (int i = 0; i < 2; ++i) {
        moveCaptions_[size_t(i)] = new QLabel(movePage);
        moveCaptions_[size_t(i)]->setAlignment(Qt::AlignCenter);
        moveCaptions_[size_t(i)]->setObjectName(QStringLiteral("lblPerkelimas%1").arg(i + 1));
        ml->addWidget(moveCaptions_[size_t(i)]);
    }
    moving_ = twGrid(movePage, "DBGrid1",
                     {QStringLiteral("Inv. Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data"), QStringLiteral("Prad. vertė")});
    moving_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ml->addWidget(moving_, 1);
    auto *mb = new QHBoxLayout;
    mb->addWidget(new QLabel(QStringLiteral("Perkelta įrašų"), movePage));
    movedCount_ = new QLabel(movePage);
    movedCount_->setObjectName(QStringLiteral("lblPerkelta"));
    mb->addWidget(movedCount_);
    mb->addStretch(1);
    formAct_ = core::addPlainButton(movePage, mb, QStringLiteral("Suformuoti perdavimo aktą"), [this] { FormAct(); });
    formAct_->setObjectName(QStringLiteral("bbAktas"));
    core::addPlainButton(movePage, mb, QStringLiteral("Perdavimo aktų sąrašas"), [this] {
        core::WaitCursor wait;
        core::FormRegistry::instance().create(QStringLiteral("TfrmITPerkel_List"), core::enclosingMdiArea(this));
    })->setObjectName(QStringLiteral("bbPAList"));
    ml->addLayout(mb);
    // This kind shows selection and result one above the other with 2 : 1 stretch. The others put
    // them on two tabs. pages_ stays null in the first case, and ConfirmTransfer tests for that.
    if (kind == TransferKind::NumberToPersonDepartment) {
        layout->addWidget(selectionPage, 2);
        layout->addWidget(movePage, 1);
    } else {
        pages_ = new QTabWidget(this);
        pages_->addTab(selectionPage, QStringLiteral("Perduota"));
        pages_->addTab(movePage, QStringLiteral("Gauta"));
        layout->addWidget(pages_, 1);
    }
    // The buttons are released step by step: selection and transfer by a valid code in codeLeft,
    // the two tick buttons by SelectCards, and the act button by ConfirmTransfer.
    for (QPushButton *b : {select_, update_, formAct_, all_, none_}) b->setEnabled(false);
    // A new window starts from the codes its kind last used; the edits start empty.
    resize(760, 620);
}

MassTransferWindow::~MassTransferWindow() = default;

QLineEdit *MassTransferWindow::codeEdit(int n) const {
    const auto it = edits_.find(n);
    return it == edits_.end() ? nullptr : it->second;
}

QLabel *MassTransferWindow::codeName(int n) const {
    const auto it = names_.find(n);
    return it == names_.end() ? nullptr : it->second;
}

QString MassTransferWindow::recordFormName() const { return objectName(); }

// Checks a typed code when its edit is left, stores it in the model under its role and enables the
// button that depends on it. An unreadable or unknown code is not stored and takes the focus back.
// Leaving an empty edit changes neither the code nor the name.
void MassTransferWindow::codeLeft(const CodeEdit &c, QLineEdit *e) {
    const QString typed = e->text().trimmed();
    if (typed.isEmpty()) return;  // kept as before
    QVariant code;
    // Class codes stay text, so "01" and "1" remain different. Persons and departments are whole
    // numbers, where both read as 1.
    if (c.dictionary == 38) {
        code = typed;
    } else {
        bool ok = false;
        const int n = typed.toInt(&ok);
        if (!ok) {
            core::ShowTranslatedException(core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(typed).toStdString()));
            core::takeFocusInOwnWindow(e);
            return;
        }
        code = n;
    }
    // Dictionary 1 is persons, 16 departments and whatever remains is classes. The table and the
    // kind are chosen by the same tests and must be changed together.
    const char *table = c.dictionary == 1 ? ddf::asmenys::table_ : c.dictionary == 16 ? ddf::Padal::table_ : ddf::klases::table_;
    const int kind = c.dictionary == 1 ? CodePersons : c.dictionary == 16 ? CodeDepartments : CodeClasses;
    const CodeName found = LookupCodeName(folder_, table, code, kind, false);
    names_[c.number]->setText(found.name);
    if (!found.found) {
        core::showToolbarStateOf(this, *this);
        core::takeFocusInOwnWindow(e);
        return;
    }
    TransferCodes &t = model_->codes;
    // The order of the addresses is the numbering of roles described in the constructor; c.role is
    // used as an index without a check. Role 3, for example, writes toDepartment.
    QVariant *slots_[] = {&t.fromPerson, &t.fromDepartment, &t.toPerson, &t.toDepartment, &t.fromClass, &t.toClass};
    *slots_[c.role] = code;
    // Remembers the whole set for the kind, so the next window of that kind can begin with it.
    LastTransferCodes(kind_) = t;
    if (c.enables == 1) select_->setEnabled(true);
    if (c.enables == 2) update_->setEnabled(true);
}

// Lets the model write the chosen cards into a work table, then opens that table for display,
// filtering and searching.
void MassTransferWindow::SelectCards() {
    core::WaitCursor wait;
    movedCount_->clear();
    // The open table is released first, because Select produces its content anew. The object must
    // exist again before showSelection can list anything.
    selectionTable_.reset();
    const int n = model_->Select();
    selectedCount_->setText(QString::number(n));
    // Opened for reading: ticks are changed through the model and not through this object.
    selectionTable_ = std::make_unique<db::Table>(model_->workFolder(), model_->selectionTable());
    selectionTable_->open(db::OpenMode::ReadOnly);
    selectionTable_->setIndex(QStringLiteral("InvNr"));
    // Both buttons are given the new object, since the one from the previous selection was
    // destroyed above.
    filter_->SetDBDataSet(selectionTable_.get());
    find_->SetDBDataSet(selectionTable_.get());
    connect(filter_, &core::TFilterButton::filterChanged, this, [this] { showSelection(); }, Qt::UniqueConnection);
    all_->setEnabled(true);
    none_->setEnabled(true);
    showSelection();
}

// Rebuilds the grid from the work table in inventory number order. Without a table, before the
// first selection, the grid just becomes empty.
void MassTransferWindow::showSelection() {
    filling_ = true;
    selection_->setRowCount(0);
    if (selectionTable_) {
        // Ticks are written by the model and not through this table object, so it has to be
        // refreshed before it is read.
        selectionTable_->refresh();
        int r = 0;
        for (selectionTable_->first(); !selectionTable_->eof(); selectionTable_->next(), ++r) {
            selection_->insertRow(r);
            auto *tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tick->setCheckState(selectionTable_->field(QStringLiteral("Atrinktas")).asBoolean() ? Qt::Checked : Qt::Unchecked);
            // The number from the work table is how the itemChanged handler names the card to the
            // model. It is attached before the item enters the grid.
            tick->setData(Qt::UserRole, int(selectionTable_->field(QStringLiteral("Nr")).asInteger()));
            selection_->setItem(r, 0, tick);
            selection_->setItem(r, 1, twBold(selectionTable_->field(QStringLiteral("InvNr")).asString()));
            selection_->setItem(r, 2, new QTableWidgetItem(selectionTable_->field(QStringLiteral("Pavadinimas")).asString()));
            selection_->setItem(r, 3, new QTableWidgetItem(selectionTable_->field(QStringLiteral("PirkData")).asString()));
            selection_->setItem(r, 4, new QTableWidgetItem(QString::number(selectionTable_->field(QStringLiteral("PradVerte")).asFloat(), 'f', 2)));
        }
    }
    filling_ = false;
}

// The current row is remembered because showSelection removes the rows and inserts them again. It
// is selected afterwards if the grid still has that many rows.
void MassTransferWindow::tickAll(bool on) {
    const int row = selection_->currentRow();
    model_->tickAll(on);
    showSelection();
    if (row >= 0 && row < selection_->rowCount()) selection_->selectRow(row);
}

// Carries out the transfer of the ticked cards after a question, then lists the moved cards and
// makes the act available. Answering no changes nothing.
void MassTransferWindow::ConfirmTransfer() {
    if (!core::AskYesNo(QStringLiteral("Daryti pakeitimus?"))) return;
    const int n = model_->Confirm();
    // Disabled so that the same transfer is not repeated by a second click. It becomes available
    // again when the field of the receiving department or class is left with a valid code.
    update_->setEnabled(false);
    const QList<SelectedRow> rows = model_->toMove();
    moving_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const SelectedRow &s = rows.at(r);
        const QString cells[] = {s.invNr, s.name, s.pirkData, QString::number(s.pradVerte, 'f', 2)};
        for (int c = 0; c < 4; ++c) moving_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    movedCount_->setText(QString::number(n));
    formAct_->setEnabled(true);
    if (!pages_) return;
    pages_->setCurrentIndex(1);
    // Joins code and name of both sides, in the form "5 Name  ->  7 Name". The arguments are edit
    // numbers from codes_, not rows.
    const auto line = [&](int from, int to) {
        return edits_[from]->text().trimmed() + u' ' + names_[from]->text() + QStringLiteral("  ->  ") + edits_[to]->text().trimmed() +
               u' ' + names_[to]->text();
    };
    // The pairs follow the numbering in the constructor: persons are edits 1 and 3 and departments
    // 2 and 4, while classes are 1 and 2. A kind moved by class or by department needs one
    // caption, so its second label stays empty.
    switch (kind_) {
    case TransferKind::PersonDepartment:
        moveCaptions_[0]->setText(line(1, 3));
        moveCaptions_[1]->setText(line(2, 4));
        break;
    case TransferKind::Class: moveCaptions_[0]->setText(line(1, 2)); break;
    case TransferKind::Department: moveCaptions_[0]->setText(line(2, 4)); break;
    case TransferKind::NumberToPersonDepartment: break;
    }
}

// Asks the model for an act covering the transfer and opens it in the act window by its number.
// Returns that number, or 0 if no act was made.
int MassTransferWindow::FormAct() {
    QString error;
    int id = 0;
    {
        // The inner block ends the wait cursor before an error message or the act window appears.
        core::WaitCursor wait;
        id = model_->FormAct(&error);
    }
    if (id == 0) {
        core::ShowErrorByCode(0, error);
        return 0;
    }
    core::OpenRequest r(QStringLiteral("TfrmPerkAkt"));
    r.RecordKey = id;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
    return id;
}

void MassTransferWindow::recordOk() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> MassTransferWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState MassTransferWindow::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

void MassTransferWindow::step(QWidget *from, bool next) { twFocusStep(order_, from, next); }

bool MassTransferWindow::eventFilter(QObject *o, QEvent *e) {
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        // Finds the description that belongs to the edit; it stays null for a line edit that is
        // not one of the code fields, and such an edit is left to the base class.
        const CodeEdit *c = nullptr;
        for (const CodeEdit &x : codes_)
            if (edits_[x.number] == line) c = &x;
        if (c && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The picker gets the key before the step keys do, so a key that opens a dictionary is
            // not taken as movement.
            if (core::PickOnKey(c->dictionary, line, k)) return true;
            bool next = true;
            if (twStepKey(k, &next)) {
                step(line, next);
                return true;
            }
        } else if (c && core::leavesField(e, o)) {
            codeLeft(*c, line);
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- TfrmPerkAkt

TfrmPerkAkt::TfrmPerkAkt(const QString &folder, QWidget *parent) : QWidget(parent), act_(folder) {
    setObjectName(QStringLiteral("frmPerkAkt"));
    setWindowTitle(QStringLiteral("Perkėlimo aktas"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(core::companySettings().company.IMPAV, this));
    auto *title = new QLabel(QStringLiteral("AKTAS\nDėl ilgalaikio turto perkėlimo"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *head = new QGridLayout;
    // Adds a header edit and keeps the names beside the codes current while typing. showAct and
    // commitEdits raise showing_ when they set texts themselves, so no lookup is started for each
    // of those.
    const auto add = [&](int row, int column, const char *label, const char *field, int pick, bool named) {
        QLineEdit *e = edits_.add(head, row, column, QString::fromUtf8(label), twField(field), pick, named, this);
        order_ << e;
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!showing_) showNames();
        });
        return e;
    };
    QLineEdit *nr = add(0, 0, "Nr.", MV::ID, 0, false);
    nr->setReadOnly(true);  // the lines are reached by it
    nr->setFocusPolicy(Qt::ClickFocus);
    // add has put the number into the step order like the other edits. It is taken out again
    // because Enter should not stop at a field that cannot be changed.
    order_.removeAll(nr);
    add(1, 0, "Data", MV::Data, 0, false);
    add(2, 0, "Vieta", MV::Vieta, 0, false);
    head->addWidget(new QLabel(QStringLiteral("TVIRTINU:"), this), 0, 4);
    add(1, 4, "Tvirtino", MV::Tvirtino, 1, true);
    add(2, 4, "Pareigos", MV::Pareigos, 0, false);
    add(3, 4, "Tvirtinimo data", MV::TvirtData, 0, false);
    int row = 4;
    // Adds a caption and a name label for a code that this window displays but does not let the
    // user edit. The label is found through codeNames_ by field name.
    const auto nameRow = [&](const char *caption, const char *field, QGridLayout *g, int r) {
        // head is not attached to the window yet and has no parent widget, so the window is used.
        // The panel grids were created on their panels and already have one.
        g->addWidget(new QLabel(QString::fromUtf8(caption), g->parentWidget() ? g->parentWidget() : this), r, 0);
        auto *l = new QLabel(this);
        l->setObjectName(twField(field) + QStringLiteral("Pav"));
        g->addWidget(l, r, 1, 1, 3);
        codeNames_[twField(field)] = l;
    };
    head->addWidget(new QLabel(QStringLiteral("Perkėlimo būdas"), this), row, 0);
    kind_ = new QLabel(this);
    kind_->setObjectName(QStringLiteral("lblBudas"));
    head->addWidget(kind_, row++, 1, 1, 3);
    nameRow("Atsakingas už perkėlimą", MV::MatAtsk1, head, row++);
    nameRow("Atsakingas už priėmimą", MV::MatAtsk2, head, row++);
    head->setColumnStretch(2, 1);
    head->setColumnStretch(6, 1);
    layout->addLayout(head);
    // The two panels share one place; the kind shows one of them.
    departments_ = new QWidget(this);
    departments_->setObjectName(QStringLiteral("pnlPadaliniai"));
    auto *dg = new QGridLayout(departments_);
    // The source department has a widget of its own, because showAct can hide it while the
    // receiving department stays visible.
    fromDepartment_ = new QWidget(departments_);
    auto *fl = new QHBoxLayout(fromDepartment_);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("Perkelta iš padalinio"), fromDepartment_));
    auto *fromName = new QLabel(fromDepartment_);
    fromName->setObjectName(twField(MV::Padal1) + QStringLiteral("Pav"));
    codeNames_[twField(MV::Padal1)] = fromName;
    fl->addWidget(fromName, 1);
    dg->addWidget(fromDepartment_, 0, 0, 1, 2);
    nameRow("Gauta į padalinį", MV::Padal2, dg, 1);
    layout->addWidget(departments_);
    classes_ = new QWidget(this);
    classes_->setObjectName(QStringLiteral("pnlKlases"));
    auto *cg = new QGridLayout(classes_);
    nameRow("Perkelta iš IT klasės", MV::Klase1, cg, 0);
    nameRow("Gauta į IT klasę", MV::Klase2, cg, 1);
    layout->addWidget(classes_);
    // Both panels start hidden; showAct makes one visible once it has an act of a known kind.
    departments_->hide();
    classes_->hide();

    lines_ = twGrid(this, "dbgEilutes",
                    {QStringLiteral("Inv. Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data"), QStringLiteral("Prad. vertė")});
    lines_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(lines_, 1);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblSuma"));
    sums->addWidget(total_);
    core::addPlainButton(this, sums, QStringLiteral("Suma"), [this] { total_->setText(act_.totalText()); })
        ->setToolTip(QStringLiteral("Suskaičiuoti sumą"));
    sums->addStretch(1);
    const char *moves[] = {"Pirmas", "Ankstesnis", "Kitas", "Paskutinis"};
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, sums, QString::fromUtf8(moves[i]), [this, i] {
            const int rows = lines_->rowCount();
            if (rows == 0) return;
            // With no current row the index is -1 and is raised to 0. The ends are clamped: with 5
            // rows, moving on from index 4 gives min(4, 5) = 4.
            const int at = std::max(0, lines_->currentRow());
            lines_->selectRow(i == 0 ? 0 : i == 1 ? std::max(0, at - 1) : i == 2 ? std::min(rows - 1, at + 1) : rows - 1);
        })->setObjectName(QStringLiteral("btnEilute%1").arg(i));
    layout->addLayout(sums);
    auto *foot = new QGridLayout;
    int f = 0;
    // Same as add above, but for the lower part: one edit to a line, with its own row counter f.
    const auto footAdd = [&](const char *label, const char *field, int pick, bool named) {
        QLineEdit *e = edits_.add(foot, f++, 0, QString::fromUtf8(label), twField(field), pick, named, this);
        order_ << e;
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!showing_) showNames();
        });
    };
    footAdd("Perkėlimo priežastis:", MV::Priezastis, 0, false);
    foot->addWidget(new QLabel(QStringLiteral("Komisijos nariai:"), this), f++, 0);
    footAdd("1.", MV::Komisija1, 1, true);
    footAdd("2.", MV::Komisija2, 1, true);
    footAdd("3.", MV::Komisija3, 1, true);
    footAdd("Buhalteris", MV::Buhalter, 1, true);
    foot->setColumnStretch(2, 1);
    layout->addLayout(foot);
    auto *actMoves = new QHBoxLayout;
    // Moves between acts, where the buttons above move between the lines of one act. Both rows
    // share the captions, and this index is cast to MoveAct::Move.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, actMoves, QString::fromUtf8(moves[i]), [this, i] { moveAct(MoveAct::Move(i)); })
            ->setObjectName(QStringLiteral("btnAktas%1").arg(i));
    actMoves->addStretch(1);
    layout->addLayout(actMoves);
    act_.move(MoveAct::Move::First);
    showAct();
    resize(760, 700);
}

QLineEdit *TfrmPerkAkt::edit(const char *field) const { return edits_.edit(twField(field)); }

// Looks first among the names beside editable codes and then among the display-only ones. Returns
// null if the field has neither.
QLabel *TfrmPerkAkt::nameLabel(const char *field) const {
    if (QLabel *l = edits_.nameLabel(twField(field))) return l;
    const auto it = codeNames_.find(twField(field));
    return it == codeNames_.end() ? nullptr : it->second;
}

// Uses two sources: the five editable persons are looked up from the text in the edits, so the
// name follows each keystroke, while the persons, departments and classes of the transfer come
// from the act.
void TfrmPerkAkt::showNames() {
    for (const char *f : {MV::Tvirtino, MV::Komisija1, MV::Komisija2, MV::Komisija3, MV::Buhalter})
        if (QLabel *l = edits_.nameLabel(twField(f))) {
            bool ok = false;
            const int code = edit(f)->text().trimmed().toInt(&ok);
            // Text that is not a whole number gives an empty name and no lookup.
            l->setText(ok ? LookupCodeName(act_.folder(), ddf::asmenys::table_, code, CodePersons, true).name : QString());
        }
    codeNames_[twField(MV::MatAtsk1)]->setText(act_.personName(MV::MatAtsk1));
    codeNames_[twField(MV::MatAtsk2)]->setText(act_.personName(MV::MatAtsk2));
    codeNames_[twField(MV::Padal1)]->setText(act_.departmentName(MV::Padal1));
    codeNames_[twField(MV::Padal2)]->setText(act_.departmentName(MV::Padal2));
    codeNames_[twField(MV::Klase1)]->setText(act_.className(MV::Klase1));
    codeNames_[twField(MV::Klase2)]->setText(act_.className(MV::Klase2));
}

// Draws the whole act. The edits are filled under showing_, and showNames runs once after them in
// place of once for each changed edit.
void TfrmPerkAkt::showAct() {
    showing_ = true;
    for (const auto &[field, e] : edits_.edits) e->setText(act_.text(field.toLatin1().constData()));
    showing_ = false;
    kind_->setText(act_.kindName());
    showNames();
    const MoveAct::Panels p = act_.panels();
    // For an unknown kind the panels stay as they were. Within a known one, the source department
    // can be hidden separately from the panel around it.
    if (p.known) {
        departments_->setVisible(p.departments);
        fromDepartment_->setVisible(p.fromDepartment);
        classes_->setVisible(p.classes);
    }
    const QList<MoveActLine> &lines = act_.lines();
    lines_->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const MoveActLine &l = lines.at(r);
        const QString cells[] = {l.invNr, l.name, l.pirkData, QString::number(l.pradVerte, 'f', 2)};
        for (int c = 0; c < 4; ++c) lines_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    total_->setText(act_.totalText());
    core::showToolbarStateOf(this, *this);
}

// Writes changed edits to the act, converting by field: two dates, three plain texts, and the rest
// as whole numbers. It stops at a number it cannot read, sets the focus there and returns false;
// fields handled before that one are already in the act by then.
bool TfrmPerkAkt::commitEdits() {
    if (!act_.hasAct()) return true;
    for (const auto &[field, e] : edits_.edits) {
        if (e->isReadOnly()) continue;
        const QByteArray name = field.toLatin1();
        // Compared as text with what the act would display, so untouched fields are neither
        // converted nor written.
        if (e->text() == act_.text(name.constData())) continue;
        const QString typed = e->text();
        QVariant v;
        if (field == twField(MV::Data) || field == twField(MV::TvirtData)) {
            // A text that is no date leaves the field empty.
            ReadTypedValue(TypedKind::Date, typed, &v);
        } else if (field == twField(MV::Vieta) || field == twField(MV::Pareigos) || field == twField(MV::Priezastis)) {
            // Blank text leaves v null, so the field is stored as empty and not as a string of
            // spaces.
            if (!typed.trimmed().isEmpty()) v = typed;
        } else if (!ReadTypedValue(TypedKind::Whole, typed, &v)) {
            e->setFocus();
            return false;
        }
        act_.setValue(name.constData(), v);
        showing_ = true;
        // The edit is refilled from the act, so the user sees the value as it was stored; a text
        // that was no date becomes empty. showing_ stops this from starting a name lookup.
        e->setText(act_.text(name.constData()));
        showing_ = false;
    }
    core::showToolbarStateOf(this, *this);
    return true;
}

// Settles pending changes before the window goes on to another act. The user may save or discard
// them; true means the act may be left. A field that cannot be read or a failed save returns false
// and leaves the act in place.
bool TfrmPerkAkt::SaveCheck() {
    if (!commitEdits()) return false;
    if (act_.isModified()) {
        if (core::AskYesNo(QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?"))) {
            QString error;
            if (!act_.save(&error)) {
                core::ShowErrorByCode(0, error);
                return false;
            }
        } else {
            // Declining the save drops the changes, and the showAct call below then puts the act's
            // own values back into the edits.
            act_.discard();
        }
    }
    showAct();
    return true;
}

void TfrmPerkAkt::ShowAct(int id) {
    act_.move(MoveAct::Move::First);
    act_.load(id);
    showAct();
}

// Asks before deleting, unlike the handover act. The window goes to the first act afterwards, even
// when the removal was refused and its error shown.
void TfrmPerkAkt::DeleteAct() {
    if (!act_.hasAct() || !core::AskYesNo(QStringLiteral("Naikinti šį įrašą?"))) return;
    QString error;
    if (!act_.remove(&error)) core::ShowErrorByCode(0, error);
    act_.move(MoveAct::Move::First);
    showAct();
}

// Stays on the current act when SaveCheck returns false.
void TfrmPerkAkt::moveAct(MoveAct::Move where) {
    if (!SaveCheck()) return;
    act_.move(where);
    showAct();
}

void TfrmPerkAkt::recordPrint() { printforms::ShowPrintFormList(kMoveActDocumentType, 1, &act_); }

std::array<bool, core::RecordActionCount> TfrmPerkAkt::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionPasalinti});
}

core::ToolbarState TfrmPerkAkt::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionPasalinti});
}

// Shows the act named by the request's key. It is also called right after the window is created,
// so a request without a key leaves the first act, loaded by the constructor, on screen.
void TfrmPerkAkt::reopen(const core::OpenRequest &request) {
    if (request.RecordKey.isValid()) {
        if (!SaveCheck()) return;
        ShowAct(request.RecordKey.toInt());
    }
}

void TfrmPerkAkt::step(QWidget *from, bool next) { twFocusStep(order_, from, next); }

bool TfrmPerkAkt::eventFilter(QObject *o, QEvent *e) {
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        const QString field = line->objectName();
        if (e->type() == QEvent::KeyPress) {
            if (edits_.takeKey(field, line, static_cast<QKeyEvent *>(e), [&](bool next) { step(line, next); })) return true;
        } else if (core::leavesField(e, o)) {
            // Commits on leaving a field, covering all edits and not just this one, since
            // commitEdits skips those that have not changed.
            commitEdits();
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmPerkAkt::closeEvent(QCloseEvent *e) {
    // A pending edit is saved without a question.
    commitEdits();
    QString error;
    if (act_.isModified() && !act_.save(&error)) {
        core::ShowErrorByCode(0, error);
        // A failed save keeps the window open with its changes, so they are not lost with it.
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------- list

TfrmITPerkel_List::TfrmITPerkel_List(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITPerkel_List"));
    setWindowTitle(QStringLiteral("IT elementų perkėlimo aktai"));
    auto *layout = new QVBoxLayout(this);
    acts_ = twGrid(this, "dbgAktai",
                   {QStringLiteral("Akto Nr."), QStringLiteral("Data"), QStringLiteral("IT kort. sk."), QStringLiteral("Prad. vertė"),
                    QStringLiteral("Perdavimo būdas")});
    acts_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    acts_->installEventFilter(this);
    // A double click and Enter, caught in eventFilter, open the act in the same way.
    connect(acts_, &QTableWidget::cellDoubleClicked, this, [this] { OpenSelectedAct(); });
    connect(acts_, &QTableWidget::currentCellChanged, this, [this] { showLines(); });
    layout->addWidget(acts_, 2);
    lines_ = twGrid(this, "dbgEilutes", {QStringLiteral("Inv. Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Pirk. data")});
    lines_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(lines_, 1);
    refresh();
    resize(640, 520);
}

// Reads the list again and keeps the user on the same act, recognised by its number and not by its
// row.
void TfrmITPerkel_List::refresh() {
    // Taken before rows_ is replaced, because the current row is an index into the old list. -1
    // means that no act was selected.
    const int kept = acts_->currentRow() >= 0 && acts_->currentRow() < rows_.size() ? rows_.at(acts_->currentRow()).id : -1;
    rows_ = ReadMoveActList(folder_);
    acts_->setRowCount(int(rows_.size()));
    // The first row is the fallback when the former act is no longer in the list; -1 selects
    // nothing in an empty list.
    int select = rows_.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows_.size(); ++r) {
        const MoveActListRow &a = rows_.at(r);
        acts_->setItem(r, 0, twBold(QString::number(a.id)));
        acts_->setItem(r, 1, new QTableWidgetItem(a.date));
        acts_->setItem(r, 2, new QTableWidgetItem(QString::number(a.cards)));
        acts_->setItem(r, 3, new QTableWidgetItem(QString::number(a.pradVerte, 'f', 2)));
        acts_->setItem(r, 4, new QTableWidgetItem(a.kindName));
        if (a.id == kept) select = r;
    }
    if (select >= 0) acts_->selectRow(select);
    // Called in addition to the signal from selectRow, which does not come if the current row
    // number is unchanged, even though that row may now hold another act.
    showLines();
    core::showToolbarStateOf(this, *this);
}

// Shows the cards of the selected act by loading it into a temporary object. The row is checked
// against rows_, so without a valid row nothing is loaded.
void TfrmITPerkel_List::showLines() {
    const int r = acts_->currentRow();
    MoveAct act(folder_);
    if (r >= 0 && r < rows_.size()) act.load(rows_.at(r).id);
    const QList<MoveActLine> &lines = act.lines();
    lines_->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        lines_->setItem(i, 0, new QTableWidgetItem(lines.at(i).invNr));
        lines_->setItem(i, 1, new QTableWidgetItem(lines.at(i).name));
        lines_->setItem(i, 2, new QTableWidgetItem(lines.at(i).pirkData));
    }
}

// Opens the act window through the registry with the act's number as the key, which reaches
// TfrmPerkAkt::reopen.
void TfrmITPerkel_List::OpenSelectedAct() {
    const int r = acts_->currentRow();
    if (r < 0 || r >= rows_.size()) return;
    core::OpenRequest request(QStringLiteral("TfrmPerkAkt"));
    request.RecordKey = rows_.at(r).id;
    core::FormRegistry::instance().open(request, core::enclosingMdiArea(this));
}

std::array<bool, core::RecordActionCount> TfrmITPerkel_List::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfrmITPerkel_List::toolbarState() const { return core::availableOnly({core::ActionGerai}); }

// Enter is taken from the grid to open the selected act; other keys keep their normal effect
// there.
bool TfrmITPerkel_List::eventFilter(QObject *o, QEvent *e) {
    if (o == acts_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelectedAct();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Ties form names to the windows above. The data folder is taken from the session when a window is
// opened, not at registration.
void registerTransferWindows(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TfrmITPerdav"), core::FormKind::N,
                            [](const core::OpenRequest &) { return new TfrmITPerdav(core::session().dataFolder); });
    // Four form names lead to one class; the kind given here decides its captions, codes and
    // layout.
    const struct {
        const char *name;
        TransferKind kind;
    } kinds[] = {{"TfrmITPerkelAPAP", TransferKind::PersonDepartment},
                 {"TfrmITPerkelINAP", TransferKind::NumberToPersonDepartment},
                 {"TfrmITPerkelKLKL", TransferKind::Class},
                 {"TfrmITPerkelPAPA", TransferKind::Department}};
    // The kind is copied into the lambda, because the lambda is used later, when k and the array
    // no longer exist.
    for (const auto &k : kinds)
        core::registerShownForm(registry, QString::fromLatin1(k.name), core::FormKind::N, [kind = k.kind](const core::OpenRequest &) {
            return new MassTransferWindow(kind, core::session().dataFolder, ReportWorkFolder());
        });
    registry.registerForm(QStringLiteral("TfrmPerkAkt"), core::FormKind::F, [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
        auto *w = new TfrmPerkAkt(core::session().dataFolder);
        core::showWindow(w, area, {}, true);
        // Called after the window is shown, so the act named in the request replaces the first act
        // that the constructor loaded.
        w->reopen(r);
        return w;
    });
    registry.registerForm(QStringLiteral("TfrmITPerkel_List"), core::FormKind::N, [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
        auto *w = new TfrmITPerkel_List(core::session().dataFolder);
        core::showWindow(w, area, {}, true);
        // The list is read again when its own subwindow becomes active, so acts changed in another
        // window appear on return. w is the context object of the connection, which therefore ends
        // when w is destroyed.
        if (area)
            QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *sub) {
                if (sub && sub->widget() == w) w->refresh();
            });
        return w;
    });
}

}  // namespace fixedassets
