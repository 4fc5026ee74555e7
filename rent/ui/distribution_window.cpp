/*
 * Edits one rent distribution document: a header with month, department, expense item and sum, and
 * the tenants' lines among which the sum is divided. The RentDistribution held in model_ owns the
 * data and the calculations, while the window passes typed values to it and then redraws from it
 * through showModel. Entering the grid makes the model distribute, and edits in the grid go
 * through DistributionLinesModel back to the same object. The showing_ flag keeps a redraw from
 * being taken for user input, and closing_ lets the window close without the question about
 * saving. The printout and the workbook read the model directly, so they include edits not yet
 * saved. The register function at the end adds the list of documents and this window as its card.
 */
#include "rent/ui/distribution_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "rent/distribution_output.h"
#include "rent/rent_distribution.h"
#include "rent/rent_tariffs.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rent {

namespace {

QString money(double v) { return QString::number(v, 'f', 2); }
// "0.00" padded on the left to 12 characters.
QString paddedTotal(double v) { return money(v).rightJustified(12, u' '); }

// Accepts a comma or a point as the decimal sign, and takes empty text as 0. "12,5" gives 12.5,
// while "1,234.5" becomes "1.234.5", which is no number, so the result is false and *out is 0.
// Callers must check the result before using the value.
bool typedNumber(const QString &text, double *out) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    *out = t.isEmpty() ? 0 : t.toDouble(&ok);
    return ok || t.isEmpty();
}

}  // namespace

// The lines as the grid shows them: Klientas, Pavadinimas, NuomPlotas,
// Prkodas, Kiekis, Tarifas, Suma.
class DistributionLinesModel : public QAbstractTableModel {
public:
    // Holds a reference to the window's RentDistribution and no copy of the lines. When the lines
    // change by another way than setData, the grid learns of it only through reset().
    explicit DistributionLinesModel(RentDistribution &m, QObject *parent) : QAbstractTableModel(parent), m_(m) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_.lines().size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Klientas", "Pavadinimas", "NuomPlotas", "Prkodas", "Kiekis", "Tarifas", "Suma"};
        // "Prkodas" is the window's own title; the other field names get words.
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return s == 3 ? QString::fromLatin1(titles[s])
                          : core::FieldCaption(QString::fromLatin1(titles[s]));
        return {};
    }
    // A locked document has no editable cell. Otherwise quantity, tariff and sum can be edited,
    // and the area in column 2 only when kind() is 2. setData does not check the lock itself, so
    // this is what keeps the grid from editing a locked document.
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_.isLocked()) return f;
        if (i.column() >= 4 || (i.column() == 2 && m_.kind() == 2)) f |= Qt::ItemIsEditable;
        return f;
    }
    // Display and edit roles give the same text, so a cell editor opens with the rounded value.
    // The decimals of quantity and tariff come from the company settings: with Pr_Kiek at 3, a
    // quantity of 2.5 shows as "2.500".
    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::TextAlignmentRole && i.column() != 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const DistributionLine &l = m_.lines().at(i.row());
        const auto &c = core::companySettings().company;
        switch (i.column()) {
        case 0: return l.Tpkodas;
        case 1: return l.KlientPava;
        case 2: return money(l.NuomPlotas);
        case 3: return l.Prkodas;
        case 4: return QString::number(l.Kiekis, 'f', c.Pr_Kiek);
        case 5: return QString::number(l.Tarifas, 'f', c.Pard_Kain);
        default: return money(l.Suma);
        }
    }
    // Text that is not a number brings a message and leaves the line as it was. A good value goes
    // to the model's setter for that column; other columns are refused.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (role != Qt::EditRole) return false;
        double v = 0;
        if (!typedNumber(value.toString(), &v)) {
            core::ShowErrorByCode(0, QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! "));
            return false;
        }
        switch (i.column()) {
        case 2: m_.setLineArea(i.row(), v); break;
        case 4: m_.setLineKiekis(i.row(), v); break;
        case 5: m_.setLineTarifas(i.row(), v); break;
        case 6: m_.setLineSuma(i.row(), v); break;
        default: return false;
        }
        // The whole row is announced, not just the edited cell, so other values of the line that
        // the setter changed are redrawn too.
        emit dataChanged(index(i.row(), 0), index(i.row(), 6));
        if (changed) changed();
        return true;
    }
    // Nothing changes between the two calls, because the lines live in RentDistribution and have
    // changed already; the pair makes the view read row count and cells again. It also clears the
    // grid's current cell, which the focus handling in eventFilter then sets anew.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Called after each accepted edit; the window sets it to refresh its totals and the save
    // controls.
    std::function<void()> changed;

