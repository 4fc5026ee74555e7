// Every window the modules register, opened on a company database with a
// little reference data and driven by the keyboard: typed into, moved in with
// Tab, Enter and the arrows, saved with "Gerai", closed and opened again. No
// window may crash, leave an empty frame or a modal dialog, or lose a value it
// saved; the editable grids refuse a letter in a number cell and a date that
// does not exist with the conversion message and keep what was committed.
#include "walk_support.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/table_changes.h"
#include "core/ui/grid_edit_view.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kConvertMessage = QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! ");

class WindowWalk : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Pirkėjas"}});
        listener_ = core::listenForTableWrites([this](const QString &table) { written_ << table; });
    }
    void TearDown() override {
        core::stopListeningForTableWrites(listener_);
        ProgramFixture::TearDown();
    }

    // The window of the class opened as the menu opens it, in front, the
    // focus on its first control; null when it showed no window of its own.
    QPointer<QWidget> open(const QString &cls) {
        modals.clear();
        prompter_.asked.clear();
        // A window of its own that closed (a report, a pick list) leaves no
        // window active; the user clicks the program again.
        if (!host->isActiveWindow()) {
            host->activateWindow();
            [&] { ASSERT_TRUE(QTest::qWaitForWindowActive(host.get())); }();
        }
        QPointer<QWidget> w = core::FormRegistry::instance().open(core::OpenRequest(cls), area);
        QCoreApplication::processEvents();
        if (!w || !w->isVisible()) return nullptr;
        core::bringToFront(w);
        core::focusFirstControl(w);
        return w;
    }
    // Closes what is open, as "Nutraukti" and the frame's close do.
    void closeAll(QPointer<QWidget> w) {
        if (w)
            if (auto *rw = dynamic_cast<core::RecordWindow *>(w.data())) rw->recordCancel();
        QCoreApplication::processEvents();
        if (w && w->isVisible()) core::closeWithFrame(w);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(emptyFrames().isEmpty()) << emptyFrames().join(", ").toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Whatever stayed open (a question kept it) is closed for the next window.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    // "Gerai" as the user presses it, from the control that has the focus;
    // true when the data folder was written.
    bool pressGerai() {
        if (!toolbar->action(core::ActionGerai)->isEnabled() || !target()) return false;
        written_.clear();
        // A window that asks before it saves ("Įrašyti pakeitimus į duomenų
        // bazę ?") is answered "Taip", as the user saving does.
        prompter_.answers = {core::Answer::Yes};
        QFileInfo file(dataFolder() + QStringLiteral("/tarvel.sqlite"));
        const QDateTime before = file.lastModified();
        key(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        prompter_.answers.clear();
        file.refresh();
        // Reports fill work tables of their own ("Paglik900_6.db"): not a save.
        for (const QString &t : std::as_const(written_))
            if (!t.contains(QLatin1Char('_'))) return true;
        return file.lastModified() != before;
    }
    // A message after "Gerai" other than the question before the save.
    bool toldSomething() const {
        for (const QString &t : prompter_.texts())
            if (t != QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?")) return true;
        return false;
    }
    // The text shown anywhere in the window: edits, combo boxes, grid cells.
    static bool shows(QWidget *w, const QString &text) {
        for (QLineEdit *e : w->findChildren<QLineEdit *>())
            if (e->text() == text) return true;
        for (QComboBox *c : w->findChildren<QComboBox *>())
            if (c->currentText() == text) return true;
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *m = v->model();
            if (!m) continue;
            for (int r = 0; r < qMin(m->rowCount(), 500); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->index(r, c).data().toString() == text) return true;
        }
        return false;
    }
    // Shown by the window, or by a card on one of its next records ("Kitas").
    bool findsAgain(QPointer<QWidget> w, const QString &text) {
        for (int n = 0; w && n < 6; ++n) {
            if (shows(w, text)) return true;
            if (!toolbar->action(core::ActionKitas)->isEnabled()) return false;
            key(Qt::Key_D, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        return false;
    }
    // The editable grid the focus is in, with its own model; null otherwise.
    static core::GridEditView *focusedGrid() {
        for (QWidget *t = target(); t; t = t->parentWidget())
            if (auto *g = qobject_cast<core::GridEditView *>(t)) return g->editModel() ? g : nullptr;
        return nullptr;
    }
    static int firstColumnOf(core::GridEditView *g, int row, core::GridEditColumn::Kind kind) {
        const QList<core::GridEditColumn> &cols = g->editModel()->columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].kind == kind && !g->isColumnHidden(c) &&
                (g->model()->flags(g->model()->index(row, c)) & Qt::ItemIsEditable))
                return c;
        return -1;
    }
    // A click on the cell, then the text typed and Enter.
    void typeIntoCell(core::GridEditView *g, int row, int column, const QString &text, Qt::Key end = Qt::Key_Return) {
        g->scrollTo(g->model()->index(row, column));
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        type(text);
        key(end);
        QCoreApplication::processEvents();
    }

    int listener_ = 0;
    QStringList written_;
};

TEST_F(WindowWalk, EveryRegisteredWindowOpensTakesKeysAndClosesWhole) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList walked;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls)) continue;
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;  // a dialog the watch closed, or a message instead
        walked << cls;
        // The first editable field or cell takes a key, then the keys that move.
        type(QStringLiteral("1"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        QCoreApplication::processEvents();
        closeAll(w);
    }
    EXPECT_GT(walked.size(), 40) << walked.join(", ").toStdString();
}

