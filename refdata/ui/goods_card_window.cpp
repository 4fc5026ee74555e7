/*
 * Runs the goods card: a tab of edits, a tab of price lists with a price calculator, and a tab of
 * foreign names, all working on one model_. Typed text goes through gwValue into the model at each
 * keystroke, and leaveEdit then checks it, formats it and derives the dependent prices. showModel
 * goes the other way, from model to edits, with showing_ set so that the edit handlers stay quiet.
 * Moving, reopening, starting a new item and an ordinary close first pass resolvePending, so
 * unsaved changes are settled before the record is replaced. rate_ and priceChanged_ carry the VAT
 * state between these steps.
 */
#include "refdata/ui/goods_card_window.h"

#include "refdata/open_requests.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "ddf/names.h"
#include "refdata/goods_card_rows.h"
#include "refdata/goods_prices.h"
#include "refdata/model_helpers.h"
#include "refdata/ui/goods_picker_window.h"
#include "refdata/ui/language_list_window.h"
#include "refdata/ui/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace refdata {

namespace {

QString gcw(const char *name) { return QString::fromLatin1(name); }

// Chooses how many decimals a number gets, by way of gwDecimals. None also means that leaveEdit
// makes no price check on the field.
enum class GwFormat { None, Sale, Cost, Quantity, Weight, Fixed2 };
// Decides in gwValue what type the model receives: trimmed whole number, parsed number or the text
// as typed.
enum class GwKind { Text, Integer, Number };

// One row describes one edit of the card. A maxLength of 0 means no length limit and a pickKind of
// 0 means no pick list. The field name is read as Latin-1 but the label as UTF-8, so Lithuanian
// letters may stand in labels and not in field names.
struct GwEdit {
    const char *field;
    const char *label;
    GwKind kind;
    int maxLength;
    int pickKind;
    GwFormat format;
};

// The edits of "Kortelė" in the card's order (two columns).
const GwEdit kGwEdits[] = {
    {ddf::prekes::PrKodas, "Kodas", GwKind::Integer, 0, 0, GwFormat::None},
    {ddf::prekes::PrPav, "Pavadinimas", GwKind::Text, 50, 0, GwFormat::None},
    {ddf::prekes::Artikulas, "Artikulas", GwKind::Text, 17, 54, GwFormat::None},
    {ddf::prekes::Vienet, "Matavimo vienetai", GwKind::Text, 5, 0, GwFormat::None},
    {ddf::prekes::Paieska, "Paieškos pavad.", GwKind::Text, 30, 0, GwFormat::None},
    {ddf::prekes::LNr, "Grupė", GwKind::Integer, 0, 11, GwFormat::None},
    {ddf::prekes::Kaina, "Savikaina", GwKind::Number, 0, 0, GwFormat::Cost},
    {ddf::prekes::PlanSavik, "Planinė savikaina", GwKind::Number, 0, 0, GwFormat::Cost},
    {ddf::prekes::PVMKodas, "PVM kodas", GwKind::Integer, 0, 12, GwFormat::None},
    {ddf::prekes::Tiekejas, "Tiekėjas", GwKind::Integer, 0, 6, GwFormat::None},
    {ddf::prekes::Pkodas, "Padalinys", GwKind::Integer, 0, 16, GwFormat::None},
    {ddf::prekes::Svoris, "Svoris netto", GwKind::Number, 0, 0, GwFormat::Weight},
    {ddf::prekes::SvorisBrutto, "Svoris brutto", GwKind::Number, 0, 0, GwFormat::Weight},
    {ddf::prekes::MaxKiekis, "Litražas", GwKind::Number, 0, 0, GwFormat::Weight},
    {ddf::prekes::SvorioVienet, "Svorio matav.vienetai", GwKind::Text, 6, 0, GwFormat::None},
    {ddf::prekes::MinRez, "Minimalus kiekis", GwKind::Number, 0, 0, GwFormat::Quantity},
    {ddf::prekes::AntNuol, "Antkainis / nuolaida", GwKind::Number, 0, 0, GwFormat::Fixed2},
    {ddf::prekes::RKaina, "Pardavimo kaina", GwKind::Number, 0, 0, GwFormat::Sale},
    {ddf::prekes::KainaSuPVM, "Pardavimo kaina su PVM", GwKind::Number, 0, 0, GwFormat::Sale},
    {ddf::prekes::Muitas, "Muitas", GwKind::Number, 0, 0, GwFormat::Fixed2},
    {ddf::prekes::Gdata, "Galiojimo data", GwKind::Text, 10, 0, GwFormat::None},
    {ddf::prekes::NuomosIslKodas, "Nuomos paslaugų išlaidų kodas", GwKind::Integer, 0, 32, GwFormat::None},
};

// Finds the table row of a field without regard to case. The pointer leads into the static table
// and stays valid; a name outside the table gives null, so callers that dereference at once must
// pass a field of kGwEdits.
const GwEdit *gwEdit(const QString &field) {
    for (const GwEdit &e : kGwEdits)
        if (field.compare(gcw(e.field), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// The company settings are read at each call, so nothing here needs refreshing when they change. A
// negative result means the field has no numeric format, which gwShow tests with d >= 0.
int gwDecimals(GwFormat f) {
    const core::CompanyRecord &c = core::companySettings().company;
    switch (f) {
        case GwFormat::Sale: return c.Pard_Kain;
        case GwFormat::Cost: return c.Pirk_Kain;
        case GwFormat::Quantity: return c.Pr_Kiek;
        case GwFormat::Weight: return c.Svoris_Decm;
        case GwFormat::Fixed2: return 2;
        case GwFormat::None: break;
    }
    return -1;
}

int gwSaleDecimals() { return gwDecimals(GwFormat::Sale); }

// The text an edit shows for a stored value.
QString gwShow(const GwEdit &e, const QVariant &v) {
    // An empty value stays an empty edit and does not turn into a formatted zero, so "not entered"
    // and 0 remain distinct on the screen.
    if (v.isNull() || v.toString().isEmpty()) return QString();
    const int d = gwDecimals(e.format);
    if (d >= 0) {
        bool ok = false;
        const double x = v.toDouble(&ok);
        // A value that is not a number, such as text that gwValue kept because it could not be
        // parsed, falls through and is shown as it is stored.
        if (ok) return formatSalePrice(x, d);
    }
    return v.toString();
}

// The value the model keeps for the text of an edit.
QVariant gwValue(const GwEdit &e, const QString &text) {
    // For an Integer edit " 12 " gives the number 12, while "12a" is kept as the text "12a".
    // Keeping the unparsable text lets typing go on undisturbed; the check with a message comes
    // later in leaveEdit. Blank input gives a null QVariant for each kind.
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    if (e.kind == GwKind::Integer) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(t);
    }
    if (e.kind == GwKind::Number) {
        const std::optional<double> d = parsePrice(t);
        return d ? QVariant(*d) : QVariant(t);
    }
    // A text field keeps its leading and trailing spaces; trimming above serves just to recognise
    // a blank entry.
    return text;
}

// Gives no value for blank text as well as for non-digits, so callers that treat blank as allowed
// must test for it separately.
std::optional<qint64> gwInteger(const QString &text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void gwMessage(const QString &text) {
    core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), text);
}

bool gwAsk(const QString &text) {
    // Any answer other than Yes counts as a refusal, so closing the question cannot start a
    // deletion.
    return core::AskByCode(0, text) == core::Answer::Yes;
}

}  // namespace

// ---------------------------------------------------------------- grid view

GoodsRowsView::GoodsRowsView(GoodsCardRows *rows, QWidget *parent) : QTableView(parent), rows_(rows) {
    core::setUpRowGrid(this, rows);
    core::beginFirstRowOnTypedKey(this, Qt::Key_Down);
    // The code narrow, the names wide enough to read.
    for (int c = 0; c < rows->columnCount(); ++c)
        setColumnWidth(c, c == 0 ? 60 : rows->columns().at(c).kind == core::GridEditColumn::Kind::Number ? 95 : 140);
    // The last column takes the space left over, so the width given to it in the loop above has no
    // lasting effect.
    horizontalHeader()->setStretchLastSection(true);
}

// Writes a picked value into the current cell by way of the row model. With no current cell the
// value is dropped.
void GoodsRowsView::setPickedText(const QString &value) {
    const QModelIndex i = currentIndex();
    if (i.isValid()) rows_->setText(i.row(), i.column(), value);
}

QString GoodsRowsView::selectedFieldName() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? rows_->columns().at(i.column()).field : QString();
}

