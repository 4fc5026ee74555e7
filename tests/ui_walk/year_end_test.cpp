// A year's end as the README gives it, followed literally through the
// program's windows on a company its first start made, with only what a user
// types: the chart, the balance sheet's and the profit and loss's
// definitions, the year's operations, the two summary operations of
// 2025.12.31 (Ctrl+P and Ctrl+S in the lines grid, the result account on a
// line of its own taking the difference), a backup, the period closing at
// 2026.01.01, the new year's openings, January and its reports.
//
// Worked by hand: 2025 brings 47.00 of income (5000) and 32.50 of expenses
// (6300) through the bank (2710): a result of 14.50. The summary operations
// post 5000 D 47.00 / 3420 K 47.00 and 6300 K 32.50 / 3420 D 32.50; the
// profit and loss of 2025 leaves them out: 47.00 / -32.50 / 14.50. At
// 2026.01.01 the openings are 2710 D 14.50 and 3420 K 14.50, income and
// expenses nil. January brings 20.00 of income and 10.00 of expenses: its
// profit and loss is 20.00 / -10.00 / 10.00, the bank 14.50 + 10.00 = 24.50,
// the result account -14.50.
#include "program_steps.h"

#include "core/ui/dictionary_windows.h"
#include "ledger/ui/opening_balances_window.h"
#include "ledger/ui/operation_card_window.h"
#include "ledger/ui/reports/general_ledger_window.h"
#include "ledger/ui/reports/report_params_window.h"
#include "maintenance/ui/closing_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