// What a window saved with "Gerai" is there when it is opened again: the
// value typed into its first editable field or cell, as the field or cell
// showed it once left.
TEST_F(WindowWalk, EveryWindowShowsAgainWhatItSaved) {
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList saved, lost, said;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls)) continue;
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        QPointer<QWidget> first = target();
        auto *edit = qobject_cast<QLineEdit *>(first.data());
        if (edit) edit->selectAll();  // typed over, as a user does
        type(QStringLiteral("97"));
        QPersistentModelIndex cell;
        if (auto *view = qobject_cast<QAbstractItemView *>(first.data())) cell = view->currentIndex();
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        // The value as the field or the cell shows it once left.
        QString committed;
        if (edit && first) committed = edit->text();
        else if (cell.isValid()) committed = cell.data().toString();
        const bool wrote = w && pressGerai();
        const bool told = toldSomething();
        // The messages the windows give for what the walk typed: a date that
        // is none, an account not in the chart, a code that exists, a backup
        // made, a receipt or payment with neither client nor method (stored
        // unconfirmed), the period closing's two questions (the second
        // answered "Ne", so nothing is closed), a VAT declaration of a company
        // with no declaration lines, a fixed-asset dictionary code that does
        // not exist, a contract or order without its client. Any other text
        // after "Gerai" is a fault.
        static const QStringList expected = {
            QStringLiteral("Klaidinga data: "), QStringLiteral("Sąskaitos 97 nėra žodynuose!"),
            QStringLiteral("Sąskaitos  nėra žodynuose!"), QStringLiteral("Nepavyko išsaugoti. Yra pasikartojančių kodų."),
            QStringLiteral("Duomenų kopijavimas sėkmingai baigtas !"),
            QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?"),
            QStringLiteral("Nurodykite klientą arba darbuotoją."), QStringLiteral("Klaidingas mokėjimo būdo kodas!"),
            QStringLiteral("Ar jūs tikrai įsitikinę, kad norite uždaryti laikotarpį???"),
            QStringLiteral("PVM deklaracijos apibrėžimas tuščias: užpildykite jį pardavimų meniu „Žodynai“ → "
                           "„PVM deklaracijos apibrėžimas“."),
            QStringLiteral("Tokio kodo nėra !!!"), QStringLiteral("Įveskite kliento kodą.")};
        const QRegularExpression closingQuestion(QStringLiteral(
            "^Visos operacijos iki datos \\d{4}\\.\\d{2}\\.\\d{2} bus trinamos!\\. Ar pasidarėte duomenų kopiją diskeliuose\\?$"));
        for (const QString &text : prompter_.texts())
            if (!expected.contains(text) && !closingQuestion.match(text).hasMatch())
                said << cls + QStringLiteral(": ") + text;
        closeAll(w);
        if (!wrote || told || committed.isEmpty()) continue;
        saved << cls;
        QPointer<QWidget> again = open(cls);
        if (!again || !findsAgain(again, committed)) lost << cls + QStringLiteral(": ") + committed;
        closeAll(again);
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
    EXPECT_GT(saved.size(), 10) << saved.join(", ").toStdString();
    EXPECT_EQ(said, QStringList()) << said.join("\n").toStdString();
}

