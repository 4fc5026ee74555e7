// Query windows remember their controls in the database's settings file.
#include "core/widgets/query_params.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini/ini_file.h"

namespace {

// A query window as the report modules build them.
struct QueryWindow : QWidget {
    // The help context names the window's section in the settings file: 73005 gives "Query73005"
    // and 0 gives "Query0". Two windows with the same number therefore share their stored values,
    // which is how the tests reopen a window.
    explicit QueryWindow(int helpContext) {
        setProperty("helpContext", helpContext);
        remember = add<QCheckBox>(this, "CheckBoxIsiminti");
        option = add<QCheckBox>(this, "CheckBoxSkolos");
        client = add<QLineEdit>(this, "EditKlientas");
        kind = add<QComboBox>(this, "ComboBoxRusis");
        kind->addItems({"Visi", "Pirkėjai", "Tiekėjai"});
        auto *group = add<QGroupBox>(this, "GroupBox1");
        byDate = add<QRadioButton>(group, "RadioButtonData");
        byNumber = add<QRadioButton>(group, "RadioButtonNr");
        // Radio buttons under one parent exclude each other, so checking byNumber later clears
        // this one without further code.
        byDate->setChecked(true);
        account = add<QLineEdit>(group, "EditSaskaita");
        tabs = add<QTabWidget>(this, "PageControl1");
        // The pages start without a parent. addTab gives them to the tab widget, which then owns
        // them and the controls placed on them.
        auto *page1 = new QWidget;
        auto *page2 = new QWidget;
        tabs->addTab(page1, "Laikotarpis");
        tabs->addTab(page2, "Kita");
        from = add<QDateEdit>(page1, "DateEditNuo");
        // Unlike the QDateEdit on the first page this is a plain line edit, so its date is free
        // text and ClearEdits empties it.
        to = add<QLineEdit>(page2, "DateEditIki");
        grid = add<QTableView>(this, "DBGrid1");
        model.setRowCount(5);
        model.setColumnCount(2);
        grid->setModel(&model);
        params = new core::TUzklParametrai(this);
        params->CheckBoxIsiminti = remember;
    }
    template <class W>
    static W *add(QWidget *parent, const char *name) {
        // The object name doubles as the key in the settings file, so a renamed control no longer
        // finds its old value. The parent owns the new widget.
        auto *w = new W(parent);
        w->setObjectName(name);
        return w;
    }
    QCheckBox *remember, *option;
    QLineEdit *client, *account, *to;
    QComboBox *kind;
    QRadioButton *byDate, *byNumber;
    QTabWidget *tabs;
    QDateEdit *from;
    QTableView *grid;
    // setModel takes no ownership, so the model lives here as a member beside the grid that shows
    // it.
    QStandardItemModel model;
    core::TUzklParametrai *params;
};

class QueryParamsTest : public ::testing::Test {
protected:
    QString pdb() const { return dir.filePath("Imone.pdb"); }
    QTemporaryDir dir;
};

// The first window is destroyed before the second is built, so the values checked can only have
// come through the file. Each value set differs from the control's default; otherwise a Load that
// did nothing would pass.
TEST_F(QueryParamsTest, SavedWindowRestoresItsControls) {
    {
        QueryWindow w(73005);
        w.remember->setChecked(true);
        w.option->setChecked(true);
        // Quotes and Lithuanian letters must come back from the file unchanged.
        w.client->setText("UAB \"Ąžuolas\"");
        w.kind->setCurrentIndex(2);
        w.byNumber->setChecked(true);
        w.account->setText("2410");
        w.tabs->setCurrentIndex(1);
        w.from->setDate(QDate(2026, 3, 5));
        w.to->setText("2026.03.31");
        w.grid->setCurrentIndex(w.model.index(3, 0));
        w.params->Save(pdb());
    }
    ini::IniFile f(pdb());
    EXPECT_EQ(f.readString("Query73005", "@@Isiminti"), "1");
    EXPECT_EQ(f.readString("Query73005", "ComboBoxRusis"), "2");
    // The grid row is stored counting from one: row index 3 is written as "4". The combo box above
    // keeps its zero-based index.
    EXPECT_EQ(f.readString("Query73005", "DBGrid1"), "4");

    QueryWindow w(73005);
    w.params->Load(pdb());
    EXPECT_TRUE(w.remember->isChecked());
    EXPECT_TRUE(w.option->isChecked());
    EXPECT_EQ(w.client->text(), "UAB \"Ąžuolas\"");
    EXPECT_EQ(w.kind->currentIndex(), 2);
    EXPECT_TRUE(w.byNumber->isChecked());
    EXPECT_FALSE(w.byDate->isChecked());
    EXPECT_EQ(w.account->text(), "2410");
    EXPECT_EQ(w.tabs->currentIndex(), 1);
    EXPECT_EQ(w.from->date(), QDate(2026, 3, 5));
    EXPECT_EQ(w.to->text(), "2026.03.31");
    EXPECT_EQ(w.grid->currentIndex().row(), 3);

    // Another window has its own section; a stored grid row past the end is ignored.
    QueryWindow other(0);
    // Section Query0 was never written, so Load leaves the controls of this window at their
    // defaults.
    other.params->Load(pdb());
    EXPECT_EQ(other.params->SectionName, "Query0");
    EXPECT_FALSE(other.remember->isChecked());
    EXPECT_TRUE(other.client->text().isEmpty());
    // Stored row 9 means index 8, but the model has only five rows, so Load must leave the current
    // row at 1.
    ini::IniFile(pdb()).writeInteger("Query73005", "DBGrid1", 9);
    QueryWindow shorter(73005);
    shorter.grid->setCurrentIndex(shorter.model.index(1, 0));
    shorter.params->Load(pdb());
    EXPECT_EQ(shorter.grid->currentIndex().row(), 1);
}

// The first save runs with the remember box on, the second with it off. The second may change only
// the remember flag, and a later Load must then leave the controls alone.
TEST_F(QueryParamsTest, RememberOffStoresNothingAndRestoresNothing) {
    {
        QueryWindow w(500);
        w.remember->setChecked(true);
        w.client->setText("Senas");
        w.params->Save(pdb());
    }
    {
        QueryWindow w(500);
        w.params->Load(pdb());
        // This has to follow Load, which brings the box back checked from the first save.
        w.remember->setChecked(false);
        w.client->setText("Naujas");
        w.kind->setCurrentIndex(1);
        w.params->Save(pdb());
    }
    ini::IniFile f(pdb());
    EXPECT_EQ(f.readString("Query500", "@@Isiminti"), "0");
    EXPECT_EQ(f.readString("Query500", "EditKlientas"), "Senas");  // older values stay, unread
    // The second window had index 1 selected, so "0" shows that its Save skipped the combo box and
    // kept the first window's value.
    EXPECT_EQ(f.readString("Query500", "ComboBoxRusis"), "0");

    QueryWindow w(500);
    w.params->Load(pdb());
    EXPECT_FALSE(w.remember->isChecked());
    EXPECT_TRUE(w.client->text().isEmpty());
}

TEST_F(QueryParamsTest, ClearEditsEmptiesEditsOnly) {
    QueryWindow w(1);
    w.client->setText("x");
    w.account->setText("y");
    w.to->setText("2026.01.01");
    w.option->setChecked(true);
    w.kind->setCurrentIndex(1);
    // The window itself is passed as the root, and the search for edits goes below its direct
    // children into the group box and the tab page.
    w.params->ClearEdits(&w);
    EXPECT_TRUE(w.client->text().isEmpty());
    EXPECT_TRUE(w.account->text().isEmpty());  // in a group box
    EXPECT_TRUE(w.to->text().isEmpty());       // on a page
    EXPECT_TRUE(w.option->isChecked());
    EXPECT_EQ(w.kind->currentIndex(), 1);
}

}  // namespace