// Keys are tried in a fixed order: Enter moves to the next editable cell, a pick key opens the
// column's picker, Down past the end appends a row, and the rest goes to QTableView.
void GoodsRowsView::keyPressEvent(QKeyEvent *e) {
    const QModelIndex i = currentIndex();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        core::GridGoToNextEditableCell(this);
        return;
    }
    const bool keypadPlus = e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
    // With keypadPlusOnly the plus of the main keyboard and the asterisk remain ordinary
    // characters that can start an edit in the cell. Otherwise both of them open the picker, as
    // the keypad plus does.
    const bool pickKey = keypadPlusOnly ? keypadPlus : e->key() == Qt::Key_Plus || e->key() == Qt::Key_Asterisk;
    if (pickKey && i.isValid() && state() != EditingState) {
        // A column without a picker is not an error: the key goes on to the ordinary handling
        // below.
        const auto it = pickers.find(i.column());
        if (it != pickers.end()) {
            it->second(this);
            return;
        }
    }
    // With three rows, Down on row 2 appends row 3. A missing current cell counts as the end too,
    // which covers an empty grid. During cell editing the key is left alone, so no row appears
    // under an open editor.
    if (e->key() == Qt::Key_Down && (!i.isValid() || i.row() == rows_->rowCount() - 1) && state() != EditingState) {
        // Past the last row a new one starts, as a data grid appends.
        const int row = rows_->appendBlankRow();
        setCurrentIndex(rows_->index(row, 0));
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------- card

GoodsCardWindow::GoodsCardWindow(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), model_(core::session().dataFolder) {
    using namespace ddf;
    setObjectName(QStringLiteral("TNprek"));
    auto *layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);

    // ---- "Kortelė"
    auto *card = new QWidget(pages_);
    auto *grid = new QGridLayout(card);
    int i = 0;
    for (const GwEdit &e : kGwEdits) {
        // The first 11 edits fill the left half and the rest the right half. Index 10 (Padalinys)
        // lands in row 10, column 0, and index 11 (Svoris netto) in row 0, column 3. Each edit
        // sits one column right of its label, and column 2 stays free for the names of the
        // supplier and the department. Adding an edit shifts this split, and the kit box is placed
        // in row 11 by hand.
        const int column = i < 11 ? 0 : 3;
        const int row = i < 11 ? i : i - 11;
        ++i;
        auto *label = new QLabel(QString::fromUtf8(e.label), card);
        auto *edit = new QLineEdit(card);
        edit->setObjectName(gcw(e.field));
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        edits_[gcw(e.field)] = edit;
        edit->installEventFilter(this);
        const QString field = gcw(e.field);
        if (field == gcw(prekes::Tiekejas)) {
            supplierName_ = new QLabel(card);
            grid->addWidget(supplierName_, row, column + 2);
        } else if (field == gcw(prekes::Pkodas)) {
            departmentName_ = new QLabel(card);
            grid->addWidget(departmentName_, row, column + 2);
        }
        // textEdited is raised by typing and not by setText. Code that fills an edit and wants
        // this handling, such as typeInto and the Insert key, therefore emits the signal itself.
        connect(edit, &QLineEdit::textEdited, this, [this, field, edit](const QString &t) {
            if (showing_) return;
            // Not null here: field comes from a row of the same table.
            const GwEdit *def = gwEdit(field);
            QString kept = t;
            // An edit with maxLength 50 and 53 typed characters ends up with 50. The left() call
            // guarantees the length whatever the warning does to the string, and setText raises no
            // second textEdited, so the handler does not call itself.
            if (def->maxLength > 0 && kept.size() > def->maxLength) {
                core::TruncateWithWarning(kept, def->maxLength);
                kept = kept.left(def->maxLength);
                edit->setText(kept);
            }
            model_.setValue(field, gwValue(*def, kept));
            // A change of either the price or the VAT code makes the gross price out of date.
            // recomputeGross does nothing until this flag is set.
            if (field == gcw(prekes::RKaina) || field == gcw(prekes::PVMKodas)) priceChanged_ = true;
            // The panel edits are created further down, which is fine because this handler first
            // runs on typing, after the constructor has filled panel_.
            if (field == gcw(prekes::RKaina)) panel_[QStringLiteral("Bazine")]->setText(kept);
            if (field == gcw(prekes::PlanSavik)) panel_[QStringLiteral("Planine")]->setText(kept);
            updateState();
        });
        // editingFinished also comes when the user merely passes through an edit. The isModified
        // test limits the check to edits that were really changed, and leaveEdit clears the mark
        // so that one change is checked once.
        connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] {
            if (!showing_ && edit->isModified() && core::leftWithinItsWindow(edit)) leaveEdit(field);
        });
    }
    kit_ = new QCheckBox(QStringLiteral("K&omplektavimo požymis"), card);
    kit_->setObjectName(gcw(prekes::KomplP));
    grid->addWidget(kit_, 11, 3, 1, 2);
    // Shown only (the kit's own window sets it): a click would do nothing.
    kit_->setEnabled(false);
    pages_->addTab(card, QStringLiteral("Kortelė"));

    // Each label made here joins heads_, so updateState can write the same item heading on both
    // detail pages.
    auto headLabel = [this](QWidget *page) {
        auto *l = new QLabel(page);
        heads_ << l;
        return l;
    };

    // ---- "Kainoraščiai"
    auto *prices = new QWidget(pages_);
    auto *pl = new QHBoxLayout(prices);
    auto *left = new QVBoxLayout;
    left->addWidget(headLabel(prices));
    priceRows_ = new GoodsCardRows(model_, GoodsCardRows::Detail::Prices, this);
    // The row model reports a cell edit here so that the other price of the row can be worked out;
    // the names grid needs no such step and just refreshes the state.
    priceRows_->edited = [this](int row, const QString &field) { priceEdited(row, field); };
    priceGrid_ = new GoodsRowsView(priceRows_, prices);
    priceGrid_->setObjectName(QStringLiteral("KainosGrid"));
    priceGrid_->pickers[0] = [](GoodsRowsView *v) { core::ShowPickList(21, v); };
    left->addWidget(priceGrid_);
    auto *priceButtons = new QHBoxLayout;
    core::addPlainButton(this, priceButtons, QStringLiteral("Rodyti visus"), [this] { showAllPrices(); });
    core::addPlainButton(this, priceButtons, QStringLiteral("Pašalinti"), [this] { removePrice(); });
    core::addPlainButton(this, priceButtons, QStringLiteral("Pašalinti visus"), [this] { removeAllPrices(); });
    left->addLayout(priceButtons);
    pl->addLayout(left, 3);
    auto *calc = new QGroupBox(QStringLiteral("Kainos skaičiavimas"), prices);
    auto *cl = new QVBoxLayout(calc);
    method_ = new QComboBox(calc);
    // calculateBaseValue receives the index of the chosen entry and not its text. The order of
    // these items is therefore part of the calculation and cannot be changed alone.
    method_->addItems({QStringLiteral("Maksimali pirkimo kaina"), QStringLiteral("Minimali pirkimo kaina"),
                       QStringLiteral("Vidutinė pirkimo kaina"), QStringLiteral("Bazinė kaina"),
                       QStringLiteral("Planinė savikaina")});
    method_->setCurrentIndex(0);
    cl->addWidget(method_);
    inStock_ = new QRadioButton(QStringLiteral("Likučiuose"), calc);
    auto *whole = new QRadioButton(QStringLiteral("Per visą laikotarpį"), calc);
    // Radio buttons with the same parent exclude each other, so reading inStock_ is enough:
    // unchecked means the whole period.
    inStock_->setChecked(true);
    cl->addWidget(inStock_);
    cl->addWidget(whole);
    auto *cf = new QFormLayout;
    // The first string of each pair is the key in panel_ and the object name, used throughout the
    // calculator code; the second is just the visible label.
    const std::pair<const char *, const char *> panelEdits[] = {
        {"Padalinys", "Padalinys:"}, {"Bazine", "Bazinė kaina:"}, {"Planine", "Planinė savikaina:"},
        {"Sena", "Sena kaina:"},     {"Antkainis", "Antkainis:"}, {"Nauja", "Nauja kaina:"}};
    for (const auto &[name, label] : panelEdits) {
        auto *e = new QLineEdit(calc);
        e->setObjectName(QString::fromLatin1(name));
        panel_[QString::fromLatin1(name)] = e;
        e->installEventFilter(this);
        cf->addRow(QString::fromUtf8(label), e);
    }
    // The panel's copies of the card's prices follow each other.
    connect(panel_[QStringLiteral("Bazine")], &QLineEdit::textEdited, this, [this](const QString &t) {
        // setFieldText writes the card's edit and the panel's copy with setText, which raises no
        // textEdited. The two handlers thus cannot set each other off in a loop.
        setFieldText(gcw(ddf::prekes::RKaina), t);
        model_.setValue(gcw(ddf::prekes::RKaina), gwValue(*gwEdit(gcw(ddf::prekes::RKaina)), t));
        priceChanged_ = true;
        updateState();
    });
    connect(panel_[QStringLiteral("Planine")], &QLineEdit::textEdited, this, [this](const QString &t) {
        setFieldText(gcw(ddf::prekes::PlanSavik), t);
        model_.setValue(gcw(ddf::prekes::PlanSavik), gwValue(*gwEdit(gcw(ddf::prekes::PlanSavik)), t));
        updateState();
    });
    cl->addLayout(cf);
    auto *calcButtons = new QGridLayout;
    auto *b1 = new QPushButton(QStringLiteral("Suskaičiuoti"), calc);
    auto *b2 = new QPushButton(QStringLiteral("="), calc);
    auto *b3 = new QPushButton(QStringLiteral("Perkelti"), calc);
    auto *b4 = new QPushButton(QStringLiteral("Paskaičiuoti visus"), calc);
    // autoDefault is off as well, so Enter in an edit does not press one of these buttons where
    // the card sits in a dialog.
    for (QPushButton *b : {b1, b2, b3, b4}) {
        // The buttons leave the focus where it is: "Perkelti" reads it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(b1, &QPushButton::clicked, this, [this] { calculate(); });
    connect(b2, &QPushButton::clicked, this, [this] { computeNewPrice(); });
    connect(b3, &QPushButton::clicked, this, [this] { transferPrice(QApplication::focusWidget()); });
    connect(b4, &QPushButton::clicked, this, [this] { calculateAll(); });
    calcButtons->addWidget(b1, 0, 0);
    calcButtons->addWidget(b2, 0, 1);
    calcButtons->addWidget(b3, 1, 0);
    calcButtons->addWidget(b4, 1, 1);
    cl->addLayout(calcButtons);
    cl->addStretch();
    pl->addWidget(calc, 2);
    pages_->addTab(prices, QStringLiteral("Kainoraščiai"));

    // ---- "Užsienio kalba"
    auto *names = new QWidget(pages_);
    auto *nl = new QVBoxLayout(names);
    nl->addWidget(headLabel(names));
    nameRows_ = new GoodsCardRows(model_, GoodsCardRows::Detail::Names, this);
    nameRows_->edited = [this](int, const QString &) { updateState(); };
    nameGrid_ = new GoodsRowsView(nameRows_, names);
    nameGrid_->setObjectName(QStringLiteral("PavadGrid"));
    nameGrid_->keypadPlusOnly = true;
    for (int c : {0, 2, 3})
        nameGrid_->pickers[c] = [](GoodsRowsView *v) { languageList().showForControl(v); };
    nl->addWidget(nameGrid_);
    auto *navigator = new QHBoxLayout;
    core::addPlainButton(this, navigator, QStringLiteral("Įterpti"), [this] {
        const int row = nameRows_->appendBlankRow();
        nameGrid_->setCurrentIndex(nameRows_->index(row, 0));
        nameGrid_->setFocus();
    });
    core::addPlainButton(this, navigator, QStringLiteral("Pašalinti"), [this] {
        const QModelIndex i = nameGrid_->currentIndex();
        if (!i.isValid()) return;
        nameRows_->removeRowAt(i.row());
        updateState();
    });
    navigator->addStretch();
    nl->addLayout(navigator);
    pages_->addTab(names, QStringLiteral("Užsienio kalba"));

    // ---- record buttons
    auto *buttons = new QHBoxLayout;
    core::addPlainButton(this, buttons, QStringLiteral("Pirmas įrašas"), [this] { moveTo(GoodsMove::First); });
    core::addPlainButton(this, buttons, QStringLiteral("Ankstesnis įrašas"), [this] { moveTo(GoodsMove::Prior); });
    core::addPlainButton(this, buttons, QStringLiteral("Kitas įrašas"), [this] { moveTo(GoodsMove::Next); });
    core::addPlainButton(this, buttons, QStringLiteral("Paskutinis įrašas"), [this] { moveTo(GoodsMove::Last); });
    saveButton_ = core::addPlainButton(this, buttons, QStringLiteral("Užrašyti"), [this] { saveCard(); });
    saveButton_->setObjectName(QStringLiteral("UzrasytiBtn"));
    layout->addLayout(buttons);

    // Without the right to change prices, the prices are shown only.
    if (!core::companySettings().KoreguotiKaina) {
        edits_[gcw(prekes::RKaina)]->setReadOnly(true);
        edits_[gcw(prekes::KainaSuPVM)]->setReadOnly(true);
        // Tab numbers follow the order of the addTab calls: 0 card, 1 prices, 2 names. focusField
        // relies on the same numbers.
        pages_->setTabEnabled(1, false);
    }
    // Has to stay last: it fills the edits, the panel copies, the grids and the headings, and most
    // of these are used without a null check.
    applyRequest(request);
}

