/*
 * Lets the user pick stock for a grid cell: one window lists balances by goods and department, the
 * other the lots of one goods item that carry a text. A request enters through reopen, which must
 * store the target and the filter before it opens the window, because fill builds its query from
 * that filter. A choice hides the window and writes the values into the target grid. Each window
 * exists once and is reused, so its last choice can still be read afterwards. A separate function
 * opens the goods picker for stocked goods.
 */
#include "stock/ui/stock_pickers.h"

#include "core/company_settings.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/sort_grid.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/sql_keys.h"
#include "refdata/open_requests.h"
#include "core/widgets/pick_list.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock {

namespace {

// The title comes first here but second in GridColumn. For most columns the two are the same text;
// the price columns differ, such as "Pardavimo kaina" over the field Rkaina.
core::GridColumn pickerColumn(const QString &title, const QString &field,
                              const QString &format = {}) {
    return {field, title, format};
}

// A QPointer turns null when its window is destroyed, so the next request builds a new window
// instead of using a dangling pointer.
QPointer<TfPasirinkLikut> gStock;
QPointer<TfPasirinkPrTeksta> gText;

template <class W>
W &singletonOf(QPointer<W> &p) {
    if (!p) {
        // The window gets no parent that would delete it, so its deletion is tied to the program's
        // quit. With the window as the receiver, the connection vanishes if it is destroyed
        // earlier.
        p = new W;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, p.data(), &QObject::deleteLater);
    }
    return *p;
}

}  // namespace

// ---------------------------------------------------------------- stock

TfPasirinkLikut::TfPasirinkLikut()
    : PickerWindowBase(QStringLiteral("fPasirinkLikut"),
                       QStringLiteral("Pasirinkti sandėliuojamą prekę")) {
    using core::LotSearch;
    resize(760, 400);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_, 1);
    auto *bar = new QWidget(this);
    lay->addWidget(bar);
    search_ = new LotSearch(this, bar,
                            {{1, QStringLiteral("Preke"), LotSearch::Equals},
                             {2, QStringLiteral("Padalinys"), LotSearch::EqualsStepping},
                             {3, QStringLiteral("Pavadinimas"), LotSearch::Contains},
                             {4, QStringLiteral("Artikulas"), LotSearch::Contains},
                             {7, QStringLiteral("Paieska"), LotSearch::Contains}});
    // The array maps a column's position to a search mode, so it must follow the column order set
    // below. Column 2 (Pavadinimas) gives mode 3 and column 7 (Paieska) mode 7; the prices and the
    // balance have 0 and leave the mode as it is.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        static const int modes[] = {1, 2, 3, 4, 0, 0, 0, 7};
        if (c >= 0 && c < 8 && modes[c]) search_->setMode(modes[c]);
    });
    for (int id : {1, 2, 3, 4, 7}) {
        // The digit is the mode's own number, so Ctrl+7 selects Paieska; there are no modes 5 and
        // 6.
        auto *sc =
            new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + id)), this);
        connect(sc, &QShortcut::activated, this, [this, id] { search_->setMode(id); });
    }
    const core::CompanySettings &cs = core::companySettings();
    // The field names are the aliases of the SELECT in fill(), and chooseCurrent() reads the row
    // by them; rename them together.
    model_->setColumns(
        {pickerColumn(QStringLiteral("Preke"), QStringLiteral("Preke")),
         pickerColumn(QStringLiteral("Padalinys"), QStringLiteral("Padalinys")),
         pickerColumn(QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas")),
         pickerColumn(QStringLiteral("Artikulas"), QStringLiteral("Artikulas")),
         pickerColumn(QStringLiteral("Pardavimo kaina"), QStringLiteral("Rkaina"),
                      cs.salePriceFormat),
         pickerColumn(QStringLiteral("Kaina su PVM"), QStringLiteral("KainaSuPVM"),
                      cs.salePriceFormat),
         pickerColumn(QStringLiteral("Likutis"), QStringLiteral("Likutis"), cs.quantityFormat),
         pickerColumn(QStringLiteral("Paieska"), QStringLiteral("Paieska"))});
}

namespace {

// A table of the data folder under its alias, named %<n> in the SQL (loadRows
// puts the table's SQL name there).
db::SqlTable pickerTable(const char *table, int n, const char *alias) {
    // The number n is the table's place, counted from 1, in the list given to loadRows: PrekJud is
    // 1 and prekes 2 in the stock list.
    return db::SqlTable(u'%' + QString::number(n),
                        db::Folder::tableDef(core::session().dataFolder, QString::fromLatin1(table)),
                        QString::fromLatin1(alias));
}

}  // namespace

void TfPasirinkLikut::reopen(const core::OpenRequest &request) {
    setTarget(qobject_cast<QWidget *>(request.PickTarget.data()));
    setDepartmentFilter(request.RecordKey.toString());
    open();
}