private:
    RentDistribution &m_;
};

// Builds the widgets without parents and lets the outer layout adopt them, then wires the signals,
// and loads or starts a document last, when showModel can reach every widget.
TfNuomIslPaskirstymas::TfNuomIslPaskirstymas(const QString &dataFolder, int documentNr, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<RentDistribution>(dataFolder)) {
    setObjectName(QStringLiteral("TfNuomIslPaskirstymas"));
    caption_ = QStringLiteral("Nuomos paslaugų išlaidų paskirstymas");
    setWindowTitle(caption_);
    // Edits made here have their events pass through eventFilter, which gives them Enter and Down
    // as "next field" and the pick lists for two of them.
    auto lineEdit = [this](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    nr_ = lineEdit("DBEdit1");
    nr_->setEnabled(false);
    data_ = lineEdit("DBEditData");
    padalinys_ = lineEdit("DBEditPadalinys");
    islKodas_ = lineEdit("DBEditIslKodas");
    suma_ = lineEdit("DBEditSuma");
    padalPavad_ = new QLabel;
    islPavad_ = new QLabel;
    plotas_ = new QLabel;
    checkBox1_ = new QCheckBox(QStringLiteral("  Pa&tvirtinti"));
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Nr.")), 0, 0);
    top->addWidget(nr_, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Data (metai,mėnuo)")), 0, 2);
    top->addWidget(data_, 0, 3);
    top->addWidget(checkBox1_, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("Padalinys")), 1, 0);
    top->addWidget(padalinys_, 1, 1);
    top->addWidget(padalPavad_, 1, 2, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Išlaidos kodas")), 2, 0);
    top->addWidget(islKodas_, 2, 1);
    top->addWidget(islPavad_, 2, 2, 1, 2);
    auto *sumaLabel = new QLabel(QStringLiteral("&Bendra suma"));
    sumaLabel->setBuddy(suma_);
    top->addWidget(sumaLabel, 3, 0);
    top->addWidget(suma_, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Nuom.plotas")), 3, 2);
    top->addWidget(plotas_, 3, 3);

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid"));
    lines_ = new DistributionLinesModel(*model_, this);
    // Refreshes only what depends on the lines. A full showModel would reset the grid and lose the
    // current cell after each edited value. The lock needs no check here, since a locked document
    // has no editable cells.
    lines_->changed = [this] {
        showTotals();
        sbtn5_->setVisible(model_->isModified());
        core::EnableOkAction(model_->isModified());
    };
    grid_->setModel(lines_);
    grid_->verticalHeader()->hide();
    for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, c == 1 ? 170 : 72);
    grid_->installEventFilter(this);

    auto readOnly = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    viso_ = readOnly("EditViso");
    skirtumas_ = readOnly("EditSkirtumas");
    bkiekis_ = readOnly("EditBkiekis");
    visoPlotas_ = readOnly("EditVisoPlotas");
    tarifas_ = lineEdit("EditTarifas");
    auto button = [](const char *name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Without focus of its own, a clicked button leaves the keyboard in the edit or grid where
        // it was.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    sbXLS_ = button("sbXLS", QStringLiteral("Excel"), QStringLiteral("Ataskaitą į EXCEL"));
    sbtn5_ = button("SBtn5", QStringLiteral("Išsaugoti"), QStringLiteral("Išsaugoti"));
    sbtn6_ = button("SBtn6", QStringLiteral("Išskirstyti"), QStringLiteral("Išskirstyti skirtumą proporcingai pagal klientus"));
    btnPerskTarifa_ = button("btnPerskTarifa", QStringLiteral("Perskaičiuoti tarifą"),
                             QStringLiteral("Perskaičiuoti tarifą : bendrasuma/bendraskiekis"));
    btnKeistTarifa_ = button("btnKeistTarifa", QStringLiteral("Pakeisti tarifą"), QStringLiteral("Pakeisti tarifą"));
    const char *navNames[] = {"SBtn1", "SBtn2", "SBtn3", "SBtn4"};
    const QString navTexts[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString navHints[] = {QStringLiteral("Pirmas įrašas"), QStringLiteral("Ankstesnis įrašas"),
                                QStringLiteral("Kitas įrašas"), QStringLiteral("Paskutinis įrašas")};
    auto *navRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        nav_[i] = button(navNames[i], navTexts[i], navHints[i]);
        navRow->addWidget(nav_[i]);
        // The index i is cast to RentDistribution::Move in navigate, so the order of the buttons
        // (first, previous, next, last) has to follow the order of that enumeration.
        connect(nav_[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    }
    navRow->addStretch();
    auto *bottom = new QGridLayout;
    bottom->addLayout(navRow, 3, 0, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso")), 0, 0);
    bottom->addWidget(viso_, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Skirtumas")), 0, 2);
    bottom->addWidget(skirtumas_, 0, 3);
    bottom->addWidget(sbtn6_, 0, 4);
    bottom->addWidget(new QLabel(QStringLiteral("Bendras kiekis")), 1, 0);
    bottom->addWidget(bkiekis_, 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Bendras klientų nuomojamas plotas")), 1, 2);
    bottom->addWidget(visoPlotas_, 1, 3);
    bottom->addWidget(btnPerskTarifa_, 2, 0);
    bottom->addWidget(btnKeistTarifa_, 2, 1);
    bottom->addWidget(tarifas_, 2, 2);
    bottom->addWidget(sbtn5_, 2, 4);
    bottom->addWidget(sbXLS_, 1, 4);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    auto *source = new QLabel(TenantsSourceText(), this);
    source->setObjectName(QStringLiteral("LabelNuomininkai"));
    source->setWordWrap(true);
    lay->addWidget(source);
    lay->addWidget(grid_, 1);
    lay->addLayout(bottom);
    resize(860, 560);

    connect(sbtn5_, &QPushButton::clicked, this, [this] { recordOk(); });
    connect(sbXLS_, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(sbtn6_, &QPushButton::clicked, this, [this] {
        model_->Isskirstyti();
        showModel();
    });
    connect(btnPerskTarifa_, &QPushButton::clicked, this, [this] {
        model_->PerskaiciuotiTarifa();
        showModel();
    });
    connect(btnKeistTarifa_, &QPushButton::clicked, this, [this] {
        model_->PakeistiTarifa(tarifas_->text());
        showModel();
    });
    // Uses clicked, which setChecked does not emit, so showModel can set the box without calling
    // back here. The redraw afterwards takes the state from the header, so the box shows what the
    // model holds after the call.
    connect(checkBox1_, &QCheckBox::clicked, this, [this](bool on) {
        model_->setConfirmed(on);
        showModel();
    });
    for (QLineEdit *e : {data_, padalinys_, islKodas_, suma_})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { headerExit(e); });

    // A number of 0 or less, or a document that ShowDocument cannot load, ends in a new document.
    if (documentNr > 0 && model_->ShowDocument(documentNr)) {
        showModel();
    } else {
        model_->NewDocument();
        setWindowTitle(caption_ + QStringLiteral(" - naujas"));
        showModel();
    }
}

TfNuomIslPaskirstymas::~TfNuomIslPaskirstymas() = default;

// Finds an edit by its object name, such as "DBEditSuma"; the result is null when no edit has that
// name.
QLineEdit *TfNuomIslPaskirstymas::edit(const QString &name) const { return findChild<QLineEdit *>(name); }

// Runs when an edit is finished and passes its text to the model only if it changed: the month is
// compared with the stored text, the others go by the edit's modified flag, which typing sets and
// setText clears. A sum that is not a number is not passed on, and the redraw puts the stored sum
// back.
void TfNuomIslPaskirstymas::headerExit(QLineEdit *e) {
    if (showing_) return;
    if (e == data_ && data_->text() != model_->header().Data) model_->setMonthText(data_->text());
    if (e == padalinys_ && padalinys_->isModified()) model_->setDepartmentText(padalinys_->text());
    if (e == islKodas_ && islKodas_->isModified()) model_->setItemText(islKodas_->text());
    if (e == suma_ && suma_->isModified()) {
        double v = 0;
        if (typedNumber(suma_->text(), &v)) model_->setSuma(v);
    }
    e->setModified(false);
    showModel();
}

// The single place where the whole window is redrawn from the model; call it after any change to
// the model that is not a grid edit. While it runs, showing_ makes headerExit and the grid's focus
// handling do nothing, so the redraw cannot feed values back.
void TfNuomIslPaskirstymas::showModel() {
    showing_ = true;
    const DistributionHeader &h = model_->header();
    nr_->setText(QString::number(h.Nr));
    data_->setText(h.Data);
    // A negative code means that the header has no department, and then the typed text stays for
    // the user to correct. Code 12 shows as "12", while with -1 the edit keeps what it had. The
    // item below works alike.
    padalinys_->setText(h.Padalinys >= 0 ? QString::number(h.Padalinys) : padalinys_->text());
    islKodas_->setText(h.IslKodas >= 0 ? QString::number(h.IslKodas) : islKodas_->text());
    suma_->setText(money(h.Suma));
    padalPavad_->setText(model_->departmentName());
    islPavad_->setText(model_->itemName());
    plotas_->setText(money(model_->departmentArea()));
    const bool locked = model_->isLocked();
    // The month, department and item need both an editable header and an unlocked document. The
    // sum needs only the latter, so it can still be changed when the other three are fixed.
    const bool headerOpen = model_->headerEditable() && !locked;
    for (QLineEdit *e : {data_, padalinys_, islKodas_}) e->setReadOnly(!headerOpen);
    suma_->setReadOnly(locked);
    checkBox1_->setChecked(h.Paskirstyta);
    checkBox1_->setEnabled(!locked);
    for (QWidget *w : {static_cast<QWidget *>(btnPerskTarifa_), static_cast<QWidget *>(sbtn6_),
                       static_cast<QWidget *>(btnKeistTarifa_), static_cast<QWidget *>(tarifas_)})
        w->setVisible(!locked);
    lines_->reset();
    showTotals();
    // Saving is offered only for a modified, unlocked document. The button, the OK action and
    // toolbarState use the same condition and should be changed together.
    sbtn5_->setVisible(model_->isModified() && !locked);
    core::EnableOkAction(model_->isModified() && !locked);
    showing_ = false;
}

void TfNuomIslPaskirstymas::showTotals() {
    viso_->setText(paddedTotal(model_->amountTotal()));
    skirtumas_->setText(paddedTotal(model_->difference()));
    bkiekis_->setText(paddedTotal(model_->quantityTotal()));
    visoPlotas_->setText(paddedTotal(model_->areaTotal()));
}

// The " - naujas" mark leaves the title only after a successful save. The redraw follows in both
// cases, so the window shows the state in which the model was left.
void TfNuomIslPaskirstymas::recordOk() {
    if (model_->isLocked()) return;
    if (model_->SaveDocument()) setWindowTitle(caption_);
    showModel();
}

void TfNuomIslPaskirstymas::recordNew() {
    model_->NewDocument();
    setWindowTitle(caption_ + QStringLiteral(" - naujas"));
    // The edits are emptied before showModel, because that keeps their old text when the new
    // header's codes are negative.
    padalinys_->clear();
    islKodas_->clear();
    showModel();
    data_->setFocus();
}

void TfNuomIslPaskirstymas::recordDelete() {
    if (model_->isLocked()) return;
    // The window closes only when the model reports the deletion done. closing_ is set first, so
    // that closeEvent does not offer to save a document that is gone.
    if (model_->Pasalinti()) {
        closing_ = true;
        core::closeWithFrame(this);
    }
}

// Cancelling closes without the question about unsaved changes; closing the window in another way
// goes through askSaveChanges.
void TfNuomIslPaskirstymas::recordCancel() {
    closing_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfNuomIslPaskirstymas::offeredActions() const {
    return core::offeredOnly(
        {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti, core::ActionNutraukti});
}

// The actions that can be used at the moment, out of those in offeredActions. OK is worked out
// apart, since it depends on the document's state.
core::ToolbarState TfNuomIslPaskirstymas::toolbarState() const {
    core::ToolbarState s =
        core::availableOnly({core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti, core::ActionNutraukti});
    s[core::ActionGerai] = model_->isModified() && !model_->isLocked() ? 1 : 0;
    return s;
}

// Handles two things for the watched widgets: the grid gaining focus, and key presses in the edits
// and the grid. Returning true consumes the key; what is not handled goes on to QWidget.
bool TfNuomIslPaskirstymas::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::FocusIn && !showing_) {
        // Entering the lines distributes when the header changed.
        const int before = int(model_->lines().size());
        // The edit being left gets its focus-out before the grid gets its focus-in, so headerExit
        // has already passed the new header value to the model when it distributes.
        model_->Distribute();
        // The redraw is skipped only when there were no lines before and there are none now. With
        // 5 lines before and 5 after it still runs, as their amounts may differ though the count
        // does not.
        if (int(model_->lines().size()) != before || !model_->lines().isEmpty()) showModel();
        // The redraw has cleared the current cell, so the cursor is put on the quantity of the
        // first line, ready for typing.
        if (lines_->rowCount() > 0 && !grid_->currentIndex().isValid()) grid_->setCurrentIndex(lines_->index(0, 4));
        return QWidget::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // The pick lists see the key before the Enter and Down handling below, so a key they use does
    // not also move the focus. Read-only edits skip them, which keeps a fixed header from being
    // changed by a pick.
    if (o == padalinys_ && !padalinys_->isReadOnly() && core::PickOnKey(16, padalinys_, k)) return true;
    if (o == islKodas_ && !islKodas_->isReadOnly() && core::PickOnKey(32, islKodas_, k)) return true;
    auto *line = qobject_cast<QLineEdit *>(o);
    // The key is consumed, so the edit does not see Enter itself; its editingFinished comes from
    // losing the focus.
    if (line && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down)) {
        focusNextPrevChild(true);
        return true;
    }
    if (o == grid_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Enter moves to the next column; from Suma to Prkodas of the next line.
        const QModelIndex i = grid_->currentIndex();
        // Without a current cell there is nowhere to move from, but the key is still consumed. The
        // same holds on the sum of the last line, where the cursor stays.
        if (!i.isValid()) return true;
        if (i.column() < 6)
            grid_->setCurrentIndex(lines_->index(i.row(), i.column() + 1));
        else if (i.row() + 1 < lines_->rowCount())
            grid_->setCurrentIndex(lines_->index(i.row() + 1, 3));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// True means that the caller may go on and leave the document. Nothing is asked for an unmodified,
// locked or untouched new document. Cancelling or closing the question gives false, as does "yes"
// when the save fails; "no" gives true and saves nothing.
bool TfNuomIslPaskirstymas::askSaveChanges() {
    if (!model_->isModified() || model_->isLocked() || model_->isUntouchedNew()) return true;
    const core::Answer a = core::AskByCode(2);
    return !(a == core::Answer::Cancel || a == core::Answer::Closed ||
             (a == core::Answer::Yes && !model_->SaveDocument()));
}

void TfNuomIslPaskirstymas::navigate(int move) {
    // The neighbour is looked up before the question is asked, so at either end of the documents
    // the user is not asked about saving for a move that cannot happen.
    const int target = model_->neighbourDocument(static_cast<RentDistribution::Move>(move));
    if (target <= 0 || !askSaveChanges()) return;
    // "Ne" drops the edits: the stored document is read again.
    if (!model_->ShowDocument(target)) return;
    setWindowTitle(caption_);
    showModel();
}

void TfNuomIslPaskirstymas::closeEvent(QCloseEvent *e) {
    // Delete and cancel set closing_ beforehand and pass straight through; otherwise a refused
    // question keeps the window open.
    if (!closing_ && !askSaveChanges()) {
        e->ignore();
        return;
    }
    e->accept();
}

namespace {

QString ln(const char *n) { return QString::fromLatin1(n); }

// The department names of the list's name column: the small dictionary read
// once, and again when the grid draws after a second (a renamed department
// shows on the next refresh), not a read per row.
QString listDepartmentName(int code) {
    // The cache is static, so the names are shared by each list that draws this column. It is read
    // again when the data folder changes, at first use, or when more than 1000 ms have passed:
    // draws at 0 and 400 ms share one read, and a draw at 1500 ms reads again.
    static QHash<int, QString> names;
    static QString folder;
    static QElapsedTimer age;
    const QString current = core::session().dataFolder;
    if (current != folder || !age.isValid() || age.elapsed() > 1000) {
        names.clear();
        folder = current;
        age.start();
        const db::SqlTable p(current, ln(ddf::Padal::table_), QStringLiteral("p"));
        db::Query q(current);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(p.field(ln(ddf::Padal::Kodas)), p.field(ln(ddf::Padal::Pava)), p.from()));
        for (q.exec(); !q.eof(); q.next()) names.insert(int(q.value(0).toLongLong()), q.value(1).toString());
    }
    // A code that is not in the dictionary gives an empty name.
    return names.value(code);
}

core::DictionaryDescription headerDescription() {
    core::DictionaryDescription d;
    d.table = ln(ddf::nuoma1::table_);
    d.keyField = ln(ddf::nuoma1::nr);
    d.fields = {{ln(ddf::nuoma1::nr), 0, true, true}};
    return d;
}

}  // namespace

void TfNuomIslPaskirstymas::recordPrint() { PrintDocument(); }

// Prints the document as the model holds it, with lines and totals. The callbacks use local texts
// and the model by reference, so printing has to finish within this call.
core::PageDescription TfNuomIslPaskirstymas::PrintDocument(const QString &pdfPath) {
    const RentDistribution &d = *model_;
    const core::CompanySettings &cs = core::companySettings();
    const QString title = distributionTitle(d, windowTitle());
    const QString heading = core::companyHeadingLine();
    const QString today = core::systemDateText(core::today());
    auto amount = [](double v) { return core::TextListPrinter::amount(v, 12); };
    return core::PrintTextOutput(QStringLiteral("NuomIslPaskirst"), pdfPath, [&](core::TextListPrinter &p) {
        // Drawn for each page, hence the page number is asked from the printer here, while title,
        // heading and date are worked out once above. It is set before p.begin, because that page
        // needs it already.
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            t.text(0, heading);
            t.text(170, QStringLiteral("Lapas ") + QString::number(t.pageNumber()));
            t.skipLines(1);
            t.text(50, title, true, 12);
            t.skipLines(2);
            t.text(0, QString::number(d.header().Padalinys) + QStringLiteral("  ") + d.departmentName(), false, 10);
            t.text(130, QStringLiteral("Nuomojamas plotas:"), false, 10);
            t.text(165, amount(d.departmentArea()), false, 10);
            t.skipLines(1);
            t.text(0, QString::number(d.header().IslKodas) + QStringLiteral("  ") + d.itemName(), false, 10);
            t.skipLines(1);
            t.text(0, today, false, 10);
            t.text(130, QStringLiteral("Bendra suma:"), false, 10);
            t.text(165, amount(d.header().Suma), false, 10);
            t.skipLines(1);
            t.frame(190, 3, {20, 100, 120, 145, 165});
            t.skipLines(1);
            t.text(3, QStringLiteral("Klientas"));
            t.text(45, QStringLiteral("Pavadinimas"));
            t.text(103, QStringLiteral("Pr.kodas"));
            t.text(127, QStringLiteral("Kiekis"));
            t.text(150, QStringLiteral("Tarifas"));
            t.text(173, QStringLiteral("Suma"));
            t.skipLines(2);
        };
        if (!p.begin(15)) return;
        // Without lines the totals are left out as well.
        if (d.lines().isEmpty()) {
            p.end();  // the page head alone
            return;
        }
        for (const DistributionLine &l : d.lines()) {
            p.ensureRoom(3);
            // Codes are padded to nine characters, so 123 gets six spaces in front and the digits
            // line up at the right.
            p.text(0, QString::number(l.Tpkodas).rightJustified(9, u' '));
            p.text(20, l.KlientPava);
            p.text(100, QString::number(l.Prkodas).rightJustified(9, u' '));
            // Quantity and tariff follow the format masks of the company settings, whereas the
            // grid uses the numbers of decimals Pr_Kiek and Pard_Kain; a change of precision
            // concerns both.
            p.text(120, maskedNumber(l.Kiekis, cs.quantityFormat, 12));
            p.text(145, maskedNumber(l.Tarifas, cs.salePriceFormat, 10));
            p.text(165, amount(l.Suma));
            p.skipLines(1);
        }
        // Room is requested once, ahead of the three closing rows: the totals, the difference and
        // the tenants' area.
        p.ensureRoom(3);
        p.text(100, QStringLiteral("Iš viso:"));
        p.text(120, amount(d.quantityTotal()));
        p.text(165, amount(d.amountTotal()));
        p.skipLines(1);
        p.text(100, QStringLiteral("Skirtumas:"));
        p.text(165, amount(d.difference()));
        p.skipLines(1);
        p.text(100, QStringLiteral("Bendras klientų nuomojamas plotas"));
        p.text(165, amount(d.areaTotal()));
        p.end();
    });
}

// Fills the sheet from the model, under the window's title, which for a new document still carries
// " - naujas".
QString TfNuomIslPaskirstymas::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Nuoma"));
    fillDistributionSheet(book.activeSheet(), *model_, windowTitle());
    // Written and opened: there is no workbook left open in a running program here.
    return core::FinishExcel(book, QStringLiteral("Nuoma.xlsx"));
}

void registerDistributionWindows(core::FormRegistry &registry) {
    using namespace ddf::nuoma1;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfNuomIslPaskirst");
    s.caption = QStringLiteral("Nuomos paslaugų išlaidų paskirstymas");
    s.cardClass = QStringLiteral("TfNuomIslPaskirstymas");
    s.table = ln(table_);
    // Has no field of its own: the value is calculated from the paskirstyta input and shows "T"
    // for a confirmed document and nothing otherwise.
    core::GridColumn confirmed{QString(), QStringLiteral("Patv")};
    confirmed.inputs = {ln(paskirstyta)};
    confirmed.calc = [](const QVariantList &v) -> QVariant { return v.value(0).toBool() ? QStringLiteral("T") : QString(); };
    core::GridColumn name{QString(), QStringLiteral("Pavadinimas")};
    name.inputs = {ln(padalinys)};
    // A missing department is caught before toInt, which would turn it into 0 and look up the name
    // of code 0.
    name.calc = [](const QVariantList &v) -> QVariant { return v.value(0).isNull() ? QString() : listDepartmentName(v.value(0).toInt()); };
    s.columns = {{ln(nr), QStringLiteral("Nr")},
                 {ln(data), QStringLiteral("Data")},
                 {ln(IslKodas), QStringLiteral("Išl.kodas")},
                 confirmed,
                 {ln(padalinys), QStringLiteral("Padalinys")},
                 name,
                 {ln(Suma), QStringLiteral("Suma"), QStringLiteral("0.00")}};
    // By a title: number, month, department (also "Patv"); the item has no index.
    const QString byDepartment = ln(padalinys) + u';' + ln(data);
    // One entry per column, in the order of s.columns, so a new column needs an entry at the same
    // place. An empty entry gives that title no order of its own, as for the item, the name and
    // the sum.
    s.orders = {ln(nr), ln(data), QString(), byDepartment, byDepartment, QString(), QString()};
    s.description = headerDescription;
    s.offersCopy = false;
    // Documents are deleted in their own window, unconfirmed only.
    s.deleteRow = [](const QString &, const QVariant &) { return false; };
    core::registerDictionaryList(registry, s);
    // The name has to equal s.cardClass above, which is how the list refers to this window.
    registry.registerForm(QStringLiteral("TfNuomIslPaskirstymas"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // A request for a new record gives 0, and so does a key that is not
                              // a number; the constructor starts a new document for both.
                              const int nr = r.NewRecordRequested ? 0 : r.RecordKey.toInt();
                              auto *w = new TfNuomIslPaskirstymas(core::session().dataFolder, nr);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace rent