// Every editable grid: Escape in an open editor drops what it holds; a letter
// in a number cell and a date that does not exist are refused with the
// conversion message, and the cell keeps the value committed before; "Gerai"
// saves that value.
TEST_F(WindowWalk, EditableGridsRefuseBadCellsAndKeepWhatWasCommitted) {
    using Kind = core::GridEditColumn::Kind;
    core::FormRegistry &registry = core::FormRegistry::instance();
    QStringList grids, numberCells, dateCells;
    for (const QString &cls : registry.knownNames()) {
        if (!registry.hasFactory(cls)) continue;
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        QPointer<core::GridEditView> g = focusedGrid();
        if (!g) {
            closeAll(w);
            continue;
        }
        grids << cls;
        // The keys of an empty grid: nothing breaks, nothing is written.
        if (g->model()->rowCount() == 0) {
            for (Qt::Key k : {Qt::Key_Up, Qt::Key_Delete, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return})
                key(k);
            EXPECT_LE(g->model()->rowCount(), 1);
            EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
        }
        if (!g) {  // the keys closed it
            closeAll(w);
            continue;
        }
        // A grid that asks before it writes a row it leaves is answered "Taip".
        prompter_.answers.assign(20, core::Answer::Yes);
        g->setFocus();
        key(Qt::Key_Insert);
        QCoreApplication::processEvents();
        const int row = g->model()->rowCount() - 1;
        ASSERT_GE(row, 0);
        // The row's code first: a row without it is an unfinished line.
        type(QStringLiteral("9"));
        key(Qt::Key_Return);
        const int number = qMax(firstColumnOf(g, row, Kind::Integer), firstColumnOf(g, row, Kind::Number));
        const int date = firstColumnOf(g, row, Kind::Date);
        if (number >= 0) {
            numberCells << cls;
            typeIntoCell(g, row, number, QStringLiteral("7"));
            const QVariant kept = g->editModel()->value(row, g->editModel()->columns()[number].field);
            EXPECT_EQ(kept.toDouble(), 7.0);
            prompter_.asked.clear();
            typeIntoCell(g, row, number, QStringLiteral("7x"));
            EXPECT_EQ(prompter_.texts(), QStringList{kConvertMessage});
            EXPECT_EQ(g->currentIndex().column(), number);  // the grid stays on the cell
            key(Qt::Key_Escape);
            typeIntoCell(g, row, number, QStringLiteral("55"), Qt::Key_Escape);
            EXPECT_EQ(g->editModel()->value(row, g->editModel()->columns()[number].field), kept);
        }
        if (date >= 0) {
            dateCells << cls;
            typeIntoCell(g, row, date, QStringLiteral("2024.03.05"));
            const QVariant kept = g->editModel()->value(row, g->editModel()->columns()[date].field);
            EXPECT_EQ(kept.toDate(), QDate(2024, 3, 5));
            prompter_.asked.clear();
            typeIntoCell(g, row, date, QStringLiteral("2024.02.30"));
            EXPECT_EQ(prompter_.texts(), QStringList{kConvertMessage});
            key(Qt::Key_Escape);
            EXPECT_EQ(g->editModel()->value(row, g->editModel()->columns()[date].field), kept);
        }
        // "Gerai" stores what the cells kept: the window opened again shows it.
        const QString shown = number >= 0 ? g->model()->index(row, number).data().toString() : QString();
        prompter_.asked.clear();
        const bool wrote = pressGerai();
        const bool told = toldSomething();
        closeAll(w);
        if (wrote && !told && !shown.isEmpty()) {
            QPointer<QWidget> again = open(cls);
            EXPECT_TRUE(again && findsAgain(again, shown)) << shown.toStdString();
            closeAll(again);
        }
    }
    EXPECT_GT(grids.size(), 8) << grids.join(", ").toStdString();
    EXPECT_GT(numberCells.size(), 3) << numberCells.join(", ").toStdString();
    EXPECT_GT(dateCells.size(), 0) << dateCells.join(", ").toStdString();
}

}  // namespace

namespace {

// Bad input typed into the fields of cards and query windows: a letter in a
// number is refused with the catalogue's message and the field keeps the
// focus; a day past the month's end is taken as its last day.
TEST_F(WindowWalk, FieldsRefuseALetterInANumberAndMendADayPastTheMonth) {
    const struct {
        const char *window;
        const char *field;
        const char *typed;
        const char *message;  // empty: none
        const char *shown;    // the field's text once left
    } cases[] = {
        {"TNprek", "Kaina", "7x", "Klaidingas numeris ( gali būti tik skaičiai ): 7x", "7x"},
        {"TfKasosKnygaUzkl", "Edit1", "2024.02.30-2024.03.31", "", "2024.02.29-2024.03.31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QPointer<QWidget> w = open(QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        // A pick list the window opened at once is left with Escape.
        QCoreApplication::processEvents();
        if (QApplication::activeWindow() != host.get()) {
            key(Qt::Key_Escape);
            host->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
        auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        prompter_.asked.clear();
        type(QString::fromUtf8(c.typed));
        key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter_.texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        if (*c.message) EXPECT_EQ(target(), edit);  // the field keeps the focus
        closeAll(w);
    }
}

}  // namespace
