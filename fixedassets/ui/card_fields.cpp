/*
 * Lays out a card's edits and check boxes in a grid and keeps them in step with a CardModel, which
 * holds the values while the widgets only show them. An edit's text goes to the model when the
 * field is left or when commitEdits runs; a check box writes at once on toggling. Leaving a field
 * may run model rules that alter other fields, so the card is then shown again before the signals
 * go out. The flag showing_ marks such a refresh so that it isn't taken for user input, and order_
 * holds the widgets in the sequence the keys walk through.
 */
#include "fixedassets/ui/card_fields.h"

#include "core/prompts.h"
#include "core/ui/window_parts.h"
#include "ddf/names.h"
#include "fixedassets/card_model.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace fixedassets {

namespace {
namespace CF = ddf::AMORT;
// The resulting string serves both as the widget's object name and as its key in the maps, so the
// event filter can get from a widget back to its field.
QString fieldText(const char *f) { return QString::fromLatin1(f); }
}  // namespace

// The sequence of the add calls matters: each one appends to order_, so Enter walks down the left
// column, then the right one, then the five amounts.
CardFields::CardFields(CardModel *model, QWidget *parent, const CardFieldOptions &options)
    : QWidget(parent), model_(model), options_(options) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    const bool forming = model->rules() == CardModel::Rules::Forming;
    const char *norm = model->settings().normInYears() ? "Atsk. norma, metais" : "Atsk. norma, % per metus";
    int r = 0;
    add(grid, r++, 0, "Inv. Nr.", CF::InvNr, 0, false);
    add(grid, r++, 0, "Pavadinimas", CF::Pavadinimas, 0, false);
    add(grid, r++, 0, "Prad. vertė", CF::PradVerte, 0, false);
    add(grid, r++, 0, "Prad. nusidėvėjimas", CF::PradNusdv, 0, false);
    addCheck(grid, r++, 0, "su PVM", CF::SuPVM);
    add(grid, r++, 0, "Pirkimo data", CF::PirkData, 0, false);
    add(grid, r++, 0, "Eksploat. pradžios data", CF::EksplData, 0, false);
    add(grid, r++, 0, "Likvidavimo data", CF::LikvData, 0, false);
    add(grid, r++, 0, "Materialiai atsk. asmuo", CF::MatAtsk, 1, true);
    add(grid, r++, 0, norm, CF::AmNorma, 0, false);
    add(grid, r++, 0, "Amort. šifras", CF::AmSifras, 37, true);
    add(grid, r++, 0, "Apdrausta vertė", CF::ApdrVerte, 0, false);
    add(grid, r++, 0, "Tiekėjas", CF::TieKodas, 10, true);
    add(grid, r++, 0, "Fakt. Nr.", CF::SaskFakt, 0, false);
    add(grid, r++, 0, "Tech. char., paskirtis", CF::TechDuomenys, 0, false);
    // The right column counts its own rows, so optional fields there don't shift the left one.
    int q = 0;
    add(grid, q++, 3, "Buhalt. klasė", CF::Klase, 38, true);
    {
        auto *row = new QHBoxLayout;
        const char *captions[] = {"Turto", "Nusid.", "Sąn."};
        for (int i = 0; i < 3; ++i) {
            row->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
            accounts_[size_t(i)] = new QLabel(this);
            accounts_[size_t(i)]->setObjectName(QStringLiteral("lblSask%1").arg(i));
            accounts_[size_t(i)]->setMinimumWidth(50);
            row->addWidget(accounts_[size_t(i)]);
        }
        grid->addLayout(row, q++, 4, 1, 2);
    }
    add(grid, q++, 3, "Kortelės data", CF::KortData, 0, false);
    add(grid, q++, 3, "Padalinys", CF::Padal, 16, true);
    add(grid, q++, 3, "Likvidac.vertė", CF::LikvVerte, 0, false);
    addCheck(grid, q++, 3, "  Likutis", CF::Likutis);
    // Pick kind 40 is given only in a forming window; otherwise the edit is made read-only further
    // down.
    add(grid, q++, 3, "Kort. stovis", CF::Stovis, forming ? 40 : 0, true);
    add(grid, q++, 3, "Turto buh. grupė", CF::TurtoGrupe, 34, true);
    add(grid, q++, 3, "Įsigijimo būdas", CF::PirkPriez, 36, true);
    add(grid, q++, 3, "Skaičiavimo būdas", CF::SkaicMetodas, 33, true);
    add(grid, q++, 3, "Pagaminimo metai", CF::GamIslMetai, 0, false);
    add(grid, q++, 3, "Turto rūšis", CF::ITRusis, 35, true);
    add(grid, q++, 3, "Buvimo vieta", CF::ITVieta, 39, true);
    add(grid, q++, 3, "Paskut.naud.data", CF::PaskNaudData, 0, false);
    if (options_.investicija) addCheck(grid, q++, 3, "Investicija", CF::Investicija);
    if (!forming) {
        add(grid, q++, 3, "Nuraš.data", CF::NursData, 0, false)->setReadOnly(true);
        add(grid, q++, 3, "Pard.data", CF::PardData, 0, false)->setReadOnly(true);
        // The state changes through the state panel.
        edit(CF::Stovis)->setReadOnly(true);
    } else if (!options_.supplierEditable) {
        edit(CF::SaskFakt)->setReadOnly(true);
        edit(CF::TieKodas)->setReadOnly(true);
    }
    // The five free amounts, captioned by the settings.
    sums_ = new QWidget(this);
    // This panel is not put into the grid; the owner gets it through otherSums() and places it.
    sums_->setObjectName(QStringLiteral("pnlSumos"));
    auto *sumGrid = new QGridLayout(sums_);
    const char *sumFields[] = {CF::Suma1, CF::Suma2, CF::Suma3, CF::Suma4, CF::Suma5};
    for (int i = 0; i < 5; ++i) {
        sumGrid->addWidget(new QLabel(model->settings().TXT_Suma[size_t(i)], sums_), i, 0);
        auto *e = new QLineEdit(sums_);
        e->setObjectName(fieldText(sumFields[i]));
        sumGrid->addWidget(e, i, 1);
        // These edits bypass add(), so the map entry, event filter and order_ entry are made by
        // hand. Without the map entry showCard and commitEdits would pass the amount over.
        edits_.edits[fieldText(sumFields[i])] = e;
        e->installEventFilter(this);
        order_ << e;
    }
    for (int c : {1, 4}) grid->setColumnStretch(c, 1);
    // The stretch goes to the first row below the longer column. With 15 rows on the left and 17
    // on the right, row 17 takes the spare height and the fields stay packed at the top.
    grid->setRowStretch(std::max(r, q), 1);
}