GoodsCardWindow::~GoodsCardWindow() { ClosePurchasePriceTables(); }

QLineEdit *GoodsCardWindow::edit(const QString &field) const {
    const auto it = edits_.find(field);
    return it == edits_.end() ? nullptr : it->second;
}

QLineEdit *GoodsCardWindow::panelEdit(const QString &name) const {
    const auto it = panel_.find(name);
    return it == panel_.end() ? nullptr : it->second;
}

QString GoodsCardWindow::text(const QString &field) const {
    QLineEdit *e = edit(field);
    return e ? e->text() : QString();
}

// Changes what is shown and leaves the model alone. Callers that mean to change the value also
// call model_.setValue, otherwise the save would miss it.
void GoodsCardWindow::setFieldText(const QString &field, const QString &t) {
    if (QLineEdit *e = edit(field)) e->setText(t);
    if (field == gcw(ddf::prekes::RKaina)) panel_[QStringLiteral("Bazine")]->setText(t);
    if (field == gcw(ddf::prekes::PlanSavik)) panel_[QStringLiteral("Planine")]->setText(t);
}

// Brings the card to the state a request asks for; the constructor, reopen and startNewItem all
// end here. It first loads a stored record, falling back to the first item in the current order,
// and then, for a new record, starts a blank or a copy on top of it. It asks nothing about unsaved
// changes, so callers with an open record settle those first.
void GoodsCardWindow::applyRequest(const core::OpenRequest &request) {
    // Each request brings its own target (none from the goods list).
    pickTarget_ = request.PickTarget;
    const GoodsCardRequest values = request.payloadOr<GoodsCardRequest>();
    openedFromPicker_ = values.OpenedFromPicker != 0;
    // The picker's last code was handed over: the card clears it.
    if (openedFromPicker_) goodsPickerState().lastPickedCode.clear();
    // A request without order fields leaves the order used so far, which then also governs moving
    // between records.
    if (!request.ListIndexFields.isEmpty()) order_ = request.ListIndexFields;
    const bool isNew = request.NewRecordRequested != 0;
    if (request.RecordKey.isValid() && !request.RecordKey.isNull()) {
        // For a new record a failed load is accepted and no first item is fetched. Otherwise a
        // request for a missing code still shows something, as long as the goods list has an item.
        if (!model_.load(request.RecordKey.toLongLong()) && !isNew) {
            if (const std::optional<qint64> first = goodsItemAt(model_.folder(), order_, 0, GoodsMove::First))
                model_.load(*first);
        }
    } else if (!isNew) {
        if (const std::optional<qint64> first = goodsItemAt(model_.folder(), order_, 0, GoodsMove::First))
            model_.load(*first);
    }
    refreshGrids();
    showModel();
    if (isNew) {
        // The record loaded above serves as the source of the copy, so the load must come before
        // this line.
        if (request.CopyRequested) model_.startCopy(0); else model_.startNew(0);
        // Empties the code so that a copy does not start with its source's code. When the picker's
        // context is neither 11 nor 7, no proposal follows and the code stays empty for the user.
        model_.setProposed(gcw(ddf::prekes::PrKodas), QVariant());
        refreshGrids();
        showModel();
        if (openedFromPicker_) {
            if (values.PickContext == QLatin1String("11") || values.PickContext == QLatin1String("7"))
                proposeCode(values.NewGoodsGroup);
        } else {
            // Without a chosen group the proposal is the last code + 1; a
            // group chosen in the list proposes again inside that group.
            proposeCode(0);
            // Shown after the card is shown and brought to the front (the
            // list that opened it does that once its click ends): the pick
            // list, not the card, takes the keys.
            QPointer<GoodsCardWindow> self(this);
            // The call is queued twice: the inner one joins the queue behind events posted while
            // the outer one was waiting. The window may be closed in the meantime, which is why
            // the lambdas hold a QPointer and test it before use.
            QMetaObject::invokeMethod(this, [self] {
                QMetaObject::invokeMethod(self, [self] {
                    // The user may have saved or moved to another record before this runs, and
                    // then there is no code left to propose.
                    if (!self || !self->model_.isNew()) return;
                    core::ShowPickFormWithCallback(11, [self](const QString &group) {
                        // A group that is empty or not a number becomes 0, the same as no group
                        // chosen.
                        if (self) self->proposeCode(gwInteger(group).value_or(0));
                    });
                }, Qt::QueuedConnection);
            }, Qt::QueuedConnection);
        }
        focusField(gcw(ddf::prekes::PrKodas));
    }
}