class YearEnd : public walk::ProgramSteps {
protected:
    // Every window closed and gone.
    void closeAll() {
        main_->closeAllChildren();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A key as a keyboard gives it: pressed in the control with the focus,
    // released in the one that has it then (a cell's editor closed by Enter
    // hands it back to its grid), what each posted run.
    static void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget *t = focus()) QTest::keyPress(t, k, m);
        QTest::qWait(5);
        if (QWidget *t = focus()) QTest::keyRelease(t, k, m);
        QTest::qWait(5);
    }
    // Typed into the grid's current cell, then Enter.
    static void cell(const QString &text) {
        type(text);
        press(Qt::Key_Return);
    }
    static QModelIndex at(ledger::TOperpForma *w) { return w->PDBGrid->currentIndex(); }
    // "Didžioji knyga" -> "Operacijos" -> "Buhalterinės operacijos", "Naujas":
    // the card of a new operation, its date typed.
    ledger::TOperpForma *newOperation(const char *date) {
        closeAll();
        EXPECT_NE(menu(core::Module::Ledger, core::ModuleTop::Operacijos, QStringLiteral("&1. Buhalterinės operacijos")),
                  nullptr);
        ctrl(Qt::Key_N);
        QTest::qWait(10);
        auto *w = activeAs<ledger::TOperpForma>();
        EXPECT_NE(w, nullptr) << (active() ? active()->metaObject()->className() : "none");
        if (!w) return nullptr;
        EXPECT_EQ(focus(), w->Edit4);
        type(QString::fromLatin1(date));
        press(Qt::Key_Tab);
        return w;
    }
    // The lines grid clicked, as a person comes into it.
    static void intoGrid(ledger::TOperpForma *w) {
        QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::qWait(20);
    }
    // "Užrašyti".
    void save(ledger::TOperpForma *w) {
        QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
        QTest::qWait(10);
        EXPECT_EQ(said(), QStringList());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Operacijos peržiūra"));
    }
    // An operation of one debit and one credit line: the account, Enter, the
    // amount, Enter on through the line; the credit line's account, Enter,
    // and on through its columns without an amount: it takes the difference.
    void operation(const char *date, const char *debit, const char *credit, const char *amount) {
        ledger::TOperpForma *w = newOperation(date);
        ASSERT_NE(w, nullptr);
        intoGrid(w);
        cell(QString::fromLatin1(debit));
        ASSERT_EQ(at(w).column(), ledger::ColDsuma);
        cell(QString::fromLatin1(amount));
        ASSERT_EQ(at(w), w->PDBGrid->model()->index(1, ledger::ColBsask));
        cell(QString::fromLatin1(credit));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        ASSERT_EQ(at(w).row(), 2);
        save(w);
    }
    // A year's summary operation: "Pajamų ir sąnaudų suvestinė" ticked, the
    // closing key in the lines grid, the result account on a line of its own.
    void summary(Qt::Key closingKey, const char *closed) {
        ledger::TOperpForma *w = newOperation("2025.12.31");
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton, {}, QPoint(5, w->CheckBox1->height() / 2));
        QTest::qWait(10);
        ASSERT_TRUE(w->CheckBox1->isChecked());
        intoGrid(w);
        press(closingKey, Qt::ControlModifier);
        EXPECT_EQ(said(), QStringList());
        ASSERT_EQ(w->PDBGrid->model()->rowCount(), 1);
        ASSERT_EQ(w->PDBGrid->model()->index(0, ledger::ColBsask).data().toString(), QString::fromLatin1(closed));
        // Enter through the filled line to a line of its own.
        for (int i = 0; i < 4 && at(w).row() == 0; ++i) press(Qt::Key_Return);
        ASSERT_EQ(at(w), w->PDBGrid->model()->index(1, ledger::ColBsask));
        cell(QStringLiteral("3420"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        save(w);
    }
    // An item of "Apdorojimas": the window it opened.
    QWidget *apdorojimas(const QString &caption) {
        QAction *item = nullptr;
        for (QAction *a : main_->menus()->apdorojimas()->actions())
            if (a->text() == caption) item = a;
        EXPECT_NE(item, nullptr) << caption.toStdString();
        if (!item) return nullptr;
        item->trigger();
        QTest::qWait(10);
        backToMain();
        return active();
    }
    // A report's rows with a figure, the rules and blank rows left out.
    static QStringList figures(const QStringList &rows) {
        QStringList out;
        for (const QString &r : rows)
            if (!r.startsWith(u'-') && !r.section(u'|', -1).isEmpty()) out << r;
        return out;
    }
    // A report of the ledger's "Ataskaitos" for the period: its grid's rows.
    QStringList report(const QString &item, const char *period) {
        closeAll();
        auto *query = dynamic_cast<ledger::TApForma *>(menu(core::Module::Ledger, core::ModuleTop::Ataskaitos, item));
        EXPECT_NE(query, nullptr);
        if (!query) return {};
        typeInto(query->Edit1, QString::fromLatin1(period), Qt::Key_unknown);
        ctrl(Qt::Key_W);
        QTest::qWait(10);
        auto *shown = window<ledger::LineReportWindow>();
        EXPECT_NE(shown, nullptr) << said().join('|').toStdString();
        return shown ? gridRows(shown->Grid) : QStringList();
    }
    // A definition's lines typed through its list's "Naujas": number, text,
    // accounts and type (0 "Sąskaita", 1 "Suma").
    void definitionLines(const QString &item, std::initializer_list<std::tuple<const char *, const char *, const char *, int>> lines) {
        closeAll();
        auto *list = dynamic_cast<core::DictionaryListWindow *>(menu(core::Module::Ledger, core::ModuleTop::Zodynai, item));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        for (const auto &[number, text, accounts, type] : lines) {
            ctrl(Qt::Key_N);
            auto *card = activeAs<core::DictionaryCardWindow>();
            ASSERT_NE(card, nullptr) << text;
            typeInto(card->edit(QStringLiteral("Numeris")), QString::fromLatin1(number));
            typeInto(card->edit(QStringLiteral("Tekstas")), QString::fromUtf8(text));
            // The type first: in a "Sąskaita" line's accounts "+" picks an account.
            click(card->radioGroup(QStringLiteral("Tipas"))->button(type));
            typeInto(card->edit(QStringLiteral("Saskaita")), QString::fromLatin1(accounts));
            ctrl(Qt::Key_W);
            EXPECT_EQ(said(), QStringList()) << text;
            ctrl(Qt::Key_X);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(YearEnd, TheReadmesYearEndThroughTheWindows) {
    core::setClock(QDateTime(QDate(2026, 1, 31), QTime(9, 0)));
    ASSERT_NO_FATAL_FAILURE(firstStart(QStringLiteral("Metai")));

    // ---- "Didžioji knyga" -> "Žodynai" -> "Sąskaitos": income typed
    // "Pajamos", expenses "Sąnaudos", the result account "Nuosavybė".
    ASSERT_NO_FATAL_FAILURE(chartOfAccounts({{"2710", "Pinigai banke", 0},
                                             {"3420", "Einamųjų metų pelnas (nuostoliai)", 1},
                                             {"5000", "Pardavimo pajamos", 2},
                                             {"6300", "Nuomos sąnaudos", 3}}));
    EXPECT_EQ(rows(QStringLiteral("SASK.DB"), {"BSASK", "SATIP"}), (QStringList{"2710|1", "3420|2", "5000|3", "6300|4"}));

    // ---- The balance sheet's and the profit and loss's lines.
    ASSERT_NO_FATAL_FAILURE(definitionLines(QStringLiteral("&5. Balanso apibrėžimas"),
                                            {{"10", "Pinigai", "2710", 0}, {"20", "Nuosavas kapitalas", "3420", 0}}));
    ASSERT_NO_FATAL_FAILURE(definitionLines(QStringLiteral("&6. Pelno (nuostolio) apibrėžimas"),
                                            {{"10", "Pajamos", "5000", 0},
                                             {"20", "Sąnaudos", "6300", 0},
                                             {"30", "Rezultatas", "10+20", 1}}));
    EXPECT_EQ(rows(QStringLiteral("APELNAS.DB"), {"Numeris", "Saskaita", "Tipas"}),
              (QStringList{"10|5000|1", "20|6300|1", "30|10+20|2"}));

    // ---- The year's operations.
    ASSERT_NO_FATAL_FAILURE(operation("2025.03.10", "2710", "5000", "47"));
    ASSERT_NO_FATAL_FAILURE(operation("2025.05.20", "6300", "2710", "32.5"));

    // ---- 1. and 2.: the year's summary operations.
    ASSERT_NO_FATAL_FAILURE(summary(Qt::Key_P, "5000"));
    ASSERT_NO_FATAL_FAILURE(summary(Qt::Key_S, "6300"));
    EXPECT_EQ(rows(QStringLiteral("Buh1.db"), {"Dnum", "Odata", "Otip"}),
              (QStringList{"1|2025.03.10|", "2|2025.05.20|", "3|2025.12.31|1", "4|2025.12.31|1"}));
    EXPECT_EQ(rows(QStringLiteral("buh2.db"), {"Dnum", "Bsask", "Sapoz", "Suma"}),
              (QStringList{"1|2710|1|47", "1|5000|2|47", "2|6300|1|32.5", "2|2710|2|32.5", "3|5000|1|47",
                           "3|3420|2|47", "4|3420|1|32.5", "4|6300|2|32.5"}));
    // The year's profit and loss leaves the summary out.
    EXPECT_EQ(figures(report(QStringLiteral("&5. Pelnas (nuostolis)"), "2025.01.01-2025.12.31")),
              (QStringList{"5000|Pardavimo pajamos|47.00", "|Iš viso : Pajamos|47.00", "6300|Nuomos sąnaudos|-32.50",
                           "|Iš viso : Sąnaudos|-32.50", "|Rezultatas|14.50"}));

    // ---- 3. A backup, "Apdorojimas" -> "Duomenų kopijavimas", into a folder.
    closeAll();
    QTemporaryDir copies;
    {
        QWidget *w = apdorojimas(QStringLiteral("&9. Duomenų kopijavimas"));
        ASSERT_NE(w, nullptr);
        click(w->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2")));  // "Nurodytoje direktorijoje"
        typeInto(w->findChild<QLineEdit *>(QStringLiteral("edCopyDirectory")), copies.path(), Qt::Key_unknown);
        ctrl(Qt::Key_W);
        QTest::qWait(20);
        backToMain();
        EXPECT_FALSE(QDir(copies.path()).entryList(QDir::Files).isEmpty()) << said().join('|').toStdString();
        said();
    }

    // ---- Then "Apdorojimas" -> "Laikotarpio uždarymas" at 2026.01.01.
    closeAll();
    {
        auto *w = dynamic_cast<maintenance::TfUzProc *>(apdorojimas(QStringLiteral("&7. Laikotarpio uždarymas")));
        ASSERT_NE(w, nullptr);
        typeInto(w->Edit1, QStringLiteral("2026.01.01"), Qt::Key_unknown);
        prompter_.answers = {core::Answer::Yes, core::Answer::Yes};
        ctrl(Qt::Key_W);
        QTest::qWait(20);
        backToMain();
        const QStringList texts = said();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.last(), QStringLiteral("Laikotarpio uždarymas baigtas.")) << texts.join('|').toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("Buh1.db"), {"Dnum"}), QStringList());

    // ---- 4. "Pradiniai likučiai": the balance-sheet accounts and the result
    // account with the year's result, the income and expense accounts nil.
    closeAll();
    {
        auto *w = dynamic_cast<ledger::TLikForma *>(
            menu(core::Module::Ledger, core::ModuleTop::Operacijos, QStringLiteral("&2. Pradiniai likučiai")));
        ASSERT_NE(w, nullptr);
        // Account, department, name, debit, credit, and the two in a currency.
        EXPECT_EQ(gridRows(w->grid()), (QStringList{"2710|0|Pinigai banke|14.50|0.00|0.00|0.00",
                                                    "3420|0|Einamųjų metų pelnas (nuostoliai)|0.00|14.50|0.00|0.00",
                                                    "5000|0|Pardavimo pajamos|0.00|0.00|0.00|0.00",
                                                    "6300|0|Nuomos sąnaudos|0.00|0.00|0.00|0.00"}));
        EXPECT_EQ(w->dateEdit()->text(), QStringLiteral("2026.01.01"));
    }

    // ---- January of the new year.
    ASSERT_NO_FATAL_FAILURE(operation("2026.01.12", "2710", "5000", "20"));
    ASSERT_NO_FATAL_FAILURE(operation("2026.01.26", "6300", "2710", "10"));

    // ---- 5. The profit and loss of January alone, the balance sheet.
    EXPECT_EQ(figures(report(QStringLiteral("&5. Pelnas (nuostolis)"), "2026.01.01-2026.01.31")),
              (QStringList{"5000|Pardavimo pajamos|20.00", "|Iš viso : Pajamos|20.00", "6300|Nuomos sąnaudos|-10.00",
                           "|Iš viso : Sąnaudos|-10.00", "|Rezultatas|10.00"}));
    // Opening, change, closing.
    EXPECT_EQ(figures(report(QStringLiteral("&4. Balansas"), "2026.01.01-2026.01.31")),
              (QStringList{"2710|Pinigai banke|14.50|10.00|24.50", "|Iš viso : Pinigai|14.50|10.00|24.50",
                           "3420|Einamųjų metų pelnas (nuostoliai)|-14.50|0.00|-14.50",
                           "|Iš viso : Nuosavas kapitalas|-14.50|0.00|-14.50"}));
    EXPECT_TRUE(modals_.isEmpty()) << modals_.join('|').toStdString();
}

}  // namespace