QLineEdit *CardFields::add(QGridLayout *grid, int row, int column, const char *label, const char *field, int pickKind,
                           bool named) {
    QLineEdit *e = edits_.add(grid, row, column, QString::fromUtf8(label), fieldText(field), pickKind, named, this);
    order_ << e;
    return e;
}

QCheckBox *CardFields::addCheck(QGridLayout *grid, int row, int column, const char *label, const char *field) {
    auto *box = new QCheckBox(QString::fromUtf8(label), this);
    box->setObjectName(fieldText(field));
    grid->addWidget(box, row, column + 1);
    checks_[fieldText(field)] = box;
    box->installEventFilter(this);
    order_ << box;
    // The lambda keeps the pointer itself, so field must outlive the box; the callers pass named
    // constants.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        if (showing_) return;
        model_->setValue(field, on);
        emit edited();
    });
    return box;
}

// Null when the field has no box, as with Investicija when its option is off.
QCheckBox *CardFields::check(const char *field) const {
    auto it = checks_.find(fieldText(field));
    return it == checks_.end() ? nullptr : it->second;
}

// Overwrites all edits with the model's values, so typed text that was not yet taken into the
// model is lost.
void CardFields::showCard() {
    showing_ = true;
    for (const auto &[field, e] : edits_.edits) e->setText(model_->text(field.toLatin1().constData()));
    // setChecked emits toggled; without showing_ the refresh would write back to the model and
    // report an edit.
    for (const auto &[field, box] : checks_) box->setChecked(model_->value(field.toLatin1().constData()).toBool());
    for (const auto &[field, label] : edits_.names) label->setText(model_->codeName(field.toLatin1().constData()));
    const std::array<QString, 3> accounts = model_->classAccounts();
    for (int i = 0; i < 3; ++i) accounts_[size_t(i)]->setText(accounts[size_t(i)]);
    // Disabling can take the focus from an edit, so this runs while showing_ is still set and
    // fieldLeft ignores it.
    setEnabled(model_->hasCard());
    showing_ = false;
}

// Stops at the first refusal with the focus on that edit; values accepted before it stay in the
// model. The rules of fieldLeft are not run and edited() is not emitted.
bool CardFields::commitEdits() {
    for (const auto &[field, e] : edits_.edits) {
        if (e->isReadOnly()) continue;
        const QByteArray name = field.toLatin1();
        if (e->text() == model_->text(name.constData())) continue;
        if (!model_->setText(name.constData(), e->text())) {
            e->setFocus();
            return false;
        }
    }
    return true;
}