void GoodsCardWindow::reopen(const core::OpenRequest &request) {
    // If the user stays with the unsaved changes, the new request is dropped and the card, with
    // its pick target and order, remains as it was.
    if (resolvePending() == Pending::Stay) return;
    applyRequest(request);
}

void GoodsCardWindow::refreshGrids() {
    priceRows_->refresh();
    nameRows_->refresh();
}

// Copies the model into the edits, the kit box, the panel and the name labels, and sets rate_
// anew. Text that was typed but not stored in the model is overwritten.
void GoodsCardWindow::showModel() {
    using namespace ddf;
    // While this is set the edit handlers return at once, so filling the edits is not mistaken for
    // typing and does not mark the model as changed.
    showing_ = true;
    for (const GwEdit &e : kGwEdits) {
        QLineEdit *edit = edits_[gcw(e.field)];
        edit->setText(gwShow(e, model_.value(gcw(e.field))));
        edit->setModified(false);
    }
    // The code identifies a stored item, so it can be typed just while the record is new.
    edits_[gcw(prekes::PrKodas)]->setReadOnly(!model_.isNew());
    kit_->setChecked(model_.value(gcw(prekes::KomplP)).toInt() == 1);
    panel_[QStringLiteral("Bazine")]->setText(text(gcw(prekes::RKaina)));
    panel_[QStringLiteral("Planine")]->setText(text(gcw(prekes::PlanSavik)));
    // The names of the supplier and the department, the card's VAT rate.
    supplierName_->clear();
    departmentName_->clear();
    if (const std::optional<qint64> s = gwInteger(text(gcw(prekes::Tiekejas))))
        if (const auto c = core::referenceLookups().findClient(int(*s))) supplierName_->setText(c->TPav);
    if (const std::optional<qint64> d = gwInteger(text(gcw(prekes::Pkodas))))
        if (const auto dep = core::referenceLookups().findDepartment(int(*d))) departmentName_->setText(dep->Pava);
    // Starts from 0 so that an item with a blank or unknown VAT code does not inherit the rate of
    // the item shown before it.
    rate_ = 0;
    if (const std::optional<qint64> v = gwInteger(text(gcw(prekes::PVMKodas))))
        if (const std::optional<VatRates> r = findVatRates(model_.folder(), *v)) rate_ = cardVatRate(r->pvmPr1, r->pvmPr2);
    // Freshly shown prices are not edits. Without this reset, leaving a price field later could
    // recompute a stored gross price that nobody touched.
    priceChanged_ = false;
    showing_ = false;
    updateState();
}