// One row is the balance of one goods item in one department, summed over its lots whose PardPoz
// is 0 or null. Lots with Kiekis 10 and 5 and PardKie 4 and null give 15 - 4 = 11. The left join
// keeps lots whose code has no match in prekes, with the name left empty.
void TfPasirinkLikut::fill() {
    const db::SqlTable j = pickerTable(ddf::PrekJud::table_, 1, "j"), p = pickerTable(ddf::prekes::table_, 2, "p");
    // The three-argument arg() replaces in a single pass, so "%1" and "%2" are put back as they
    // were for loadRows, and only %3 receives the join condition.
    QString sql = QStringLiteral(
                      "SELECT j.PrKodas AS Preke, j.Pkodas AS Padalinys, p.PrPav AS Pavadinimas, "
                      "p.Artikulas AS Artikulas, p.RKaina AS Rkaina, p.KainaSuPVM AS KainaSuPVM, "
                      "SUM(ifnull(j.Kiekis,0)) - SUM(ifnull(j.PardKie,0)) AS Likutis, p.Paieska AS Paieska "
                      "FROM %1 j LEFT JOIN %2 p ON %3 WHERE ifnull(j.PardPoz,0) = 0")
                      .arg(QStringLiteral("%1"), QStringLiteral("%2"),
                           p.where(QString::fromLatin1(ddf::prekes::PrKodas), QStringLiteral("="),
                                   QStringLiteral("j.PrKodas")));
    QVariantList binds;
    // An empty filter lists all departments. Otherwise the value is bound to ?1, not pasted into
    // the SQL, and the bind must be added together with the condition.
    if (!departmentFilter_.isEmpty()) {
        sql += QStringLiteral(" AND ") +
               j.where(QString::fromLatin1(ddf::PrekJud::Pkodas), QStringLiteral("="), QStringLiteral("?1"));
        binds << departmentFilter_;
    }
    sql += QStringLiteral(" GROUP BY j.PrKodas, j.Pkodas ORDER BY j.PrKodas, j.Pkodas");
    loadRows(sql, {ddf::PrekJud::table_, ddf::prekes::table_}, binds);
}

bool TfPasirinkLikut::eventFilter(QObject *o, QEvent *e) {
    // A printable key typed in the grid starts the search text.
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter and Ctrl combinations are left to the base class and the shortcuts. Other
        // printable keys are appended to the search text, so "a" after "bo" gives "boa"; the edit
        // then has the focus and takes the following keys itself.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && !k->text().isEmpty() &&
            k->text().at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            search_->edit()->setText(search_->edit()->text() + k->text());
            search_->edit()->setFocus();
            search_->edit()->setCursorPosition(static_cast<int>(search_->edit()->text().size()));
            return true;
        }
    }
    return PickerWindowBase::eventFilter(o, e);
}

void TfPasirinkLikut::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    // The code and department are kept even when no data grid is the target, so a caller can still
    // read them from the window.
    pickedCode_ = model_->text(row, QStringLiteral("Preke"));
    pickedDepartment_ = model_->text(row, QStringLiteral("Padalinys"));
    const QString article = model_->text(row, QStringLiteral("Artikulas"));
    core::PickReceiver *g = dataGridTarget();
    const bool departmentGiven = !departmentFilter_.isEmpty();
    hide();
    if (!g) return;
    const QString field = g->selectedFieldName();
    // Picked from the Artikulas cell, the article goes there and the code into Kodas; any other
    // selected cell receives the code itself.
    if (field.compare(QStringLiteral("Artikulas"), Qt::CaseInsensitive) != 0) {
        g->setFieldValue(field, pickedCode_);
    } else {
        g->setFieldValue(QStringLiteral("Artikulas"), article);
        g->setFieldValue(QStringLiteral("Kodas"), pickedCode_);
    }
    // A list opened for one department leaves the target's department alone. Without a filter the
    // lot's department is written to Pkodas or, if the grid lacks it, to Padalinys; a grid with
    // neither gets none.
    if (!departmentGiven) {
        if (g->hasField(QStringLiteral("Pkodas")))
            g->setFieldValue(QStringLiteral("Pkodas"), pickedDepartment_);
        else if (g->hasField(QStringLiteral("Padalinys")))
            g->setFieldValue(QStringLiteral("Padalinys"), pickedDepartment_);
    }
    // Called last, when the code and the department are both in the line.
    g->columnExit();
}

// ---------------------------------------------------------------- goods texts

TfPasirinkPrTeksta::TfPasirinkPrTeksta()
    : PickerWindowBase(QStringLiteral("fPasirinkPrTeksta"),
                       QStringLiteral("Pasirinkti prekės tekstą")) {
    resize(520, 320);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
    model_->setColumns({pickerColumn(QStringLiteral("Dnum"), QStringLiteral("Dnum")),
                        pickerColumn(QStringLiteral("Tekstas"), QStringLiteral("Tekstas")),
                        pickerColumn(QStringLiteral("Likutis"), QStringLiteral("Likutis"),
                                     core::companySettings().quantityFormat)});
}