void CardFields::focusFirst() {
    if (QLineEdit *e = edit(CF::InvNr)) {
        e->setFocus();
        e->selectAll();
    }
}

void CardFields::putFirst(const char *field) {
    QLineEdit *e = edit(field);
    if (!e) return;
    order_.removeAll(e);
    order_.prepend(e);
    // Tab order is relinked pair by pair to match order_: with A, B, C and C put first, the links
    // are C to A and A to B.
    for (qsizetype i = 0; i + 1 < order_.size(); ++i) setTabOrder(order_.at(i), order_.at(i + 1));
}

// Goes round the ring, skipping hidden and disabled widgets, and ends at the starting widget if no
// other can take the focus.
void CardFields::step(QWidget *from, bool next) {
    qsizetype at = order_.indexOf(from);
    if (at < 0) return;
    for (qsizetype i = 1; i <= order_.size(); ++i) {
        // Adding the size keeps the index from going negative: from 0 backwards in a list of 5, (0
        // - 1 + 5) % 5 gives 4.
        QWidget *w = order_.at((at + (next ? i : -i) + order_.size()) % order_.size());
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(w)) e->selectAll();
            return;
        }
    }
}

// A refused text is replaced by the former one and nothing is emitted. Otherwise the order is:
// store, field rules, refresh, signals.
void CardFields::fieldLeft(const QString &field, QLineEdit *e) {
    if (showing_ || e->isReadOnly() || !model_->hasCard()) return;
    const QByteArray name = field.toLatin1();
    const char *f = name.constData();
    const QString before = model_->text(f);
    if (e->text() != before && !model_->setText(f, e->text())) {
        e->setText(before);
        return;
    }
    // Compares the model's own text, so typing that the model renders the same as before counts as
    // no change.
    const bool changed = model_->text(f) != before;
    if (field == fieldText(CF::GamIslMetai) && !yearOfManufactureIsNumber(e->text())) {
        // Said once per text typed: the focus comes back until it is mended.
        if (e->text() != reportedYear_) {
            // Stored before the message and the refocus, so leaving again with the same text
            // doesn't repeat them.
            reportedYear_ = e->text();
            core::ShowMessageBox(0, QStringLiteral("Bloga data!"));
            core::takeFocusInOwnWindow(e);
        }
    } else if (field == fieldText(CF::PradVerte) && changed) {
        model_->pradVerteLeft();
    } else if (field == fieldText(CF::PradNusdv) && changed && model_->rules() == CardModel::Rules::Forming) {
        if (!model_->pradNusdvLeft(options_.pradNusdvChecksValue)) core::takeFocusInOwnWindow(e);
    } else if (field == fieldText(CF::AmSifras) && changed) {
        model_->amSifrasLeft();
    }
    // Kept apart from the chain above: a start date always triggers it when changed, the norm only
    // if normLeftRule is set.
    if ((field == fieldText(CF::EksplData) || (field == fieldText(CF::AmNorma) && options_.normLeftRule)) && changed)
        model_->useDatesLeft();
    // The rules may have altered other fields, so listeners must find the refreshed card when the
    // signals arrive.
    showCard();
    if (changed) emit edited();
    // Sent even when the value is unchanged, after edited().
    emit fieldExited(field);
}

// Returning true swallows a key. Leaving an edit is only observed, and the event still goes on to
// the widget.
bool CardFields::eventFilter(QObject *o, QEvent *e) {
    auto *w = qobject_cast<QWidget *>(o);
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        const QString field = line->objectName();
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (edits_.takeKey(field, line, k, [&](bool next) { step(w, next); })) return true;
        } else if (core::leavesField(e, o)) {
            fieldLeft(field, line);
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(o); box && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            step(w, true);
            return true;
        }
        if (key == Qt::Key_Escape || key == Qt::Key_Up) {
            step(w, false);
            return true;
        }
        // Space in "su PVM" of a forming window ticks it and goes on to the code.
        if (key == Qt::Key_Space && box->objectName() == fieldText(CF::SuPVM) &&
            model_->rules() == CardModel::Rules::Forming && options_.spaceInSuPvmJumps) {
            // toggle() emits toggled, which stores the value. Consuming the press keeps the box
            // from handling Space itself and ticking back.
            box->toggle();
            if (QLineEdit *code = edit(CF::AmSifras)) code->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace fixedassets
