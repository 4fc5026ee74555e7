/*
 * Collects the heading of an asset inventory, forms its rows for a month and asset group, lets
 * them be edited in grids, and prints or exports the result. The four data tabs each have a model,
 * but all models share one InventoryDescription, which holds rows of one kind at a time, so the
 * other three tabs stay empty. form() reads the fields, fills the description and resets the
 * models; a cell edit goes through setData back into the description and then refreshes the
 * totals. The printouts read the description together with the window's fields and labels. The
 * constructor has to build labels and tabs before it connects the code fields and loads remembered
 * texts, because setting a code looks up its name at once.
 */
#include "fixedassets/ui/inventory_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "fixedassets/inventory_description.h"
#include "fixedassets/inventory_printouts.h"
#include "fixedassets/settings.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"
#include "fixedassets/routines.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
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
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace fixedassets {

namespace {

// Selects the columns, cells and printouts of a tab. Several switches below name only the
// intangible and financial kinds and let the default branch serve both material kinds, so a new
// kind added here would be treated there as material.
enum TabKind { KindTangible, KindIntangible, KindFinancial, KindLowValue };

// Negative zero compares equal to 0 and is replaced by plain 0.0, so the cell reads 0.00 and not
// -0.00.
QString InvMoney(double v) { return QString::number(v == 0 ? 0.0 : v, 'f', 2); }

std::optional<double> InvTypedAmount(const QVariant &v) {
    QString t = v.toString().trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty()) return 0.0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A whole number typed: empty is none; false when no number.
bool InvTypedCount(const QVariant &v, std::optional<int> &out) {
    // Three outcomes: an empty text resets out and succeeds, "12" stores 12, and "2,5" or "x"
    // returns false with out left as it was.
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) {
        out.reset();
        return true;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) out = n;
    return ok;
}

QString InvCount(const std::optional<int> &n) { return n ? QString::number(*n) : QString(); }
// Like InvCount, shows a missing figure as a blank cell, so that it can be told from a real 0.00.
QString OptionalInvMoney(const std::optional<double> &v) { return v ? InvMoney(*v) : QString(); }

// In calendar order, since the list index is the month less one: form() adds 1 to the index and
// the constructor subtracts 1 from today's month. The texts are UTF-8 and have to be read with
// fromUtf8.
const char *const kInventoryMonths[] = {"Sausio 1d.",   "Vasario 1d.", "Kovo 1d.",    "Balandžio 1d.",
                               "Gegužės 1d.",  "Birželio 1d.", "Liepos 1d.", "Rugpjūčio 1d.",
                               "Rugsėjo 1d.",  "Spalio 1d.",  "Lapkričio 1d.", "Gruodžio 1d."};

// An employee's name and position, as the name labels show them.
QString InvPersonText(const QString &folder, int code) {
    namespace P = ddf::asmenys;
    const db::SqlTable t(folder, QString::fromLatin1(P::table_), QStringLiteral("p"));
    db::Query q(folder);
    // The code is bound as a parameter, and only the table and field names are put into the text.
    // When no row matches, eof() is true at once and the label stays empty instead of showing a
    // lone comma.
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                  .arg(t.field(QString::fromLatin1(P::Pava)), t.field(QString::fromLatin1(P::Pareig)), t.from(),
                       t.where(QString::fromLatin1(P::Kodas), QStringLiteral("="), QStringLiteral(":k"))));
    q.bind(QStringLiteral(":k"), code);
    q.exec();
    return q.eof() ? QString() : q.value(0).toString() + QStringLiteral(", ") + q.value(1).toString();
}

}  // namespace

// The rows of one kind as the grid edits them: every edit posts the row
// through the description's rules.
class InventoryRowsModel : public QAbstractTableModel {
public:
    // The title does more than label the column: data() picks the alignment from words found in
    // it, so rewording a title can move its figures to the left.
    struct Column {
        QString title;
        bool editable;
    };
    InventoryRowsModel(InventoryDescription &d, int kind, QObject *parent)
        : QAbstractTableModel(parent), d_(d), kind_(kind) {}

    // The order of this list is the contract of the model. The cells arrays in data() and the
    // column numbers in setData() index by the same positions, so a column inserted here has to be
    // inserted there too. The list is built anew on each call and so follows the current currency
    // sign.
    static QList<Column> columns(int kind) {
        switch (kind) {
        case KindIntangible:
            return {{QStringLiteral("Eil. Nr."), false},       {QStringLiteral("Pavadinimas"), true},
                    {QStringLiteral("Mat. rod."), true},       {QStringLiteral("Dok. pav."), true},
                    {QStringLiteral("Dok. data"), true},       {QStringLiteral("Dok. Nr."), true},
                    {QStringLiteral("Užreg. apsk."), true},
                    // In the company's base currency (the litas was replaced by the euro).
                    {QStringLiteral("Dok. vertė, ") + core::companySettings().currencySign, true},
                    {QStringLiteral("Buh. vertė, ") + core::companySettings().currencySign, true},
                    {QStringLiteral("Pastabos"), true}};
        case KindFinancial:
            return {{QStringLiteral("Eil. Nr."), false},          {QStringLiteral("Pavadinimas"), true},
                    {QStringLiteral("VP įsig. dok. pav."), true}, {QStringLiteral("VP įsig. dok. data"), true},
                    {QStringLiteral("VP įsig. dok. Nr."), true},  {QStringLiteral("Užreg. apsk."), true},
                    {QStringLiteral("Įsig. kiekis"), true},       {QStringLiteral("Įsig. nomin."), true},
                    {QStringLiteral("Įsig. įs. vertė"), true},    {QStringLiteral("Įsig. visa v."), true},
                    {QStringLiteral("Apsk. kiekis"), true},       {QStringLiteral("Apsk. nomin."), true},
                    {QStringLiteral("Apsk. įs. vertė"), true},    {QStringLiteral("Apsk. visa v."), true},
                    {QStringLiteral("Pastabos"), true}};
        default: {
            QList<Column> c{{QStringLiteral("Eil.Nr."), false},
                            {QStringLiteral("IT pavadinimas, charakteristika, paskirtis"), true},
                            {QStringLiteral("Inv.Nr."), false},
                            {QStringLiteral("Išl.metai"), false},
                            {QStringLiteral("Ekspl.data"), false},
                            {QStringLiteral("M.vnt"), false},
                            {QStringLiteral("Kaina"), true},
                            {QStringLiteral("Fakt.kiekis"), true},
                            {QStringLiteral("Fakt.vertė"), true},
                            {QStringLiteral("Buh.kiekis"), true},
                            {QStringLiteral("Buh.vertė"), true},
                            {QStringLiteral("Pask.metai"), true},
                            {QStringLiteral("Pastabos"), true}};
            // The low-value grid lacks "Pask.metai", so "Pastabos" moves from 12 to 11.
            // materialColumn() undoes this shift: low-value column 11 maps to 12, while columns 0
            // to 10 are the same in both grids.
            if (kind == KindLowValue) c.removeAt(11);
            return c;
        }
        }
    }
    // "Fakt.kiekis" in both material grids, because the column dropped for low-value assets lies
    // behind it. InventoryGrid and form() jump to this column.
    static constexpr int kFactColumn = 7;