void GoodsCardWindow::updateState() {
    using namespace ddf;
    setWindowTitle(model_.isNew() ? QStringLiteral("Atsargos (paslaugos) - nauja")
                                  : QStringLiteral("Atsargos (paslaugos) peržiūra"));
    // Built from the edits and not from the model, so the heading on the other pages follows the
    // text exactly as it stands on the card.
    const QString head = QStringLiteral("Kodas: %1   %2   Grupė: %3")
                             .arg(text(gcw(prekes::PrKodas)), text(gcw(prekes::PrPav)), text(gcw(prekes::LNr)));
    for (QLabel *l : heads_) l->setText(head);
    saveButton_->setVisible(model_.isModified());
    core::showToolbarStateOf(this, *this);
}

// Takes either the name of an edit or the name of one of the two detail tables, since a refused
// save may point to a grid. The page is switched first because a widget on a hidden page does not
// receive the keyboard. An unknown name does nothing.
void GoodsCardWindow::focusField(const QString &field) {
    if (QLineEdit *e = edit(field)) {
        pages_->setCurrentIndex(0);
        e->setFocus();
        e->selectAll();
    } else if (field == gcw(ddf::kainos::table_)) {
        pages_->setCurrentIndex(1);
        priceGrid_->setFocus();
    } else if (field == gcw(ddf::PrekesPavad::table_)) {
        pages_->setCurrentIndex(2);
        nameGrid_->setFocus();
    }
}

// Derives the gross price from the net one with the current rate_. It needs priceChanged_ and a
// readable price; otherwise the gross price stays as it is.
void GoodsCardWindow::recomputeGross() {
    using namespace ddf;
    if (!priceChanged_ || text(gcw(prekes::RKaina)).trimmed().isEmpty()) return;
    const std::optional<double> p = parsePrice(text(gcw(prekes::RKaina)));
    if (!p) return;
    const QString gross = cardGrossPrice(*p, rate_, gwSaleDecimals());
    setFieldText(gcw(prekes::KainaSuPVM), gross);
    model_.setValue(gcw(prekes::KainaSuPVM), gwValue(*gwEdit(gcw(prekes::KainaSuPVM)), gross));
}

// Does in code what a user does by typing and leaving the edit. The order matters: the mark comes
// after setText, which clears it, and the signal stores the value before leaveEdit checks it.
// False means there is no such edit or the text was refused.
bool GoodsCardWindow::typeInto(const QString &field, const QString &t) {
    QLineEdit *e = edit(field);
    if (!e) return false;
    e->setText(t);
    e->setModified(true);
    emit e->textEdited(t);
    return leaveEdit(field);
}

