/*
 * Builds one settings window in two forms, for purchases or for sales, over a DefaultAccounts
 * model. The side given to the constructor picks the labels, whether there is a VAT code edit and
 * which document numbers appear. Typing goes to the model at once, with accounts first cut to what
 * the model accepts, and leaving an account has the model check it. Saving collects the edits
 * again and, when the model refuses, moves the focus to the edit it reports.
 */
#include "refdata/ui/default_accounts.h"

#include "core/messages.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "refdata/ui/settings_registration.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace refdata {
namespace {

// Account labels by index. The array has no size tied to the model, so for purchases
// accountCount() must not exceed its 15 entries; kSalesLabels has 17 for the other side.
const char *const kPurchaseLabels[] = {
    "&Kreditorių sąskaita", "Pirkimų &PVM", "Pirkimų &savikaina", "&Banko išlaidos",
    "Avans&inis apmokėjimas", "K&asa", "&Teig.valiutų kursų pasikeit. įtaka",
    "&Neig.valiutų kursų pasikeit. įtaka", "Atsargų netekimai", "Valiutų konvertavimo paklaida D",
    "Atskaitingi asmenys", "Savikainos skaičiavimo paklaida D", "Gauta nuolaida",
    "Valiutų konvertavimo paklaida K", "Savikainos skaičiavimo paklaida K",
};
const char *const kSalesLabels[] = {
    "&Debitorių sąskaita :", "Mokėtinas P&VM :", "&Atsargų savikaina :", "Pardavimų &savikaina :",
    "&Pardavimai :", "K&asa:", "Avansu gautos su&mos", "&Teig.valiutų kursų pasikeit. įtaka",
    "&Neig.valiutų kursų pasikeit. įtaka", "Tarpusavio atsiskaitymo sąskaita", "Paklaida (kreditas)",
    "Nuolaida", "Perkainavimo sąskaita", "Pardavimų antkainis", "Neparduotų prekių PVM",
    "Pardavimų grąžinimai", "Paklaida (debetas)",
};
// Indexed by DefaultAccounts::Number and shared by both sides; the constructor skips the entries
// that do not belong to its side.
const char *const kNumberLabels[DefaultAccounts::NumberCount] = {
    "Pask. pirk.&faktūros Nr.", "Pask.pirk.k&nygos sąsk. Nr.", "Pask.mokė&jimo Nr.",
    "Pask. išankst.pirkim.Nr.", "Mokesčių insp. arba kliento,kuriam mokamas importo PVM, kodas",
    "Pask. pard.&faktūros Nr.", "Pask. išankst. pard. &Nr.", "Pask.įp&laukų Nr.",
    "Pask.pard.grąžinimo Nr.", "Pask.atsargų nurašymo Nr.", "Pask.atsargų vid.judėjimo Nr.",
    "Dokumento serija", "Numeris", "Numerio ilgis",
};

constexpr int kAccountPickList = 4;
constexpr int kVatPickList = 12;
constexpr int kBuyerPickList = 10;

}  // namespace

TDefaultAccounts::TDefaultAccounts(DefaultAccounts::Side side, const QString &dataFolder, QWidget *parent)
    : SettingsWindow(parent), model_(side, dataFolder) {
    const bool purchase = side == DefaultAccounts::Side::Purchase;
    setObjectName(purchase ? QStringLiteral("pirkforma") : QStringLiteral("pardforma"));
    setWindowTitle(purchase ? QStringLiteral("Pirkimų sąskaitos") : QStringLiteral("Pardavimų sąskaitos"));
    model_.load();

    auto *accountsForm = new QFormLayout;
    auto *numbersForm = new QFormLayout;
    for (int i = 0; i < model_.accountCount(); ++i) {
        // Names start at 101, so index 0 is Account101 and index 14 is Account115.
        QLineEdit *e = addEdit(QStringLiteral("Account%1").arg(101 + i));
        e->setText(model_.accounts[size_t(i)]);
        accountEdits_.push_back(e);
        accountsForm->addRow(QString::fromUtf8(purchase ? kPurchaseLabels[i] : kSalesLabels[i]), e);
        connect(e, &QLineEdit::textEdited, this, [this, i, e](const QString &text) {
            // The model decides how much of the typed text may stay. Writing the shortened text
            // back emits no textEdited, so this handler does not call itself again.
            const QString kept = model_.limitAccount(text);
            if (kept != text) {
                e->setText(kept);
                e->setCursorPosition(int(kept.size()));
            }
            model_.accounts[size_t(i)] = kept;
            modified_ = true;
        });
    }
    // The sales window has no VAT edit and vatEdit_ stays null there, which is why later code
    // tests it.
    if (purchase) {
        vatEdit_ = addEdit(QStringLiteral("PvmKodas"));
        vatEdit_->setText(model_.vatCode);
        numbersForm->addRow(QStringLiteral("PVM k&odas"), vatEdit_);
        connect(vatEdit_, &QLineEdit::textEdited, this, [this](const QString &text) {
            model_.vatCode = text;
            modified_ = true;
        });
    }
    for (int n = 0; n < DefaultAccounts::NumberCount; ++n) {
        // A skipped number leaves its slot in numberEdits_ null. The slot keeps its enum position,
        // so n indexes the edit, the label and the model value alike.
        if (!DefaultAccounts::numberBelongsTo(DefaultAccounts::Number(n), side)) continue;
        QLineEdit *e = addEdit(QStringLiteral("Number%1").arg(n));
        e->setText(model_.numbers[n]);
        numberEdits_[n] = e;
        numbersForm->addRow(QString::fromUtf8(kNumberLabels[n]), e);
        connect(e, &QLineEdit::textEdited, this, [this, n](const QString &text) {
            model_.numbers[n] = text;
            modified_ = true;
        });
    }
    auto *top = new QHBoxLayout(this);
    top->addLayout(accountsForm);
    top->addLayout(numbersForm);
    // Filling the edits from the model does not count as a change by the user.
    modified_ = false;
}