    // Tells whether the shared description currently holds this model's kind. It is true even when
    // that kind has no rows, which lets showTotals() print zeros there and blanks on the other
    // tabs.
    bool shows() const {
        switch (d_.kind()) {
        case InventoryKind::Tangible: return kind_ == KindTangible;
        case InventoryKind::LowValue: return kind_ == KindLowValue;
        case InventoryKind::Intangible: return kind_ == KindIntangible;
        case InventoryKind::Financial: return kind_ == KindFinancial;
        }
        return false;
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        // A cell has no children in a flat table, hence 0 for a valid parent. The kind test keeps
        // a tab from showing rows formed for another: low-value rows sit in the same material()
        // list as the tangible ones.
        if (parent.isValid() || !shows()) return 0;
        switch (kind_) {
        case KindIntangible: return int(d_.intangible().size());
        case KindFinancial: return int(d_.financial().size());
        default: return int(d_.material().size());
        }
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(columns(kind_).size());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal) return {};
        // boldColumn starts at -1, which no section equals, so no title is bold until orderRows()
        // sets it.
        if (role == Qt::FontRole && section == boldColumn) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role != Qt::DisplayRole) return {};
        // value() gives an empty column for a section out of range, where at() would assert.
        return columns(kind_).value(section).title;
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // The one place where editability is decided; setData() tests the same flag, so a column
        // marked false above cannot be written through the model either.
        if (columns(kind_).value(i.column()).editable) f |= Qt::ItemIsEditable;
        return f;
    }
    // Material columns by their place in the tangible grid.
    int materialColumn(int column) const { return kind_ == KindLowValue && column >= 11 ? column + 1 : column; }

    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::TextAlignmentRole) {
            // Figures to the right: prices, quantities and values.
            const QString t = columns(kind_).value(i.column()).title;
            // Matching is by case-sensitive parts of the title: "Buh.vertė" and "Dok. vertė" both
            // contain "vert", and "Eil. Nr." and "Eil.Nr." both start with "Eil". "Pask.metai"
            // matches none of them and stays on the left.
            const bool figure = t.contains(QLatin1String("kiekis")) || t.contains(QLatin1String("vert")) ||
                                t.contains(QLatin1String("Kaina")) || t.contains(QLatin1String("nomin")) ||
                                t.startsWith(QLatin1String("Eil")) || t.contains(QLatin1String("visa"));
            return QVariant::fromValue(figure ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const int c = i.column();
        if (kind_ == KindIntangible) {
            // at() needs a row that still exists, so the views have to be reset through reload()
            // whenever the description's lists are replaced.
            const IntangibleRow &r = d_.intangible().at(i.row());
            const QString cells[] = {QString::number(r.eilNr), r.pavadinimas, r.mVnt,  r.dokPavadinimas, r.dokData,
                                     r.dokNr, r.eksplData, InvMoney(r.verteDok), InvMoney(r.verteBuh), r.pastabos};
            return cells[c];
        }
        if (kind_ == KindFinancial) {
            const FinancialRow &r = d_.financial().at(i.row());
            // The acquisition count, nominal and price may be missing and then show blank, whereas
            // the accounting figures are plain numbers and show 0 or 0.00.
            const QString cells[] = {QString::number(r.eilNr), r.pavadinimas, r.dokPavadinimas, r.dokData, r.dokNr,
                                     r.eksplData, InvCount(r.iKiekis), OptionalInvMoney(r.iNominalas),
                                     OptionalInvMoney(r.iIsigijimo), InvMoney(r.iVisaVerte), QString::number(r.aKiekis),
                                     InvMoney(r.aNominalas), InvMoney(r.aIsigijimo), InvMoney(r.aVisaVerte), r.pastabos};
            return cells[c];
        }
        const MaterialRow &r = d_.material().at(i.row());
        // Laid out for the tangible grid's 13 columns. The low-value grid reads the same array
        // through materialColumn(), so its last column, 11, takes entry 12, the notes.
        const QString cells[] = {QString::number(r.eilNr), r.pavChar, r.invNr, InvCount(r.islMetai), r.eksplData,
                                 r.mVnt, InvMoney(r.pradVerte), InvCount(r.faktKiekis), InvMoney(r.faktVerte),
                                 QString::number(r.buhKiekis), InvMoney(r.buhVerte), r.paskNaudData, r.pastabos};
        return cells[materialColumn(c)];
    }

    // Each branch edits a copy of the row and posts it whole to the description. Input that does
    // not parse returns false before the post, so the stored row keeps its old value and no change
    // is signalled.
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        // Besides refusing other roles, this keeps column 0 out. The texts arrays below hold a
        // null pointer at that place, and an edit let through would be taken for an amount or
        // written through null.
        if (role != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
        const int c = i.column();
        const QString text = v.toString();
        bool ok = true;
        if (kind_ == KindIntangible) {
            IntangibleRow r = d_.intangible().at(i.row());
            // A null entry marks a column that is not text: past the row number these are 7 and 8,
            // the two amounts, which take the other branch.
            QString *texts[] = {nullptr, &r.pavadinimas, &r.mVnt, &r.dokPavadinimas, &r.dokData, &r.dokNr,
                                &r.eksplData, nullptr, nullptr, &r.pastabos};
            // Longest text for each column, in the order of texts; anything longer is cut without
            // a message. A name of 130 characters is stored as its first 120. Both arrays have to
            // change together.
            const int sizes[] = {0, 120, 5, 40, 10, 15, 10, 0, 0, 100};
            if (texts[c]) {
                *texts[c] = text.left(sizes[c]);
            } else {
                const std::optional<double> a = InvTypedAmount(v);
                if (!(ok = a.has_value())) return false;
                (c == 7 ? r.verteDok : r.verteBuh) = *a;
            }
            d_.postIntangible(i.row(), r);
        } else if (kind_ == KindFinancial) {
            FinancialRow r = d_.financial().at(i.row());
            QString *texts[] = {nullptr,  &r.pavadinimas, &r.dokPavadinimas, &r.dokData, &r.dokNr, &r.eksplData};
            // These arrays end at column 5, so the test of c has to come before they are indexed.
            // The notes in column 14 are handled on their own with a limit of 100.
            const int sizes[] = {0, 120, 40, 10, 15, 10};
            if (c <= 5) {
                *texts[c] = text.left(sizes[c]);
            } else if (c == 14) {
                r.pastabos = text.left(100);
            } else if (c == 6 || c == 10) {
                // Both counts go through an optional, but only the acquisition count can stay
                // empty. Clearing column 6 stores no value and shows a blank; clearing column 10
                // stores 0.
                std::optional<int> n;
                if (!InvTypedCount(v, n)) return false;
                if (c == 6) r.iKiekis = n;
                else r.aKiekis = n.value_or(0);
            } else {
                const std::optional<double> a = InvTypedAmount(v);
                if (!a) return false;
                // Columns 0 to 6, 10 and 14 are dealt with above, which leaves 13 for the default
                // branch.
                switch (c) {
                case 7: r.iNominalas = *a; break;
                case 8: r.iIsigijimo = *a; break;
                case 9: r.iVisaVerte = *a; break;
                case 11: r.aNominalas = *a; break;
                case 12: r.aIsigijimo = *a; break;
                default: r.aVisaVerte = *a; break;
                }
            }
            d_.postFinancial(i.row(), r);
        } else {
            MaterialRow r = d_.material().at(i.row());
            // Translated first, so the case numbers are the tangible grid's for both kinds. Notes
            // typed in low-value column 11 arrive here as 12; untranslated they would overwrite
            // paskNaudData.
            switch (materialColumn(c)) {
            case 1: r.pavChar = text.left(200); break;
            case 11: r.paskNaudData = text.trimmed(); break;
            case 12: r.pastabos = text.left(100); break;
            case 7:
                // Parsed straight into the copied row, so an emptied cell leaves the fact count
                // without a value, which differs from a typed 0. The book count below has no such
                // state and takes 0.
                if (!InvTypedCount(v, r.faktKiekis)) return false;
                break;
            case 9: {
                std::optional<int> n;
                if (!InvTypedCount(v, n)) return false;
                r.buhKiekis = n.value_or(0);
                break;
            }
            // Only 6, 8 and 10 get here, because 0 and 2 to 5 are not editable and the rest have
            // their own cases.
            default: {
                const std::optional<double> a = InvTypedAmount(v);
                if (!a) return false;
                const int m = materialColumn(c);
                (m == 6 ? r.pradVerte : m == 8 ? r.faktVerte : r.buhVerte) = *a;
            }
            }
            d_.postMaterial(i.row(), r);
        }
        // The whole row is announced and not just the typed cell, because posting through the
        // description may alter other figures of that row.
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        // The callback is empty until makeTab() sets it, and calling an empty std::function
        // throws.
        if (posted) posted();
        return ok;
    }

    // Called after the description has already changed, so begin and end follow each other
    // directly. A reset drops the view's current cell; a caller that wants one has to set it
    // afterwards, as form() does.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    std::function<void()> posted;
    int boldColumn = -1;  // the column of the rows' order

private:
    // Shared by the models of all four tabs and not owned by them; an edit made in one is seen by
    // whatever reads the description next.
    InventoryDescription &d_;
    int kind_;
};