// Checks one edit, tidies its text and updates what depends on it. True lets the focus go on;
// false means the text was refused and the focus is back in the edit, and saveCard stops on that.
// A field without an edit counts as accepted.
bool GoodsCardWindow::leaveEdit(const QString &field) {
    using namespace ddf;
    const GwEdit *def = gwEdit(field);
    QLineEdit *e = edit(field);
    if (!def || !e) return true;
    // Cleared before any message appears, because the message box takes the focus and may raise
    // editingFinished again. The handler then sees an unmodified edit and does not repeat the
    // check.
    e->setModified(false);
    const QString t = e->text().trimmed();
    auto keepFocus = [e] {
        core::takeFocusInOwnWindow(e);
        e->selectAll();
        return false;
    };
    auto store = [this, def, field](const QString &shown) {
        setFieldText(field, shown);
        model_.setValue(field, gwValue(*def, shown));
    };
    if (field == gcw(prekes::PrKodas)) {
        if (!t.isEmpty() && !gwInteger(t)) {
            core::ShowErrorByCode(3, t);
            showing_ = true;
            // Each keystroke has already gone into the model, so after "12a" the model itself
            // holds that text. A string there therefore means a bad entry and the edit is emptied;
            // the line after next then stores null in place of the text.
            e->setText(gwShow(*def, model_.value(field).typeId() == QMetaType::QString ? QVariant() : model_.value(field)));
            showing_ = false;
            model_.setValue(field, gwValue(*def, e->text()));
            return keepFocus();
        }
    } else if (field == gcw(prekes::LNr)) {
        // A blank group is allowed. The number test comes first, since the existence check
        // dereferences the parsed value.
        if (!t.isEmpty() && (!gwInteger(t) || !goodsGroupExists(model_.folder(), *gwInteger(t)))) {
            core::ShowErrorByCode(7, t);
            return keepFocus();
        }
    } else if (field == gcw(prekes::PVMKodas)) {
        if (!t.isEmpty()) {
            const std::optional<qint64> code = gwInteger(t);
            const std::optional<VatRates> r = code ? findVatRates(model_.folder(), *code) : std::nullopt;
            if (!r) {
                core::ShowErrorByCode(7, t);
                return keepFocus();
            }
            rate_ = cardVatRate(r->pvmPr1, r->pvmPr2);
        }
        // Comes after rate_ is set, so that the new rate is used. Typing the code has already set
        // priceChanged_, which lets the gross price follow.
        recomputeGross();
    } else if (field == gcw(prekes::Tiekejas) || field == gcw(prekes::Pkodas) || field == gcw(prekes::NuomosIslKodas)) {
        // The rental expense code has no name label, so the pointer is null for it and has to be
        // tested before use in the shared branches.
        QLabel *name = field == gcw(prekes::Tiekejas) ? supplierName_ : field == gcw(prekes::Pkodas) ? departmentName_ : nullptr;
        // These codes do not hold the focus, unlike the group and the VAT code. Text that is not a
        // number is reported and cleared from both the edit and the model; an unknown supplier or
        // department number is reported but kept, with an empty name beside it.
        if (!t.isEmpty() && !gwInteger(t)) {
            core::ShowErrorByCode(3, t);
            store(QString());
            if (name) name->clear();
        } else if (name && t.isEmpty()) {
            name->clear();
        } else if (field == gcw(prekes::Tiekejas)) {
            const auto c = core::referenceLookups().findClient(int(*gwInteger(t)));
            if (!c) core::ShowErrorByCode(7, t);
            name->setText(c ? c->TPav : QString());
        } else if (field == gcw(prekes::Pkodas)) {
            const auto d = core::referenceLookups().findDepartment(int(*gwInteger(t)));
            if (!d) core::ShowErrorByCode(7, t);
            name->setText(d ? d->Pava : QString());
        }
    } else if (def->format != GwFormat::None && !t.isEmpty()) {
        const std::optional<double> v = parsePrice(t);
        if (!v) {
            core::ShowErrorByCode(3, t);
            return keepFocus();
        }
        const int decimals = gwDecimals(def->format);
        // Writes the formatted text back to the edit and to the model, so the stored number is the
        // one shown and not a longer one that was typed.
        store(formatSalePrice(*v, decimals));
        if (field == gcw(prekes::AntNuol)) {
            const std::optional<double> cost = parsePrice(text(gcw(prekes::Kaina)));
            if (cost) {
                store(formatSalePrice(*v, decimals));
                // The percentage is applied to the cost: with a cost of 10, an entry of 20 gives
                // 10 * 1.2 = 12, and -10 gives 9, a discount.
                const QString sale = formatSalePrice(*cost * (1 + *v / 100), gwSaleDecimals());
                setFieldText(gcw(prekes::RKaina), sale);
                model_.setValue(gcw(prekes::RKaina), gwValue(*gwEdit(gcw(prekes::RKaina)), sale));
                // The sale price was set by code, so the typing handler did not set the flag.
                // Without this line recomputeGross would return early and leave the old gross
                // price.
                priceChanged_ = true;
            }
            recomputeGross();
        } else if (field == gcw(prekes::RKaina)) {
            recomputeGross();
        } else if (field == gcw(prekes::KainaSuPVM)) {
            // The opposite direction: the net price is derived from the typed gross one.
            // recomputeGross is not called here, as it would replace the gross price the user has
            // just entered.
            const QString sale = cardSalePriceFromGross(text(gcw(prekes::RKaina)), text(field), rate_, gwSaleDecimals());
            setFieldText(gcw(prekes::RKaina), sale);
            model_.setValue(gcw(prekes::RKaina), gwValue(*gwEdit(gcw(prekes::RKaina)), sale));
        }
    }
    updateState();
    return true;
}

// Keeps the net and gross price of one price list row in step: editing either one recalculates the
// other with the VAT code shown on the card. An empty price, or a code that is blank or unknown,
// leaves the other price alone.
void GoodsCardWindow::priceEdited(int row, const QString &field) {
    using namespace ddf;
    const bool net = field.compare(gcw(kainos::Kaina), Qt::CaseInsensitive) == 0;
    const bool gross = field.compare(gcw(kainos::KainaSuPVM), Qt::CaseInsensitive) == 0;
    if (net || gross) {
        const QVariant typed = priceRows_->value(row, field);
        std::optional<VatRates> r;
        if (const std::optional<qint64> v = gwInteger(text(gcw(prekes::PVMKodas)))) r = findVatRates(model_.folder(), *v);
        if (!typed.isNull() && r) {
            const std::optional<double> other =
                net ? CalcGrossPriceField(typed.toDouble(), r->pvmPr1, r->pvmPr2, gwSaleDecimals())
                    : CalcNetPriceField(typed.toDouble(), r->pvmPr1, r->pvmPr2, gwSaleDecimals());
            if (other) priceRows_->setValue(row, gcw(net ? kainos::KainaSuPVM : kainos::Kaina), *other);
        }
    }
    updateState();
}