void TfPasirinkPrTeksta::reopen(const core::OpenRequest &request) {
    setTarget(qobject_cast<QWidget *>(request.PickTarget.data()));
    // A key that is no number becomes 0, and the list then looks for goods code 0.
    setGoodsCode(request.RecordKey.toInt());
    open();
}

void TfPasirinkPrTeksta::fill() {
    core::SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    // The item's lots through the index on the goods code, in the order they
    // were added.
    const db::SqlTable j = pickerTable(ddf::PrekJud::table_, 1, "j");
    const db::SqlTable i = pickerTable(ddf::prekinfo::table_, 2, "i");
    const auto eq = [](const db::SqlTable &t, const char *field, const QString &value) {
        return t.where(QString::fromLatin1(field), QStringLiteral("="), value);
    };
    // A lot is one row here, without summing. The text is joined by its number and the goods code
    // together, and the condition on Tekstas drops lots without a text despite the left join.
    // TekstoNr and Kaina have no column in the window; they are selected for chooseCurrent().
    const QString sql =
        QStringLiteral("SELECT j.Dnum AS Dnum, i.Tekstas AS Tekstas, ifnull(j.Kiekis,0) - ifnull(j.PardKie,0) AS "
                       "Likutis, j.TekstoNr AS TekstoNr, j.Kaina AS Kaina "
                       "FROM %1 j LEFT JOIN %2 i ON %3 AND %4 "
                       "WHERE ifnull(j.PardPoz,0) = 0 AND ifnull(i.Tekstas,'') <> '' AND %5 ORDER BY %6")
            .arg(QStringLiteral("%1"), QStringLiteral("%2"),
                 eq(i, ddf::prekinfo::TekstoNr, QStringLiteral("j.TekstoNr")),
                 eq(i, ddf::prekinfo::PrKodas, QStringLiteral("j.PrKodas")),
                 eq(j, ddf::PrekJud::PrKodas, QStringLiteral("?1")), j.addedOrder());
    loadRows(sql, {ddf::PrekJud::table_, ddf::prekinfo::table_}, {goodsCode_});
}

void TfPasirinkPrTeksta::chooseCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    pickedText_ = model_->text(row, QStringLiteral("Tekstas"));
    const QVariant number = model_->value(row, QStringLiteral("TekstoNr"));
    const QVariant cost = model_->value(row, QStringLiteral("Kaina"));
    core::PickReceiver *g = dataGridTarget();
    hide();
    if (!g) return;
    g->setFieldValue(g->selectedFieldName(), pickedText_);
    g->setFieldValue(QStringLiteral("TekstoNr"), number);
    // The text and its number are written to whatever grid is the target, but the lot's cost only
    // to one that has a Savikaina field.
    if (g->hasField(QStringLiteral("Savikaina")))
        g->setFieldValue(QStringLiteral("Savikaina"), cost);
    g->columnExit();
}

// ---------------------------------------------------------------- windows

void pickStockedGoods(QWidget *target) {
    if (!core::CanReceivePick(target)) return;
    QMdiArea *area = nullptr;
    // Climbs from the target through its parents to the MDI area around it; the area stays null
    // when the target is not inside one.
    for (QWidget *p = target; p && !area; p = p->parentWidget()) area = qobject_cast<QMdiArea *>(p);
    core::OpenRequest r(QStringLiteral("TPasGrPrek"));
    r.PickTarget = target;
    refdata::GoodsPickerRequest stocked;
    stocked.stockedOnly = true;
    r.carry(stocked);
    core::FormRegistry::instance().openSingle(r, area);
}

TfPasirinkLikut &stockPicker() {
    return singletonOf(gStock);
}
TfPasirinkPrTeksta &goodsTextPicker() {
    return singletonOf(gText);
}

// Deletes the windows at once, so references obtained earlier become invalid; the next call of an
// accessor creates a new window.
void destroyStockPickers() {
    auto kill = [](auto &p) {
        if (p) {
            p->hide();
            delete p.data();
        }
        p = nullptr;
    };
    kill(gStock);
    kill(gText);
}

void registerStockPickers(core::FormRegistry &registry) {
    // The factory hands out the one shared window, already pointed at the new request, and makes
    // no use of the MDI area.
    registry.registerForm(QStringLiteral("TfPasirinkLikut"), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              TfPasirinkLikut &w = stockPicker();
                              w.reopen(request);
                              return &w;
                          });
    registry.registerForm(QStringLiteral("TfPasirinkPrTeksta"), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
                              TfPasirinkPrTeksta &w = goodsTextPicker();
                              w.reopen(request);
                              return &w;
                          });
}

}  // namespace stock