namespace {

// Enter moves on like Tab; entering the first column goes on to the fact
// quantity, row by row.
class InventoryGrid : public QTableView {
public:
    // factEntry is true for the two material kinds and turns on the jump from the first column;
    // without it the grid only treats Enter as Tab.
    InventoryGrid(bool factEntry, QWidget *parent) : QTableView(parent), factEntry_(factEntry) {}

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // An open cell is written by the move, as Tab writes it.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // A made-up Tab press lets the base class do the move, including the wrap from the
            // last column to the next row. The original Enter is not passed on, so the window's
            // own key handling does not move the focus as well.
            QTableView::keyPressEvent(&tab);
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // Enter in the editor writes the cell and moves on like Tab.
        if (hint == QAbstractItemDelegate::SubmitModelCache) hint = QAbstractItemDelegate::EditNextItem;
        // Pressing Enter in the editor ends it with the SubmitModelCache hint, which alone would
        // leave the current cell where it is. As EditNextItem the view steps on and opens the next
        // cell if that one is editable.
        QTableView::closeEditor(editor, hint);
    }
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override {
        QTableView::currentChanged(current, previous);
        if (!factEntry_ || hopping_ || !current.isValid() || current.column() != 0) return;
        // Wrapped from the row's end: this row's fact; moved back within a
        // row: the next row's.
        int row = current.row();
        // Tab from the last column of row 2 arrives at row 3, column 0; the rows differ, so the
        // jump goes to the fact quantity of row 3. A step back from column 1 to column 0 of row 3
        // stays within the row and goes on to row 4. On the last row the next line of code holds
        // it at the existing row.
        if (previous.isValid() && previous.row() == row) ++row;
        if (row >= model()->rowCount()) row = model()->rowCount() - 1;
        // setCurrentIndex() calls this method again before it returns; the flag makes that inner
        // call do the base class's work only.
        hopping_ = true;
        setCurrentIndex(model()->index(row, InventoryRowsModel::kFactColumn));
        hopping_ = false;
    }

private:
    bool factEntry_;
    bool hopping_ = false;
};

}  // namespace