// The gate before the record is replaced or the window closed. An unchanged model passes without a
// question; otherwise the user's choice is carried out through saveCard or discard. Stay obliges
// the caller to stop.
GoodsCardWindow::Pending GoodsCardWindow::resolvePending() {
    if (!model_.isModified()) return Pending::Go;
    return ResolveCardEdits([this] { return saveCard(); }, [this] { model_.discard(); }) ? Pending::Go : Pending::Stay;
}

void GoodsCardWindow::putPick() {
    // Without a target, or if it is not a widget, the cast gives null and nothing is handed over.
    if (auto *w = qobject_cast<QWidget *>(pickTarget_.data()))
        core::PutPickedValue(w, QString::number(model_.loadedCode()));
}

bool GoodsCardWindow::saveCard() {
    // The edit being typed in is left first, as the focus moving away does.
    if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        for (const auto &[field, edit] : edits_)
            if (edit == e && e->isModified() && !leaveEdit(field)) return false;
    if (model_.save() == GoodsCardModel::SaveResult::Refused) {
        // The model tells which field or table stopped the save. The edits are not reloaded here,
        // so the user can correct what was typed.
        focusField(model_.focusField());
        updateState();
        return false;
    }
    refreshGrids();
    showModel();
    // Follows a successful save, since the code handed over is that of the loaded record, and
    // precedes the closing of the window below.
    putPick();
    // A card opened from the picker has done its work once the item is stored. Closing with
    // discard avoids a further question, as nothing is left unsaved.
    if (openedFromPicker_) closeWindow(true);
    return true;
}

void GoodsCardWindow::showItem(qint64 code) {
    // When the load fails the grids and edits are not refreshed, so the screen keeps its contents.
    if (!model_.load(code)) return;
    refreshGrids();
    showModel();
}

// Builds a request as if it came from outside, so new records start along one path. The picker
// flag, pick target and order are passed on explicitly because applyRequest overwrites the first
// two from whatever request it gets.
void GoodsCardWindow::startNewItem(bool copy) {
    if (resolvePending() == Pending::Stay) return;
    core::OpenRequest r(QStringLiteral("TNprek"));
    r.NewRecordRequested = 1;
    r.CopyRequested = copy ? 1 : 0;
    GoodsCardRequest values;
    values.OpenedFromPicker = openedFromPicker_ ? 1 : 0;
    r.carry(values);
    r.PickTarget = pickTarget_;
    r.ListIndexFields = order_;
    // The current record goes along as the source for a copy. Code 0 means there is none, and the
    // key stays unset.
    if (model_.loadedCode() != 0) r.RecordKey = model_.loadedCode();
    applyRequest(r);
}

void GoodsCardWindow::proposeCode(int group) {
    // The group list answers later, through a callback, so the record may no longer be new by
    // then; a stored item must not get another code.
    if (!model_.isNew()) return;
    const core::CompanySettings &s = core::companySettings();
    const qint64 code = ProposeGoodsCode(model_.folder(), group, s.Nuo, s.Iki);
    model_.setProposed(gcw(ddf::prekes::PrKodas), code);
    // Group 0 stands for no group and leaves the group edit and its value untouched.
    if (group != 0) model_.setProposed(gcw(ddf::prekes::LNr), group);
    showing_ = true;
    edits_[gcw(ddf::prekes::PrKodas)]->setText(QString::number(code));
    if (group != 0) edits_[gcw(ddf::prekes::LNr)]->setText(QString::number(group));
    showing_ = false;
    updateState();
}

void GoodsCardWindow::moveTo(GoodsMove move) {
    if (resolvePending() == Pending::Stay) return;
    // Read after resolvePending, because a save there can turn the new record into a stored one
    // with its own code.
    const qint64 from = model_.isNew() ? 0 : model_.loadedCode();
    // From a new record there is no position to step from: Next goes to the first item and Prior
    // to the last. First and Last pass through unchanged.
    const GoodsMove m = from == 0 && move == GoodsMove::Next ? GoodsMove::First
                        : from == 0 && move == GoodsMove::Prior ? GoodsMove::Last
                                                                : move;
    if (const std::optional<qint64> code = goodsItemAt(model_.folder(), order_, from, m)) showItem(*code);
    else if (model_.isNew() || !model_.isModified()) showModel();
}

void GoodsCardWindow::recordDelete() {
    if (model_.isNew()) return;
    const qint64 code = model_.loadedCode();
    // The neighbour is looked up before the deletion, while the current code still marks the
    // position. The next item is preferred, then the previous one; if there is neither, the card
    // shows what the model holds after the removal.
    std::optional<qint64> after = goodsItemAt(model_.folder(), order_, code, GoodsMove::Next);
    if (!after) after = goodsItemAt(model_.folder(), order_, code, GoodsMove::Prior);
    if (!model_.remove()) return;
    if (after) model_.load(*after);
    refreshGrids();
    showModel();
}

void GoodsCardWindow::recordCancel() { closeWindow(true); }

void GoodsCardWindow::closeWindow(bool discard) {
    // Set before closing starts, since closeEvent reads it to decide whether to ask about unsaved
    // changes.
    discardOnClose_ = discard;
    core::closeInFrame(this);
}

std::array<bool, core::RecordActionCount> GoodsCardWindow::offeredActions() const {
    // The same seven actions stand in toolbarState, whatever the state of the record, so both
    // lists have to be changed together.
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                              core::ActionAnkstesnis, core::ActionKitas, core::ActionNutraukti});
}

core::ToolbarState GoodsCardWindow::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionKopija, core::ActionPasalinti,
                                core::ActionAnkstesnis, core::ActionKitas, core::ActionNutraukti});
}

void GoodsCardWindow::closeEvent(QCloseEvent *e) {
    if (!discardOnClose_ && resolvePending() == Pending::Stay) {
        e->ignore();
        return;
    }
    // Reset so that a window that is kept and shown again asks about changes at its next close.
    discardOnClose_ = false;
    e->accept();
}

// ---- page "Kainoraščiai"

void GoodsCardWindow::showAllPrices() {
    // The rows are added straight to the model, past the grid's row object, so the grid has to be
    // brought into line; with nothing added this is skipped.
    if (showAllPriceLists(model_) > 0) priceRows_->resync();
    updateState();
}