TDefaultAccounts::~TDefaultAccounts() = default;

QLineEdit *TDefaultAccounts::addEdit(const QString &name) {
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->installEventFilter(this);
    return e;
}

// Hands the current text to the model's check. This method itself neither changes the edit nor
// takes the focus back.
void TDefaultAccounts::AccountExit(int index) { model_.checkAccount(accountEdits_[size_t(index)]->text()); }

bool TDefaultAccounts::save() {
    // The model follows every edit; a text set without typing is taken too.
    for (size_t i = 0; i < accountEdits_.size(); ++i) model_.accounts[i] = accountEdits_[i]->text();
    // Edits missing on this side are skipped, here and for the numbers, so the model keeps the
    // values it already had for them.
    if (vatEdit_) model_.vatCode = vatEdit_->text();
    for (int n = 0; n < DefaultAccounts::NumberCount; ++n)
        if (numberEdits_[n]) model_.numbers[n] = numberEdits_[n]->text();
    if (model_.save()) {
        modified_ = false;
        return true;
    }
    // Account edits are reported by their index from 0, so 2 focuses Account103, and
    // accountCount() itself stands for the VAT edit. A negative value moves no focus.
    const int failed = model_.failedEdit();
    if (failed >= 0 && failed < model_.accountCount()) accountEdits_[size_t(failed)]->setFocus();
    else if (failed == model_.accountCount() && vatEdit_) vatEdit_->setFocus();
    else if (failed >= DefaultAccounts::NumberCount && numberEdits_[failed - DefaultAccounts::NumberCount])
        numberEdits_[failed - DefaultAccounts::NumberCount]->setFocus();
    return false;
}

void TDefaultAccounts::NutrauktiClick() { close(); }

bool TDefaultAccounts::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut) {
        // Losing the focus is not enough for the check: leavesField must also agree, and the
        // window must not be closing.
        for (size_t i = 0; i < accountEdits_.size(); ++i)
            if (watched == accountEdits_[i] && !closing_ && core::leavesField(event, watched)) AccountExit(int(i));
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const bool purchase = model_.side() == DefaultAccounts::Side::Purchase;
        const bool isAccount = std::find(accountEdits_.begin(), accountEdits_.end(), edit) != accountEdits_.end();
        // Pick lists: '+' or '*' in the purchase window, the keypad '+' in an
        // account edit of the sales window.
        int kind = 0;
        // A kind of 0 means the edit has no pick list. Testing edit first matters: in the sales
        // window vatEdit_ is null, and a null edit would otherwise match it.
        if (isAccount) kind = kAccountPickList;
        else if (edit && edit == vatEdit_) kind = kVatPickList;
        else if (edit && edit == numberEdits_[DefaultAccounts::ImportVatClient]) kind = kBuyerPickList;
        if (kind && purchase && core::PickOnKey(kind, edit, k)) return true;
        if (kind && !purchase && k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
            core::ShowPickList(kind, edit);
            return true;
        }
        // Tried only after the pick lists, so a key that opens one never moves the focus as well.
        if (moveFocusOnKey(this, k)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace refdata