// The description is created in the initialiser list because makeTab() hands a reference to it to
// every model. The order further down matters as well: labels first, then tabs, then the
// connections, and the starting texts last.
TfrmITApyras::TfrmITApyras(const QString &folder, QWidget *parent)
    : QWidget(parent), folder_(folder), description_(std::make_unique<InventoryDescription>()) {
    setObjectName(QStringLiteral("frmITApyras"));
    setWindowTitle(QStringLiteral("IT inventorizacijos aprašas"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Each field gets the window as event filter, which is what opens the pick lists on the keypad
    // plus. A width of 0 means no limit. The window is only the first parent: adding the field to
    // a page's layout moves it under that page.
    const auto edit = [this](const char *name, int width = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (width) e->setMaximumWidth(width);
        e->installEventFilter(this);
        return e;
    };
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // Title sheet.
    auto *first = new QWidget(this);
    auto *g = new QGridLayout(first);
    int row = 0;
    // Adds one captioned row and moves row on, so the order of the calls is the order on the
    // sheet. Elements that span all three columns are added by hand and have to advance row
    // themselves.
    const auto line = [&](const QString &caption, QWidget *w, QWidget *beside = nullptr) {
        g->addWidget(new QLabel(caption, first), row, 0);
        g->addWidget(w, row, 1);
        if (beside) g->addWidget(beside, row, 2);
        ++row;
    };
    ebNr = edit("ebNr", 120);
    line(QStringLiteral("INVENTORIZACIJOS APRAŠAS Nr."), ebNr);
    seMetai = new QSpinBox(first);
    seMetai->setObjectName(QStringLiteral("seMetai"));
    seMetai->setRange(0, 9999);
    seMetai->installEventFilter(this);
    cbMenuo = new QComboBox(first);
    cbMenuo->setObjectName(QStringLiteral("cbMenuo"));
    for (const char *m : kInventoryMonths) cbMenuo->addItem(QString::fromUtf8(m));
    cbMenuo->installEventFilter(this);
    line(QStringLiteral("Metai"), seMetai, cbMenuo);
    ebITGrupe = edit("ebITGrupe", 80);
    lblITGrupe = label("lblITGrupe");
    line(QStringLiteral("Turto buh. grupė"), ebITGrupe, lblITGrupe);
    ebPadalinys = edit("ebPadalinys", 80);
    lblPadalinys = label("lblPadalinys");
    line(QStringLiteral("Padalinys"), ebPadalinys, lblPadalinys);
    ebBuvvieta = edit("ebBuvvieta", 80);
    Label50 = label("Label50");
    line(QStringLiteral("Buvimo vieta"), ebBuvvieta, Label50);
    ebKlase = edit("ebKlase", 120);
    line(QStringLiteral("Klasė"), ebKlase);
    ebKP = edit("ebKP", 80);
    lblKP = label("lblKP");
    line(QStringLiteral("Komisijos sudėtis: pirmininkas"), ebKP, lblKP);
    for (int i = 0; i < 4; ++i) {
        // Object names count from 1 while the array counts from 0: ebN[0] is "ebN1". The temporary
        // byte array lives until the call ends, which is long enough because edit() copies the
        // name into a string.
        ebN[i] = edit(QStringLiteral("ebN%1").arg(i + 1).toLatin1().constData(), 80);
        lblN[i] = label(QStringLiteral("lblN%1").arg(i + 1).toLatin1().constData());
        line(i == 0 ? QStringLiteral("nariai:") : QString(), ebN[i], lblN[i]);
    }
    ebIsak = edit("ebIsak");
    line(QStringLiteral("Komisijos sudarymo pagrindas (įsakymo data, Nr.)"), ebIsak);
    ebData = edit("ebData", 120);
    line(QStringLiteral("Inventorizacija atlikta pagal (data)"), ebData, new QLabel(QStringLiteral("apskaitos duomenis"), first));
    ebMAA = edit("ebMAA", 80);
    lblMAA = label("lblMAA");
    line(QStringLiteral("Materialiai atsakingas asmuo (vardas, pavardė, pareigos)"), ebMAA, lblMAA);
    auto *confirm = new QLabel(
        QStringLiteral("PATVIRTINIMAS\nIki inventorizacijos pradžios visi vertybių užpajamavimo ir nurašymo dokumentai "
                       "pateikti buhalterijai, visos materialinės vertybės perduotos mano (mūsų) materialinėn "
                       "atsakomybėn, užpajamuotos, o išduotosios - nurašytos."),
        first);
    confirm->setWordWrap(true);
    g->addWidget(confirm, row++, 0, 1, 3);
    ebNR1 = edit("ebNR1", 160);
    line(QStringLiteral("Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr."), ebNR1);
    ebNR2 = edit("ebNR2", 160);
    line(QStringLiteral("Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr."), ebNR2);
    ebStart = edit("ebStart", 200);
    line(QStringLiteral("Inventorizacija pradėta (metai, mėnuo, diena, valanda, minutės)"), ebStart);
    ebEnd = edit("ebEnd", 200);
    line(QStringLiteral("Inventorizacija baigta (metai, mėnuo, diena, valanda, minutės)"), ebEnd);
    lblV = label("lblV");
    line(QStringLiteral("Inventorizacijos aprašas surašytas (vieta)"), lblV);
    auto *list = new QGroupBox(QStringLiteral(" Sąrašas "), first);
    auto *lg = new QHBoxLayout(list);
    lg->addWidget(new QLabel(QStringLiteral("Rūšiuoti pagal:"), list));
    rbInvNr = new QRadioButton(QStringLiteral("Inv. Nr."), list);
    rbInvNr->setObjectName(QStringLiteral("rbInvNr"));
    rbPav = new QRadioButton(QStringLiteral("Pavadinimą"), list);
    rbPav->setObjectName(QStringLiteral("rbPav"));
    rbBuvvieta = new QRadioButton(QStringLiteral("Buvimo vietą"), list);
    rbBuvvieta->setObjectName(QStringLiteral("rbBuvvieta"));
    rbInvNr->setChecked(true);
    cbFB = new QCheckBox(QStringLiteral("Faktas = Buhalterija"), list);
    cbFB->setObjectName(QStringLiteral("cbFB"));
    cbFB->setChecked(true);
    CheckBox1 = new QCheckBox(QStringLiteral("Įsiminti parametrus"), list);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    for (QWidget *w : std::initializer_list<QWidget *>{rbInvNr, rbPav, rbBuvvieta, cbFB, CheckBox1}) {
        lg->addWidget(w);
        w->installEventFilter(this);
    }
    g->addWidget(list, row++, 0, 1, 3);
    g->setColumnStretch(2, 1);
    // row now points past the last used line; the stretch there takes up spare height and keeps
    // the fields together at the top.
    g->setRowStretch(row, 1);
    PageControl1->addTab(first, QStringLiteral("Pirmasis lapas"));

    // Final sheet.
    auto *last = new QWidget(this);
    auto *fl = new QGridLayout(last);
    auto *statement = new QLabel(
        QStringLiteral("Visą šiame inventorizacijos apraše išvardytą turtą komisija, man dalyvaujant, patikrino "
                       "natūra ir įrašė į aprašą, todėl inventorizacijos komisijai pretenzijų neturiu. Už išvardyto "
                       "turto išsaugojimą atsakau."),
        last);
    statement->setWordWrap(true);
    fl->addWidget(statement, 0, 0, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Inventorizacijos aprašą Nr."), last), 1, 0);
    fl->addWidget(new QLabel(QStringLiteral("su buhalterinės apskaitos duomenimis sutikrino"), last), 2, 0);
    ebBuh = edit("ebBuh", 80);
    lblBuh = label("lblBuh");
    fl->addWidget(ebBuh, 2, 1);
    fl->addWidget(lblBuh, 2, 2);
    fl->setColumnStretch(2, 1);
    fl->setRowStretch(3, 1);
    PageControl1->addTab(last, QStringLiteral("Baigiamasis lapas"));

    // The calls set the order of the tabs. All four are needed before the window is used, since
    // showTotals() goes through every tab and printTab() reads CheckBox3, which only the financial
    // tab creates.
    tangible = makeTab(QStringLiteral("Materialusis turtas"), KindTangible);
    intangible = makeTab(QStringLiteral("Nematerialusis turtas"), KindIntangible);
    financial = makeTab(QStringLiteral("Finansinis turtas"), KindFinancial);
    lowValue = makeTab(QStringLiteral("Mažavertis/kitas turtas"), KindLowValue);

    // The list has to match the labels known to codeChanged(). Connected before the texts below
    // are set, so that group "1" and the remembered codes get their names at once.
    for (QLineEdit *e : {ebITGrupe, ebPadalinys, ebBuvvieta, ebKP, ebN[0], ebN[1], ebN[2], ebN[3], ebMAA, ebBuh})
        connect(e, &QLineEdit::textChanged, this, [this, e] { codeChanged(e); });

    // Today's month, group 1; the remembered texts when asked.
    const QDate today = core::today();
    seMetai->setValue(today.year());
    cbMenuo->setCurrentIndex(today.month() - 1);
    ebITGrupe->setText(QStringLiteral("1"));
    // Runs after the defaults and leaves them alone unless remembering was switched on; the month
    // and group are not among the remembered texts.
    loadSettings();
    resize(980, 680);
}

// Defined here, where InventoryDescription is a complete type, as the unique_ptr needs in order to
// delete it.
TfrmITApyras::~TfrmITApyras() = default;

// Builds one data tab and returns its widgets by value. The local t is gone by the time a button
// is clicked, so the connections capture the kind and pick the member tangible or lowValue at the
// click instead of holding a reference to t.
TfrmITApyras::DataTab TfrmITApyras::makeTab(const QString &caption, int kind) {
    DataTab t;
    t.page = new QWidget(this);
    auto *v = new QVBoxLayout(t.page);
    const bool material = kind == KindTangible || kind == KindLowValue;
    auto *top = new QHBoxLayout;
    const auto button = [&](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, t.page);
        b->setObjectName(name);
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    // Keeps the object names of the four tabs apart: the print button is btnPrintMat on one tab
    // and btnPrintFin on another.
    const QString suffix = kind == KindTangible ? QStringLiteral("Mat") : kind == KindLowValue ? QStringLiteral("Maz")
                           : kind == KindIntangible                     ? QStringLiteral("NeMat")
                                                                        : QStringLiteral("Fin");
    if (material) {
        const char *orders[] = {"Eil.Nr.", "Pavadinimas", "Inv.Nr."};
        for (int i = 0; i < 3; ++i) {
            // The index i is the row order passed to orderRows(). The names run from SpeedButton2
            // to SpeedButton4 on the tangible tab and from SpeedButton7 to SpeedButton9 on the
            // low-value one.
            t.order[i] = button(QString::fromUtf8(orders[i]),
                                QStringLiteral("SpeedButton%1").arg(kind == KindTangible ? 2 + i : 7 + i));
            connect(t.order[i], &QPushButton::clicked, this, [this, kind, i] {
                orderRows(kind == KindTangible ? tangible : lowValue, i);
            });
        }
        auto *findLabel = new QLabel(QStringLiteral("&Rasti"), t.page);
        top->addWidget(findLabel);
        t.find = new QLineEdit(t.page);
        findLabel->setBuddy(t.find);
        t.find->setObjectName(kind == KindTangible ? QStringLiteral("Edit1") : QStringLiteral("Edit2"));
        t.find->setMaximumWidth(160);
        top->addWidget(t.find);
        // Created without a caption and hidden; search() shows it with the searched text as its
        // caption, and searchNext() reads that caption back as the text to look for.
        t.next = button(QString(), kind == KindTangible ? QStringLiteral("RBtn") : QStringLiteral("BitBtn1"));
        t.next->setToolTip(QStringLiteral("Testi paiešką pagal nurodytą tekstą"));
        t.next->hide();
        connect(t.find, &QLineEdit::returnPressed, this, [this, kind] { search(kind == KindTangible ? tangible : lowValue); });
        connect(t.next, &QPushButton::clicked, this, [this, kind] { searchNext(kind == KindTangible ? tangible : lowValue); });
    }
    top->addStretch(1);
    const auto printButton = [&](const QString &text, const char *name, InventoryPrintout form) {
        auto *b = button(text, QString::fromLatin1(name) + suffix);
        // The form travels as an int, and printTab() casts it back to InventoryPrintout.
        connect(b, &QPushButton::clicked, this, [this, form] { printTab(int(form)); });
        return b;
    };
    switch (kind) {
    case KindTangible:
        t.print = printButton(QStringLiteral("Spausdinti aprašą"), "btnPrint", InventoryPrintout::Tangible);
        t.statement = printButton(QStringLiteral("Spausdinti žiniaraštį"), "btnStatement", InventoryPrintout::TangibleStatement);
        break;
    case KindLowValue:
        t.print = printButton(QStringLiteral("Spausdinti"), "btnPrint", InventoryPrintout::ShortTerm);
        t.statement = printButton(QStringLiteral("Spausdinti žiniaraštį"), "btnStatement", InventoryPrintout::ShortTermStatement);
        break;
    case KindIntangible: t.print = printButton(QStringLiteral("Spausdinti"), "btnPrint", InventoryPrintout::Intangible); break;
    default: t.print = printButton(QStringLiteral("Spausdinti"), "btnPrint", InventoryPrintout::Securities); break;
    }
    if (material) {
        const bool shortTerm = kind == KindLowValue;
        t.excel = button(QStringLiteral("Ataskaitą į EXCEL'į"), QStringLiteral("btnExcel") + suffix);
        t.excelWide = button(QStringLiteral("Ataskaitą į EXCEL'(platus formatas)"), QStringLiteral("btnExcelWide") + suffix);
        connect(t.excel, &QPushButton::clicked, this, [this, shortTerm] { exportSheet(false, shortTerm); });
        connect(t.excelWide, &QPushButton::clicked, this, [this, shortTerm] { exportSheet(true, shortTerm); });
    }
    v->addLayout(top);

    t.rows = new InventoryRowsModel(*description_, kind, this);
    auto *grid = new InventoryGrid(material, t.page);
    grid->setObjectName(QStringLiteral("SMDBGrid") + suffix);
    grid->setModel(t.rows);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultSectionSize(74);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setColumnWidth(0, 48);
    grid->setColumnWidth(1, 240);
    if (material) grid->setColumnWidth(4, 84);
    t.grid = grid;
    v->addWidget(grid, 1);
    // Fires only after an edit in a grid, by which time the constructor has filled all four tabs
    // that showTotals() visits.
    t.rows->posted = [this] { showTotals(); };

    auto *bottom = new QHBoxLayout;
    // Position decides meaning: 0 and 1 are the book count and value, 2 and 3 the fact count and
    // value. showTotals() and the print header use the same positions, so the captions have to
    // keep this order.
    const QStringList captions =
        kind == KindIntangible  ? QStringList{QStringLiteral("Buh. kiekis"), QStringLiteral("Buh. vertė"),
                                              QStringLiteral("Dok. kiekis"), QStringLiteral("Dok. vertė")}
        : kind == KindFinancial ? QStringList{QStringLiteral("Apsk. kiekis"), QStringLiteral("Apsk. v. vertė"),
                                              QStringLiteral("Įsig. kiekis"), QStringLiteral("Įsig. v. vertė")}
                                : QStringList{QStringLiteral("Buh. kiekis"), QStringLiteral("Buh. vertė"),
                                              QStringLiteral("Fakt. kiekis"), QStringLiteral("Fakt. vertė")};
    for (int i = 0; i < 4; ++i) {
        bottom->addWidget(new QLabel(captions[i], t.page));
        t.totals[i] = new QLabel(t.page);
        t.totals[i]->setObjectName(QStringLiteral("lblTotal%1%2").arg(suffix).arg(i));
        t.totals[i]->setMinimumWidth(80);
        t.totals[i]->setFrameShape(QFrame::Panel);
        t.totals[i]->setFrameShadow(QFrame::Sunken);
        t.totals[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bottom->addWidget(t.totals[i]);
    }
    auto *recount = new QPushButton(QStringLiteral("Σ"), t.page);
    recount->setObjectName(QStringLiteral("btnRecount") + suffix);
    recount->setToolTip(QStringLiteral("Perskaičiuoti \"Faktą\""));
    recount->setAutoDefault(false);
    connect(recount, &QPushButton::clicked, this, [this] {
        description_->recount();
        showTotals();
    });
    bottom->addWidget(recount);
    bottom->addStretch(1);
    v->addLayout(bottom);
    // Under the totals: beside them it was cut on a 1024 pixels wide screen.
    if (kind == KindFinancial) {
        // Exists once, on the financial tab, although printTab() reads it for every printout.
        CheckBox3 = new QCheckBox(QStringLiteral("Lapai numeruojami nuo titulinio lapo"), t.page);
        CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
        v->addWidget(CheckBox3);
    }
    PageControl1->addTab(t.page, caption);
    return t;
}

// The description has one set of totals, for the kind it holds, so the figures are written to that
// tab only and the labels of the other tabs are cleared. Formed without rows, the matching tab
// still shows the zero totals.
void TfrmITApyras::showTotals() {
    const InventoryTotals t = description_->totals();
    for (DataTab *tab : {&tangible, &intangible, &financial, &lowValue}) {
        const bool shown = tab->rows->rowCount() > 0 || tab->rows->shows();
        tab->totals[0]->setText(shown ? QString::number(t.bookCount) : QString());
        tab->totals[1]->setText(shown ? InvMoney(t.bookValue) : QString());
        tab->totals[2]->setText(shown ? QString::number(t.factCount) : QString());
        tab->totals[3]->setText(shown ? InvMoney(t.factValue) : QString());
    }
}

// Reads the request from the fields, switches to the tab of the group's kind and has the
// description filled. Returns true only when the description reports success; an exception is
// shown to the user and ends in false.
bool TfrmITApyras::form() {
    // Stops a second run from starting while one is still under way, since both would write to the
    // same description.
    if (working_) return false;
    InventoryRequest r;
    r.group = ebITGrupe->text();
    r.responsible = ebMAA->text();
    r.department = ebPadalinys->text();
    r.location = ebBuvvieta->text();
    r.klase = ebKlase->text();
    r.year = seMetai->value();
    r.month = cbMenuo->currentIndex() + 1;
    // The number order is also the fallback when neither of the other two buttons is checked.
    r.order = rbPav->isChecked()        ? InventoryCardOrder::Name
              : rbBuvvieta->isChecked() ? InventoryCardOrder::Location
                                        : InventoryCardOrder::InvNr;
    r.factIsBook = cbFB->isChecked();
    InventoryKind kind;
    try {
        // Done before anything is changed: a group that cannot be read throws, the message is
        // shown, and the rows formed earlier stay in place.
        kind = InventoryKindOfGroup(ParseInventoryGroup(r.group));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    DataTab &tab = kind == InventoryKind::Tangible     ? tangible
                   : kind == InventoryKind::Intangible ? intangible
                   : kind == InventoryKind::Financial  ? financial
                                                       : lowValue;
    PageControl1->setCurrentWidget(tab.page);
    if (kind != InventoryKind::LowValue) {
        const QString code = ebBuvvieta->text().trimmed();
        // Kept at forming time, so a printout names the place its rows were formed for even if the
        // field is changed later. Code 12 with the name "Dirbtuvės" gives "12 Dirbtuvės".
        locationCaption_ = code.isEmpty() ? QString() : code + u' ' + Label50->text();
    }
    // Has to be set before the toolbar is refreshed, because toolbarState() answers from it and
    // offers only cancelling while it is true.
    working_ = true;
    core::showToolbarStateOf(this, *this);
    bool done = false;
    try {
        core::ProgressWindowProgress progress;
        done = description_->form(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    working_ = false;
    formedOnce_ = true;
    // Done after a failure too, since the attempt may have changed the shared rows. All four
    // models are reset because the kind may have changed, which empties one tab and fills another.
    // The repeat-search buttons are hidden, as their text belongs to the earlier rows.
    for (DataTab *t : {&tangible, &intangible, &financial, &lowValue}) {
        t->rows->reload();
        if (t->next) t->next->hide();
    }
    showTotals();
    // Both material kinds fill the same list, so the kind has to be tested as well as the rows.
    // Entry starts at the fact quantity of the first row; the reset above dropped the current
    // cell, so this cannot come earlier.
    if (done && !description_->material().isEmpty() && kind == InventoryKind::Tangible) {
        tangible.grid->setCurrentIndex(tangible.rows->index(0, InventoryRowsModel::kFactColumn));
        tangible.grid->setFocus();
    } else if (done && kind == InventoryKind::LowValue && !description_->material().isEmpty()) {
        lowValue.grid->setCurrentIndex(lowValue.rows->index(0, InventoryRowsModel::kFactColumn));
        lowValue.grid->setFocus();
    }
    core::showToolbarStateOf(this, *this);
    return done;
}

// Gathers the heading from the fields and name labels as they stand now, while the rows come from
// the description as last formed and edited.
void TfrmITApyras::printTab(int printout) {
    // A cell being typed into was written when the button took the focus.
    InventoryHeading h;
    h.company = core::companySettings().company.IMPAV;
    h.number = ebNr->text();
    h.department = ebPadalinys->text();
    h.departmentName = lblPadalinys->text();
    h.basis = ebIsak->text();
    h.booksDate = ebData->text();
    h.receiptDocument = ebNR1->text();
    h.issueDocument = ebNR2->text();
    h.started = ebStart->text();
    h.finished = ebEnd->text();
    // Code, two spaces, then the looked-up name and position; the chairman and the members below
    // are passed by their label text alone, without the code.
    h.responsible = ebMAA->text() + QStringLiteral("  ") + lblMAA->text();
    h.chairman = lblKP->text();
    for (int i = 0; i < 4; ++i) h.members[size_t(i)] = lblN[i]->text();
    h.locationCaption = locationCaption_;
    h.numberedFromTitle = CheckBox3->isChecked();
    const auto form = static_cast<InventoryPrintout>(printout);
    QFont font(moduleSettings().REPORTFONT);
    font.setPointSize(8);
    // Text widths are measured in the report font at 8 points. The lambda passed on below copies
    // the metrics, so it stays usable after this method has returned.
    const QFontMetrics metrics(font);
    // The names are read from the database only when the rows are grouped by location; otherwise
    // an empty table is passed.
    const QHash<int, QString> locations = description_->locationGrouping ? ReadLocationNames(folder_) : QHash<int, QString>();
    printforms::ShowReportPreview(
        BuildInventoryPrintout(form, *description_, h, locations,
                               [metrics](const QString &text) { return metrics.horizontalAdvance(text); }),
        form == InventoryPrintout::Tangible || form == InventoryPrintout::Securities ||
                form == InventoryPrintout::TangibleStatement
            ? QStringLiteral("Ataskaita")
            : QString(),
        true);
}

// Writes the description's rows to a workbook and returns what FinishExcel gives. Any exception on
// the way is shown and yields an empty string, so a caller can tell failure by that.
QString TfrmITApyras::exportSheet(bool wide, bool shortTerm) {
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("inventIT"));
        WriteInventorySheet(book.activeSheet(), *description_, wide, shortTerm, core::companySettings().company.IMPAV);
        return core::FinishExcel(book, QStringLiteral("inventIT"));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void TfrmITApyras::orderRows(DataTab &tab, int order) {
    // One number serves three purposes: row order, column to embolden and button to press down.
    // Order 2 therefore has to mean Inv.Nr. in InventoryRowOrder, in the third grid column and in
    // the third button alike.
    description_->orderRows(static_cast<InventoryRowOrder>(order));
    tab.rows->reload();
    // Eil.Nr., the name, Inv.Nr.: the first three columns.
    tab.rows->boldColumn = order;
    // boldColumn is a plain field whose change signals nothing, so the header has to be repainted
    // explicitly.
    tab.grid->horizontalHeader()->viewport()->update();
    // The buttons are not checkable; setDown() after the click keeps the chosen one drawn as
    // pressed and releases the other two.
    for (int i = 0; i < 3; ++i) tab.order[i]->setDown(i == order);
    tab.next->hide();
}

void TfrmITApyras::search(DataTab &tab) {
    const QString text = tab.find->text();
    const int row = description_->find(text);
    // With no current cell the column is -1, and qMax turns it into 0. Landing there makes
    // InventoryGrid jump on to the fact quantity. A negative row means nothing was found, and the
    // current cell stays.
    if (row >= 0) tab.grid->setCurrentIndex(tab.rows->index(row, qMax(0, tab.grid->currentIndex().column())));
    // Searching on is offered only when the rows are ordered by name or inventory number. The text
    // moves to the button because the field is cleared below.
    if (description_->rowOrder() != InventoryRowOrder::EilNr && !text.isEmpty()) {
        tab.next->setText(text);
        tab.next->show();
    }
    tab.grid->setFocus();
    tab.find->clear();
}

void TfrmITApyras::searchNext(DataTab &tab) {
    // Starts from the current row, so moving the cursor by hand changes where the search goes on.
    // With no current cell the row passed is -1.
    const int row = description_->findNext(tab.grid->currentIndex().row(), tab.next->text());
    if (row >= 0) tab.grid->setCurrentIndex(tab.rows->index(row, qMax(0, tab.grid->currentIndex().column())));
    tab.grid->setFocus();
}

// Runs on every change of a code field, typed or set by code, and shows the name that belongs to
// the code. The label is cleared first, so a name never stays beside a code it does not match.
void TfrmITApyras::codeChanged(QLineEdit *edit) {
    QLabel *label = edit == ebITGrupe     ? lblITGrupe
                    : edit == ebPadalinys ? lblPadalinys
                    : edit == ebBuvvieta  ? Label50
                    : edit == ebKP        ? lblKP
                    : edit == ebMAA       ? lblMAA
                    : edit == ebBuh       ? lblBuh
                                          : nullptr;
    for (int i = 0; i < 4; ++i)
        if (edit == ebN[i]) label = lblN[i];
    if (!label) return;
    label->clear();
    const QString text = edit->text();
    if (text.isEmpty() || text == QLatin1String("+") || text == QLatin1String(" ")) return;
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok) return;  // a code that is no number names nothing
    if (edit == ebITGrupe) {
        label->setText(LookupCodeName(folder_, ddf::itgrupe::table_, code, CodeNamed, true).name);
    } else if (edit == ebPadalinys) {
        label->setText(LookupCodeName(folder_, ddf::Padal::table_, code, CodeDepartments, true).name);
        // placeText() reads the name labels and not the codes, so the label above has to be filled
        // before this call.
        lblV->setText(placeText());
    } else if (edit == ebBuvvieta) {
        label->setText(LookupCodeName(folder_, ddf::itvietos::table_, code, CodeNamed, true).name);
        if (!label->text().isEmpty()) lblV->setText(placeText());
    } else {
        // The remaining fields all hold employee codes: the chairman, the four members, the
        // responsible person and the one who compared the books.
        label->setText(InvPersonText(folder_, code));
    }
}

// Joins the company, department name and location name with commas; the location and its comma are
// left out while its label is empty.
QString TfrmITApyras::placeText() const {
    QString text = core::companySettings().company.IMPAV + QStringLiteral(", ") + lblPadalinys->text();
    if (!Label50->text().isEmpty()) text += QStringLiteral(", ") + Label50->text();
    return text;
}

bool TfrmITApyras::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Pairs each field with the list number handed to PickOnKey; fields that are not here,
        // such as ebIsak, get no list.
        const struct {
            QLineEdit *edit;
            int kind;
        } picks[] = {{ebKP, 1},     {ebN[0], 1},        {ebN[1], 1},      {ebN[2], 1},   {ebN[3], 1},
                     {ebMAA, 1},    {ebBuh, 1},         {ebPadalinys, 16}, {ebITGrupe, 34}, {ebKlase, 38},
                     {ebBuvvieta, 39}};
        // Only the plus of the numeric keypad counts, and the one on the main keys is typed as
        // usual. Returning true swallows the key, so it does not also end up in the field.
        if ((k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Plus)
            for (const auto &p : picks)
                if (o == p.edit && core::PickOnKey(p.kind, p.edit, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

// Gets the keys the focused widget did not use. On the heading sheets Enter and the arrows walk
// through the fields like a form.
void TfrmITApyras::keyPressEvent(QKeyEvent *e) {
    QWidget *focused = focusWidget();
    const bool inGrid = focused == tangible.grid || focused == lowValue.grid;
    const bool dataTab =
        PageControl1->currentWidget() == tangible.page || PageControl1->currentWidget() == lowValue.page;
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // Enter and Down are left alone on the material tabs, where Enter in the search field
        // already starts search() and moving the focus on would take it out of the grid.
        if (!inGrid && !dataTab) {
            focusNextChild();
            return;
        }
        break;
    case Qt::Key_Up:
        if (!inGrid) {
            focusPreviousChild();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void TfrmITApyras::recordCancel() { core::closeInFrame(this); }

namespace {

// The window's texts and totals as the container's header slots.
class InventoryWindowSource : public InventoryPrintSource {
public:
    explicit InventoryWindowSource(const TfrmITApyras &w) : w_(w) {}
    const InventoryDescription &printedDescription() const override {
        return w_.description();
    }
    QHash<int, QString> printedHeader() const override {
        // The keys are the slot numbers of the print forms and have to stay as they are. People,
        // group and department are passed by name, not by code. The fourth member sits at 117,
        // apart from 105 to 107.
        QHash<int, QString> h{{101, w_.ebNr->text()},       {102, w_.lblITGrupe->text()},
                              {103, w_.lblPadalinys->text()}, {104, w_.lblKP->text()},
                              {105, w_.lblN[0]->text()},    {106, w_.lblN[1]->text()},
                              {107, w_.lblN[2]->text()},    {117, w_.lblN[3]->text()},
                              {108, w_.ebIsak->text()},     {109, w_.ebData->text()},
                              {110, w_.lblMAA->text()},     {111, w_.ebNR1->text()},
                              {112, w_.ebNR2->text()},      {113, w_.ebStart->text()},
                              {114, w_.ebEnd->text()},      {115, w_.lblV->text()},
                              {116, w_.lblBuh->text()}};
        // Gives for example "2024 m.  Sausio 1d.", with two spaces before the month.
        h.insert(118, QString::number(w_.seMetai->value()) + QStringLiteral(" m.  ") + w_.cbMenuo->currentText());
        // Book count and value, fact count and value of each tab; the
        // low-value tab's fact totals come first in the numbering.
        const struct {
            const TfrmITApyras::DataTab *tab;
            int book, fact;
        } tabs[] = {{&w_.tangible, 171, 181}, {&w_.intangible, 173, 183}, {&w_.financial, 175, 185},
                    {&w_.lowValue, 187, 177}};
        for (const auto &t : tabs) {
            // Each base number takes the count and the next one the value: the tangible tab fills
            // 171 and 172 for the books, 181 and 182 for the facts. Tabs without rows of their
            // kind pass on their blank labels.
            h.insert(t.book, t.tab->totals[0]->text());
            h.insert(t.book + 1, t.tab->totals[1]->text());
            h.insert(t.fact, t.tab->totals[2]->text());
            h.insert(t.fact + 1, t.tab->totals[3]->text());
        }
        return h;
    }

private:
    const TfrmITApyras &w_;
};

}  // namespace

void TfrmITApyras::recordPrint() {
    // A cell still being typed into is written first.
    for (DataTab *t : {&tangible, &intangible, &financial, &lowValue}) {
        QWidget *f = QApplication::focusWidget();
        // An open editor is a child of the grid, and taking the focus from it makes it write its
        // text. When the grid itself has the focus no editor needs closing.
        if (f && f != t->grid && t->grid->isAncestorOf(f)) t->grid->setFocus();
    }
    // Lives on the stack, so the list may use it only until the call below returns.
    const InventoryWindowSource source(*this);
    printforms::ShowPrintFormList(19, 1, &source);
}

// Names the buttons this window has at all; toolbarState() then decides which of them can be
// pressed at the moment.
std::array<bool, core::RecordActionCount> TfrmITApyras::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

core::ToolbarState TfrmITApyras::toolbarState() const {
    if (working_) return core::availableOnly({core::ActionNutraukti});
    // Printing becomes available once form() has run; before that there are no rows to print.
    if (formedOnce_) return core::availableOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

void TfrmITApyras::loadSettings() {
    const InventorySettings s = ReadInventorySettings(core::session().pdbPath);
    CheckBox1->setChecked(s.isiminti);
    // Without the remember flag the stored texts are ignored and the fields keep their defaults.
    if (!s.isiminti) return;
    // Setting a code triggers codeChanged(), so the names beside the codes are filled in as well;
    // this is why loading has to follow the connections.
    ebKP->setText(s.pirmininkas);
    for (int i = 0; i < 4; ++i) ebN[i]->setText(s.nariai[i]);
    ebIsak->setText(s.pagrindas);
    ebData->setText(s.invdata);
    ebNR1->setText(s.paskPajNr);
    ebNR2->setText(s.paskIslNr);
    ebStart->setText(s.pradzia);
    ebEnd->setText(s.pabaiga);
}

// Writes all the texts whether or not remembering is on; the flag saved with them decides at the
// next opening if they are used.
void TfrmITApyras::saveSettings() {
    InventorySettings s;
    s.isiminti = CheckBox1->isChecked();
    s.pirmininkas = ebKP->text();
    for (int i = 0; i < 4; ++i) s.nariai[i] = ebN[i]->text();
    s.pagrindas = ebIsak->text();
    s.invdata = ebData->text();
    s.paskPajNr = ebNR1->text();
    s.paskIslNr = ebNR2->text();
    s.pradzia = ebStart->text();
    s.pabaiga = ebEnd->text();
    // A write not done is told there; the window closes all the same.
    WriteInventorySettings(core::session().pdbPath, s, pdbWaitMs);
}

void TfrmITApyras::closeEvent(QCloseEvent *e) {
    // Saved first, while the fields are still there to be read.
    saveSettings();
    QWidget::closeEvent(e);
}

void registerInventoryWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITApyras"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // Created without a parent and passed to showWindow() with the area.
                              // The data folder is taken from the session at opening and kept by
                              // the window from then on.
                              auto *w = new TfrmITApyras(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
