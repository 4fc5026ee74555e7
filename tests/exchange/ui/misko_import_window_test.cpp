// The Miško Skaita import by keys and mouse: the file typed, Tab to
// "Atrinkti" and Enter stages the invoice ("Duomenys atrinkti.", the grid
// shows it), Space on its row clears "Formuoti" (the forming passes it
// over), a double click sets it again, Enter on "Suformuoti dokumentus"
// forms it (message 35); the file remembered when the window opens again.
// Between the steps the staged date and name are typed over in the grid; a
// date that is no date is refused and nothing of it stored.
#include "exchange/ui/sales_file_windows.h"

#include "core/clock.h"
#include "core/prompter.h"
#include "platform/db/folder.h"
#include "support/qstring_text.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/table_rows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPair>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each key goes where a person's would: to the widget with the focus (the
// cell editor once a key opened it).
void typeStagedKeys(const QString &text) {
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

class MiskoImportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        core::session().pdbPath = pdbPath();
        core::setClock(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        for (const char *t : {"prekes.db", "Pirktiek.db", "pvm.db", "Padal.db", "pard1.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        testsupport::InsertRow(dataFolder(), QStringLiteral("prekes.db"),
                               {{"PrKodas", 50}, {"PrPav", "Rastai"}, {"Paieska", "RAST"}});
        testsupport::InsertRow(dataFolder(), QStringLiteral("Pirktiek.db"),
                               {{"Tpkodas", 601}, {"TPav", "UAB Pirkejas"}, {"Ikodas", "222"}});
    }
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    core::ScopedPrompter scope_{&prompter_};
};

TEST_F(MiskoImportWindowTest, SelectedAndFormedByKeys) {
    const QString path = work_.filePath(QStringLiteral("misko.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2024.03.05;MS-1;;;;;;;;X;;;2;10;20;0;;;RAST;;;21;222;;;;\r\n");
    }
    {
        exchange::TfImportMiskoSkaita w(dataFolder(), pdbPath());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importas iš \"Miško Skaitos\""));
        w.fileEdit()->setFocus();
        QTest::keyClicks(w.fileEdit(), path);
        QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.selectButton());
        QTest::keyClick(w.selectButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti.")});
        ASSERT_EQ(w.salesGrid()->model()->rowCount(), 1);
        EXPECT_EQ(w.salesGrid()->model()->index(0, 0).data().toString(), QStringLiteral("MS-1"));
        // Space on the row clears "Formuoti": the forming passes it over.
        QTableView *grid = w.salesGrid();
        const QVariant toForm = grid->model()->index(0, 5).data(Qt::CheckStateRole);
        EXPECT_EQ(toForm.toInt(), int(Qt::Checked));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(grid->model()->index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        w.selectButton()->setFocus();
        QTest::keyClick(w.selectButton(), Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), w.formButton());
        QTest::keyClick(w.formButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nNieko neimportuota."));
        EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("pard1.db")), 0);
        // A double click sets it again.
        const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        EXPECT_EQ(grid->model()->index(0, 5).data(Qt::CheckStateRole), toForm);
        w.formButton()->setFocus();
        QTest::keyClick(w.formButton(), Qt::Key_Return);
        EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 1, atmesta: 0."));
        const auto sale = testsupport::FindRow(dataFolder(), QStringLiteral("pard1.db"), {1});
        ASSERT_TRUE(sale.has_value());
        EXPECT_EQ(sale->text("DokumentoNr"), QStringLiteral("MS-1"));
        EXPECT_DOUBLE_EQ(sale->number("Suma"), 20.0);
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w.grab().save(qEnvironmentVariable("TARVEL_SHOTS") + QStringLiteral("/TfImportMiskoSkaita.png"));
        w.close();
    }
    exchange::TfImportMiskoSkaita again(dataFolder(), pdbPath());
    EXPECT_EQ(again.fileEdit()->text(), path);
}

TEST_F(MiskoImportWindowTest, StagedValuesTypedOverInTheGrid) {
    const QString path = work_.filePath(QStringLiteral("misko.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2024.03.05;MS-1;;;;;;;;X;;;2;10;20;0;;;RAST;;;21;222;;;;\r\n"
                "2024.03.06;MS-2;;;;;;;;X;;;1;10;10;0;;;RAST;;;21;222;;;;\r\n");
    }
    exchange::TfImportMiskoSkaita w(dataFolder(), pdbPath());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.fileEdit()->setFocus();
    QTest::keyClicks(w.fileEdit(), path);
    QTest::keyClick(w.fileEdit(), Qt::Key_Tab);
    QTest::keyClick(w.selectButton(), Qt::Key_Return);
    ASSERT_EQ(prompter_.texts(), QStringList{QStringLiteral("Duomenys atrinkti.")});
    QTableView *grid = w.salesGrid();
    QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->index(0, 0).data().toString(), QStringLiteral("MS-1"));
    ASSERT_EQ(m->index(1, 0).data().toString(), QStringLiteral("MS-2"));
    for (int c : {0, 2, 4, 5}) EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;

    // MS-1: a month that is none refused, the staged date kept.
    grid->setFocus();
    grid->setCurrentIndex(m->index(0, 1));
    prompter_.asked.clear();
    typeStagedKeys(QStringLiteral("2024.13.01"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ")});
    EXPECT_EQ(grid->currentIndex(), m->index(0, 1));
    // MS-2: date and name typed over, the grid left down to it and back.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), m->index(1, 1));
    typeStagedKeys(QStringLiteral("2024.03.20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), m->index(1, 3));
    typeStagedKeys(QStringLiteral("UAB Kitas"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    w.formButton()->setFocus();
    QTest::keyClick(w.formButton(), Qt::Key_Return);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Duomenų importas įvykdytas.\nImportuota dokumentų: 2, atmesta: 0."));
    QMap<QString, QPair<QDate, QString>> formed;
    for (const testsupport::StoredRow &sale : testsupport::ReadRows(dataFolder(), QStringLiteral("pard1.db")))
        formed[sale.text("DokumentoNr")] = {sale.date("FaktD"), sale.text("TPav")};
    ASSERT_EQ(formed.size(), 2);
    EXPECT_EQ(formed.value(QStringLiteral("MS-1")).first, QDate(2024, 3, 5));
    EXPECT_EQ(formed.value(QStringLiteral("MS-2")).first, QDate(2024, 3, 20));
    EXPECT_EQ(formed.value(QStringLiteral("MS-2")).second, QStringLiteral("UAB Kitas"));
    w.close();
}

}  // namespace