void GoodsCardWindow::removePrice() {
    const QModelIndex i = priceGrid_->currentIndex();
    // The row is tested first, so no question appears when there is nothing to remove.
    if (!i.isValid() || !gwAsk(QStringLiteral("Ar tikrai norite išmesti prekę iš šio kainoraščio?"))) return;
    priceRows_->removeRowAt(i.row());
    updateState();
}

void GoodsCardWindow::removeAllPrices() {
    if (priceRows_->rowCount() == 0 || !gwAsk(QStringLiteral("Ar tikrai norite išmesti prekę iš visų kainoraščių?")))
        return;
    priceRows_->removeAllRows();
    updateState();
}

// Fills the "old price" of the panel with the base price by the chosen method. The markup comes
// along from the current price row, or from the first row when none is current, and replaces a
// markup typed in the panel. Nothing is written to the price list yet; that takes computeNewPrice
// and then transferPrice.
void GoodsCardWindow::calculate() {
    using namespace ddf;
    const int dec = gwSaleDecimals();
    const QModelIndex i = priceGrid_->currentIndex();
    if (priceRows_->rowCount() > 0) {
        const QVariant s = priceRows_->value(i.isValid() ? i.row() : 0, gcw(kainos::Antkainis));
        panel_[QStringLiteral("Antkainis")]->setText(formatSalePrice(s.toDouble(), 2));
    }
    const double base = calculateBaseValue(model_.folder(), model_.isNew() ? 0 : model_.loadedCode(),
                                           method_->currentIndex(), inStock_->isChecked(),
                                           panel_[QStringLiteral("Padalinys")]->text(),
                                           panel_[QStringLiteral("Bazine")]->text(),
                                           panel_[QStringLiteral("Planine")]->text());
    panel_[QStringLiteral("Sena")]->setText(oldPriceText(base, dec));
}

void GoodsCardWindow::computeNewPrice() {
    const int dec = gwSaleDecimals();
    QLineEdit *old = panel_[QStringLiteral("Sena")];
    const std::optional<QString> n = newPriceText(old->text(), panel_[QStringLiteral("Antkainis")]->text(), dec);
    // If no new price can be worked out, both price boxes keep their text.
    if (!n) return;
    panel_[QStringLiteral("Nauja")]->setText(*n);
    old->setText(formatSalePrice(*parsePrice(old->text()), dec));
}

// Puts the calculated price where the focus is. The button that calls this takes no focus, so the
// focused widget is still the place the user chose.
void GoodsCardWindow::transferPrice(QWidget *focused) {
    using namespace ddf;
    const QString price = panel_[QStringLiteral("Nauja")]->text();
    if (focused == panel_[QStringLiteral("Bazine")] || focused == panel_[QStringLiteral("Planine")]) {
        auto *e = static_cast<QLineEdit *>(focused);
        e->setText(price);
        // setText alone raises no textEdited; emitting it runs the panel's handler, which carries
        // the price to the card's edit and the model.
        emit e->textEdited(price);
        return;
    }
    // While a cell is being edited the focus is in the editor inside the grid and not in the grid
    // itself, hence the ancestor test. With no focused widget at all, the user is asked to mark a
    // place.
    if (focused != priceGrid_ && focused != nameGrid_ && (!focused || !priceGrid_->isAncestorOf(focused))) {
        gwMessage(QStringLiteral("Kursoriumi pažymėkite vietą, kur norite perkelti paskaičiuotą kainą."));
        return;
    }
    if (priceRows_->rowCount() == 0) return;
    const QModelIndex i = priceGrid_->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    priceRows_->setText(row, priceRows_->columnOf(gcw(kainos::Kaina)), price);
    // The markup goes into the row together with the price, so the row shows what its price was
    // calculated with.
    priceRows_->setText(row, priceRows_->columnOf(gcw(kainos::Antkainis)), panel_[QStringLiteral("Antkainis")]->text());
    updateState();
}

void GoodsCardWindow::calculateAll() {
    using namespace ddf;
    if (priceRows_->rowCount() == 0) return;
    const double base = calculateBaseValue(model_.folder(), model_.isNew() ? 0 : model_.loadedCode(),
                                           method_->currentIndex(), inStock_->isChecked(),
                                           panel_[QStringLiteral("Padalinys")]->text(),
                                           panel_[QStringLiteral("Bazine")]->text(),
                                           panel_[QStringLiteral("Planine")]->text());
    // Stays as constructed if the VAT code is blank or unknown, so the calculation still runs for
    // all rows.
    VatRates r;
    if (const std::optional<qint64> v = gwInteger(text(gcw(prekes::PVMKodas))))
        if (const std::optional<VatRates> found = findVatRates(model_.folder(), *v)) r = *found;
    applyBaseToAllPrices(model_, base, r.pvmPr1, r.pvmPr2, gwSaleDecimals());
    // The prices were changed in the model directly, so the grid has to read them again.
    priceRows_->resync();
    updateState();
}

bool GoodsCardWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        for (const GwEdit &def : kGwEdits) {
            if (edit(gcw(def.field)) != o) continue;
            // Pick keys are tried before the movement keys below, so a key that opens a list does
            // not also move the focus.
            if (def.pickKind && core::PickOnKey(def.pickKind, w, k)) return true;
            // Insert copies the name's first 30 characters into the search name.
            if (k->key() == Qt::Key_Insert && gcw(def.field) == gcw(ddf::prekes::Paieska)) {
                // The 30 characters equal the maxLength of this edit, so the typing handler does
                // not cut or warn. setText clears the modified mark, therefore it is set again
                // before the signal passes the text to the model.
                const QString name = text(gcw(ddf::prekes::PrPav)).left(30);
                edit(gcw(def.field))->setText(name);
                edit(gcw(def.field))->setModified(true);
                emit edit(gcw(def.field))->textEdited(name);
                return true;
            }
        }
        if (o == panel_[QStringLiteral("Padalinys")] && core::PickOnKey(16, w, k)) return true;
        // The edit never receives Enter, since the event ends here. Its check runs through
        // editingFinished when the focus moves on.
        if (w && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        // Escape steps back to the previous field, as Up does, and does not close the card.
        if (w && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Ties the class name to a factory. startNewItem uses the same name in its request, so the two
// must agree.
void registerGoodsCardWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TNprek"), core::FormKind::F,
                            [](const core::OpenRequest &r) { return new GoodsCardWindow(r); });
}

}  // namespace refdata
