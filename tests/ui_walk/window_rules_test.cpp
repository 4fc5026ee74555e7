// Rules every window the modules register keeps, walked over all of them as
// a person meets them: a window being closed asks in front under its own
// caption; a new record closed untouched asks nothing and stores nothing; one
// click ticks a box or chooses a radio button; a character typed into an
// empty grid that takes rows begins its first row; the headings of lists,
// grids and reports are words, not the structure files' field names.
#include "walk_support.h"

#include "contracts/contract_model.h"
#include "contracts/contract_settings.h"
#include "contracts/ui/contract_editor_window.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/asking_child.h"
#include "core/ui/dialogs.h"
#include "core/ui/report_windows.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/ui/document_form.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/sort_grid.h"
#include "platform/db/table.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Field names that head columns as the words or the program's own
// abbreviations they are.
const QStringList kFieldWords = {
    "Agentas", "Antkainis", "Artikulas", "Asmuo", "Bankas", "Centai", "Data", "Debetas", "Dokumentas",
    "Failas", "Fondas", "Formuoti", "Ilgis", "Investicija", "Kaina", "Kalba", "Kasininkas", "Kiekis",
    "Klientas", "Kodai", "Kodas", "Komentaras", "Kreditas", "Kursas", "Laikas", "Likutis", "Metai", "Miestas",
    "Mvnt", "Mvnt.", "Nr", "Nr.", "Numeris", "Padal.", "Padalinys", "Pareigos", "Pasas", "Pastaba", "Patvirt",
    "Pavadinimas", "Pelnas", "Periodas", "Procentas", "Projektas", "PVM", "Savikaina", "Serija", "Skirtumas",
    "Skola", "Stovis", "Suma", "Sutartis", "Svoris", "Tarifas", "Tekstas", "Tipas", "Transportas", "Turinys",
    "Vadybininkas", "Valiuta", "Vartotojas", "Vnt",
};

// Headings the windows' own descriptions give letter for letter, though
// they spell a field's name (the base sign written onto one left out): the
// window the walk opens that shows it (none when the walk's data do not
// bring it up), the window that holds the grid, the heading.
const struct {
    const char *opened, *window, *heading;
} kOwnTitles[] = {
    {"TGamDF11", "TGamDF11", "Tpoz"},
    {"TGamSar4Form", "TGamSar4Form", "Tpoz"},
    {"TGamDok2F", "TGamDok2F", "Sask"},
    {"TGamDok4Form", "TGamDok4Form", "Sask"},
    {"TIplSar", "TIplaukos", "MokamaSuma"},
    {"TMokejimas", "TMokejimas", "MokamaSuma"},
    {nullptr, "TIplaukos", "TfaktNr."},
    {nullptr, "TMokejimas", "TfaktNr."},
    {"TLikForma", "TLikForma", "Saskaita"},
    {"TMbForm", "TMbForm", "BSask"},
    {"TNprek", "TNprek", "Mvienetai"},
    {"TPerForma", "TPerForma", "Pdata"},
    {"TPerForma", "TPerForma", "Gdata"},
    {"TPoFSutartSar", "TPoFSutartSar", "KlientoPavadinimas"},
    {"TPoFSutartis", "TPoFSutartis", "Pvm"},
    {"TPoFSutartFormav", "TPoFSutartFormav", "Pvm"},
    {"TfAvansSar", "TfAvansoApyskaita", "TfaktNr"},
    {"TfAvansSar", "TfAvansoApyskaita", "TpKodas"},
    {"TfIplaukosBeDokument", "TfIplaukosBeDokument", "Tpkodas"},
    {"TfKLientSkolVal", "TfKLientSkolVal", "Tfaktnr"},
    {"TfKalba", "TfKalba", "KeybDRV"},
    {"TfNuomIslPaskirst", "TfNuomIslPaskirstymas", "Prkodas"},
    {"TfNuomIslTarifai", "TfNuomIslTarifai", "Tarifas1"},
    {"TfNuomIslTarifai", "TfNuomIslTarifai", "Tarifas2"},
    {"TfPardGrazAtask", "TfPardGrazAtask", "PVMsuma"},
    {"TfPasDok", "TfPasDok", "SumaVal"},
    {"TfPasirinkLikut", "TfPasirinkLikut", "Preke"},
    {"TfPermokPadeng", "TfPermokPadeng", "Sasknr1"},
    {"TfPermokPadeng", "TfPermokPadeng", "SaskNr2"},
};

// Windows that open only from another one: the window that opens them (as
// its menu item opens it), then "Naujas" so many times and the button
// clicked last.
const struct {
    const char *window, *opener, *listCode;
    int naujas;
    const char *button;
} kReachedThrough[] = {
    {"TFFinList", "TFinRod", "@@22", 1, nullptr},
    {"TfAtask", "TFinRod", "@@22", 2, nullptr},
    {"TFinrodg", "TFinRod", "@@12", 2, nullptr},
    {"TfAtVartMokBudai", "TFinRod", "@@22", 1, "SpeedButton1"},
};

// Windows that open as another module's own from its menu (the purchases'
// "Periodinė tiekėjų suvestinė"): walked again with that module current.
const struct {
    const char *window, *module;
} kInModule[] = {
    {"TfSkolaUzklausa", "Pirkimai"},
    {"TfSkolValiutPersk", "Pirkimai"},
};

class WindowRules : public walk::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        addRow("SASK.DB", {{"BSASK", "2410"}, {"SAPAV", "Pirkėjai"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}});
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
    }

    // Every window class a module registers (of this process's slice unless
    // `whole`), in name order.
    static QStringList registered(bool whole = false) {
        core::FormRegistry &registry = core::FormRegistry::instance();
        QStringList out;
        for (const QString &cls : registry.knownNames())
            if (registry.hasFactory(cls) && (whole || walk::inThisSlice(cls))) out << cls;
        std::sort(out.begin(), out.end());
        return out;
    }
    // The page of every tab widget the control lies on chosen by a click on
    // its tab, as a person reaches it.
    static void reveal(QWidget *w) {
        for (QWidget *page = w; page; page = page->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (!tabs) continue;
            const int i = tabs->indexOf(page);
            if (i < 0 || tabs->currentIndex() == i || !tabs->isTabEnabled(i)) continue;
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            QCoreApplication::processEvents();
        }
    }
    QString dataFile() const { return dataFolder() + QStringLiteral("/tarvel.sqlite"); }
    // A save announced or the data file written since `before`.
    bool stored(const QDateTime &before) const {
        for (const QString &t : written_)
            if (!t.contains(QLatin1Char('_'))) return true;
        return QFileInfo(dataFile()).lastModified() != before;
    }
};

// The question of a window being closed is captioned with that window, and
// the window comes to the front before it asks, whichever window is active:
// closing all windows closes a changed contract behind the active employee
// card. The program's own question window is answered by a click.
TEST_F(WindowRules, AClosingWindowAsksInFrontUnderItsOwnCaption) {
    WALK_FIRST_SLICE_ONLY();
    core::DialogPrompter dialogs;
    core::ScopedPrompter shown(&dialogs);
    core::messageHooks().activeWindowCaption = [this] { return core::askingChildCaption(area); };
    core::OpenRequest fresh;
    fresh.NewRecordRequested = 1;
    QPointer<QWidget> contract = open(QStringLiteral("TPoFSutartis"), fresh);
    ASSERT_TRUE(contract);
    auto *editor = dynamic_cast<contracts::ContractEditorWindow *>(contract.data());
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->edit(QStringLiteral("Komentaras")), Qt::LeftButton);
    type(QStringLiteral("Nuoma"));
    key(Qt::Key_Tab);
    QPointer<QWidget> card = open(QStringLiteral("TfAsmuo"), fresh);
    ASSERT_TRUE(card);
    ASSERT_EQ(area->activeSubWindow()->widget(), card.data());
    // The person reads the question and the window in front, then clicks "Ne".
    QString caption, inFront;
    walked = QStringLiteral("PranDlg");
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("PranDlg")) return;
        caption = modal->windowTitle();
        inFront = area->activeSubWindow() ? area->activeSubWindow()->widget()->windowTitle() : QString();
        QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    });
    answer.start(10);
    area->closeAllSubWindows();
    QCoreApplication::processEvents();
    answer.stop();
    core::messageHooks().activeWindowCaption = nullptr;
    EXPECT_EQ(caption, QStringLiteral("Pardavimo sutartis"));
    EXPECT_EQ(inFront, QStringLiteral("Pardavimo sutartis"));
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// A new record nobody typed into is no change: its window closed by its
// frame, with "Taip" ready for any question, asks nothing, stores nothing
// and closes.
TEST_F(WindowRules, AnUntouchedNewRecordClosesWithoutAQuestionAndStoresNothing) {
    QStringList asked, wrote, stayed;
    for (const QString &cls : registered()) {
        for (const bool fresh : {false, true}) {
            SCOPED_TRACE(cls.toStdString());
            core::OpenRequest request;
            request.NewRecordRequested = fresh;
            QPointer<QWidget> w = open(cls, request);
            if (!w) continue;
            QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            prompter_.asked.clear();
            prompter_.answers.assign(10, core::Answer::Yes);
            written_.clear();
            const QDateTime before = QFileInfo(dataFile()).lastModified();
            if (sub) sub->close(); else w->close();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            prompter_.answers.clear();
            QStringList questions;
            for (const core::Prompt &p : prompter_.asked)
                if (p.kind == core::MessageKind::Question) questions << p.text;
            const QString name = cls + (fresh ? QStringLiteral(" (naujas)") : QString());
            if (!questions.isEmpty()) asked << name + QStringLiteral(": ") + questions.join(QLatin1Char('|'));
            if (stored(before)) wrote << name;
            if (w && w->isVisible()) stayed << name;
            closeAll(w);
        }
    }
    EXPECT_EQ(asked, QStringList()) << asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wrote, QStringList()) << wrote.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(stayed, QStringList()) << stayed.join(QStringLiteral(", ")).toStdString();
}

// The contract's kind typed and "Periodinis" clicked once, straight from the
// kind's edit (the page "Atsiskaitymas" already shown): the kind's exit rule (a periodic kind ticks the box) ran on
// the press and the click then unticked it. One click gives what the user saw
// coming: a ticked box and a periodic contract.
TEST_F(WindowRules, OneClickTicksPeriodicStraightAfterAPeriodicKindIsTyped) {
    WALK_FIRST_SLICE_ONLY();
    contracts::ContractSettings().isRusies = true;
    contracts::ContractSettings().periodiskumas = 0;
    addRow("sutrusys.db", {{"Kodas", "3"}, {"Pavadinimas", "Nuoma"}, {"Periodiskumas", 1}});
    core::OpenRequest fresh;
    fresh.NewRecordRequested = 1;
    QPointer<QWidget> w = open(QStringLiteral("TPoFSutartis"), fresh);
    ASSERT_TRUE(w);
    auto *editor = dynamic_cast<contracts::ContractEditorWindow *>(w.data());
    ASSERT_NE(editor, nullptr);
    // The page "Atsiskaitymas" shown, the kind typed in the header above it.
    auto *box = w->findChild<QCheckBox *>(QStringLiteral("DBCheckBoxTipas"));
    ASSERT_NE(box, nullptr);
    reveal(box);
    QTest::mouseClick(editor->edit(QStringLiteral("Rusis")), Qt::LeftButton);
    type(QStringLiteral("3"));
    ASSERT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(editor->document().header().Tipas);
    EXPECT_EQ(editor->document().header().Rusis, 3);
    contracts::ContractSettings() = contracts::ContractSettingsData();
    closeAll(w);
}

// One click on a check box ticks or unticks it, one on a radio button
// chooses it; a click the window refuses says why.
TEST_F(WindowRules, OneClickTicksEveryBoxAndChoosesEveryRadioButton) {
    WALK_WHOLE_IN_SLICE(1);
    QStringList lost;
    int clicked = 0;
    for (const QString &cls : registered(true)) {
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) buttons << b;
        for (const QPointer<QAbstractButton> &b : std::as_const(buttons)) {
            if (!w || !w->isVisible()) break;
            if (!b) continue;
            reveal(b);
            if (!b || !b->isVisible() || !b->isEnabled()) continue;
            const bool radio = qobject_cast<QRadioButton *>(b.data()) != nullptr;
            if (radio && b->isChecked()) continue;
            const bool before = b->isChecked();
            prompter_.asked.clear();
            prompter_.answers.clear();
            modals.clear();
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            QCoreApplication::processEvents();
            ++clicked;
            if (b && b->isChecked() == before && prompter_.asked.empty() && modals.isEmpty())
                lost << cls + QStringLiteral(": ") + b->objectName() + QStringLiteral(" \"") + b->text() +
                            QLatin1Char('"');
        }
        closeAll(w);
    }
    EXPECT_GT(clicked, 100);
    EXPECT_EQ(lost, QStringList()) << lost.join(QLatin1Char('\n')).toStdString();
}

// Every empty grid that takes new rows (Enter, Down or Insert begins one)
// begins its first row on a typed character, which goes into its first cell.
TEST_F(WindowRules, ATypedCharacterBeginsTheFirstRowOfAnEmptyGrid) {
    // The grids of a window (table views, not the lists inside combo boxes),
    // in a fixed order: found again by their place in a window opened anew.
    const auto grids = [](QWidget *w) {
        QList<QTableView *> out;
        if (!w) return out;
        for (QTableView *v : w->findChildren<QTableView *>()) {
            bool inCombo = false;
            for (QObject *p = v->parent(); p && !inCombo; p = p->parent()) inCombo = qobject_cast<QComboBox *>(p);
            if (!inCombo) out << v;
        }
        return out;
    };
    const auto emptyGrids = [&grids](QWidget *w) {
        QList<int> out;
        const QList<QTableView *> views = grids(w);
        for (int i = 0; i < views.size(); ++i)
            if (views[i]->model() && views[i]->model()->rowCount() == 0 &&
                views[i]->editTriggers() != QAbstractItemView::NoEditTriggers)
                out << i;
        return out;
    };
    const auto viewAt = [&grids](QWidget *w, int i) -> QTableView * {
        const QList<QTableView *> views = grids(w);
        return i < views.size() ? views[i] : nullptr;
    };
    // A click into the grid's empty space, then the key.
    const auto press = [this](QAbstractItemView *v, Qt::Key k, const QString &text) {
        reveal(v);
        if (!v->isVisible() || !v->isEnabled()) return;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        if (!text.isEmpty()) type(text); else key(k);
        QCoreApplication::processEvents();
    };
    QStringList dropped, seen;
    for (const QString &cls : registered()) {
        SCOPED_TRACE(cls.toStdString());
        QPointer<QWidget> w = open(cls);
        if (!w) continue;
        const QList<int> empty = emptyGrids(w);
        closeAll(w);
        for (const int i : empty) {
            // Whether the grid takes rows at all: the keys that begin one.
            bool takesRows = false;
            Qt::Key begins = Qt::Key_unknown;
            for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Insert}) {
                QPointer<QWidget> again = open(cls);
                QPointer<QTableView> v = viewAt(again, i);
                if (v) press(v, k, QString());
                takesRows = v && v->model()->rowCount() > 0;
                closeAll(again);
                if (takesRows) {
                    begins = k;
                    break;
                }
            }
            if (!takesRows) continue;
            QPointer<QWidget> again = open(cls);
            QPointer<QTableView> v = viewAt(again, i);
            const QString name = cls + QStringLiteral(" ") + (v ? v->objectName() : QString());
            seen << name;
            if (v) press(v, Qt::Key_unknown, QStringLiteral("7"));
            // The character is in the open editor of the new row, or in its cell.
            QString inEditor;
            if (QWidget *f = QApplication::focusWidget(); f && v && v->isAncestorOf(f)) {
                if (auto *e = qobject_cast<QLineEdit *>(f)) inEditor = e->text();
                else if (auto *b = qobject_cast<QAbstractSpinBox *>(f)) inEditor = b->text();
                else if (auto *c = qobject_cast<QComboBox *>(f)) inEditor = c->currentText();
            }
            const bool typed = v && v->model()->rowCount() > 0 &&
                               (inEditor.contains(QLatin1Char('7')) ||
                                v->currentIndex().data().toString() == QLatin1String("7"));
            if (!typed) dropped << name + QStringLiteral(" (begun by %1)").arg(QKeySequence(begins).toString());
            closeAll(again);
        }
    }
    EXPECT_GT(seen.size(), 5) << seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(dropped, QStringList()) << dropped.join(QStringLiteral(", ")).toStdString();
}

// The headings a user met as the tables' field names, and the litas: where
// the window's description titles a column its title stands ("Patvirt",
// "TfaktNr.", "Prkodas", "Tarifas1", "Saskaita", "KlientoPavadinimas",
// "MokamaSuma" and the base currency),
// where it names only the field the caption table gives the words; the
// amounts are headed with the base currency. Each
// window as the menu opens it, or its document as the list's "Naujas" does.
TEST_F(WindowRules, TheHeadingsUsersMetAsFieldNamesAreWords) {
    WALK_FIRST_SLICE_ONLY();
    const QString base = core::companySettings().currencySign;
    const struct {
        const char *window;
        bool naujas;            // the list's "Naujas" opens the document shown
        const char *grid;       // object name of the grid; empty: the first
        QStringList headings;   // the grid's shown headings, in order
    } cases[] = {
        {"TMokSar", false, "", {"Numeris", "Data", "Patvirt", "Gavėjas", "Pavadinimas", "Suma"}},
        {"TIplSar", false, "", {"Numeris", "Data", "Patvirt", "Siuntėjas", "Pavadinimas", "Suma"}},
        // A new payment goes by code until its client is given.
        {"TMokSar", true, "Grid",
         {"Mok.kodas", "Mok.suma", "Padalinys", "Projektas", "Objektas", "Tekstas", "Sąskaita", "MokamaSuma" + base}},
        {"TfNuomIslPaskirst", true, "",
         {"Klientas", "Pavadinimas", "Nuomojamas plotas", "Prkodas", "Kiekis", "Tarifas", "Suma"}},
        {"TfNuomIslTarifai", false, "", {"Klientas", "Pavadinimas", "Sutartis", "Plotas", "Tarifas1", "Tarifas2"}},
        {"TfAvansIsl", false, "", {"Kodas", "Tekstas", "Sąskaita"}},
        {"TfrmKasosCekiai", false, "DBSortGrid2",
         {"Prekės kodas", "Prekės pavadinimas", "Kiekis", "Suma", "PVM suma, " + base, "Nuol./Antk. suma"}},
        // The invoice lists: the number and the date in words, the approval
        // column as titled.
        {"TPirfsar", false, "",
         {"Numeris", "Data", "Tiekėjo fakt.Nr.", "Patvirt", "Tiekėjas", "Pavadinimas", "Suma", "Pož."}},
        {"TPardSar", false, "",
         {"Numeris", "Data", "Dokumento Nr.", "Patvirt", "Pirkėjas", "Pavadinimas", "Suma", "Pož."}},
        // Titles spelled as their fields are stand.
        {"TLikForma", false, "", {"Saskaita", "Padal.", "Pavadinimas", "Debetas", "Kreditas"}},
        {"TPoFSutartSar", false, "",
         {"Numeris", "Pakeit.", "Data", "Sutarties numeris", "Atsisk", "Klientas", "KlientoPavadinimas", "Suma"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.naujas ? " → Naujas" : ""));
        QPointer<QWidget> w = open(QString::fromLatin1(c.window));
        ASSERT_TRUE(w);
        QWidget *shown = w;
        if (c.naujas) {
            QTest::mouseClick(toolbar->button(core::ActionNaujas), Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_NE(area->activeSubWindow(), nullptr);
            shown = area->activeSubWindow()->widget();
            ASSERT_NE(shown, w.data());
        }
        QTableView *grid = nullptr;
        for (QTableView *v : shown->findChildren<QTableView *>())
            if (!*c.grid || v->objectName() == QLatin1String(c.grid)) {
                grid = v;
                break;
            }
        ASSERT_NE(grid, nullptr);
        QStringList headings;
        for (int col = 0; col < grid->model()->columnCount(); ++col)
            if (!grid->isColumnHidden(col)) headings << grid->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(headings, c.headings);
        closeAll(w);
    }
    // The purchase list: the table's further fields in words.
    QPointer<QWidget> w = open(QStringLiteral("TPirkSar"));
    ASSERT_TRUE(w);
    auto *grid = w->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    QStringList headings;
    for (int col = 0; col < grid->model()->columnCount(); ++col)
        headings << grid->model()->headerData(col, Qt::Horizontal).toString();
    for (const char *words : {"Pavadinimas", "Taros suma", "Pardavimo suma", "Sandėlio suma", "Avansų suma"})
        EXPECT_TRUE(headings.contains(QString::fromUtf8(words))) << words;
    for (const char *field : {"Tpav", "TarosSuma", "PardSuma", "SandSuma", "AvSuma"})
        EXPECT_FALSE(headings.contains(QString::fromLatin1(field))) << field;
    closeAll(w);
}


// The headings of every list, grid and report a registered window shows (a
// query window's report too, opened by "Gerai", and again with each of its
// choices): no field's name (of the structure files, of the grid's own
// table, or written as fields are, a word with the base sign written onto
// it too) but the words the caption table gives it, a word it is as it
// stands, or the title the window's own description gives letter for
// letter, which stands; no English, no logical value shown as "True" or
// "False". No text on the window in litas or in UTF-8 read as Latin-1.
// Every heading, button and label shown whole, each measured in the font
// it is drawn in (a column's heading in bold, as its grid draws it when a
// cell of it is chosen), on every page of the window, on a 1366 x 768 and on
// a 1024 x 768 screen.
TEST_F(WindowRules, HeadingsAreWordsNotFieldNames) {
    QSet<QString> fields;
    const QRegularExpression fieldLine(QStringLiteral("^FIELD\\d+=([^,]+),"));
    for (const QString &file : QDir(programFolder()).entryList({QStringLiteral("*.ddf")}, QDir::Files)) {
        QFile f(QDir(programFolder()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QRegularExpressionMatch m = fieldLine.match(QString::fromUtf8(line).trimmed());
            if (m.hasMatch()) fields << m.captured(1).toLower();
        }
    }
    ASSERT_GT(fields.size(), 500);
    QSet<QString> captioned;
    const QRegularExpression fieldName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const QString &f : core::CaptionedFieldNames()) {
        // A field of the structure files or of a window's work table.
        EXPECT_TRUE(fieldName.match(f).hasMatch()) << f.toStdString();
        EXPECT_FALSE(core::FieldCaption(f).isEmpty()) << f.toStdString();
        captioned << f.toLower();
    }
    static const QStringList english = {"true", "false", "name", "code", "date", "amount", "total", "sum",
                                        "price", "quantity", "description", "number", "type", "value"};
    // The litas, gone since the euro: a word of its own ("Suma, Lt", "Lt").
    const QRegularExpression litas(QStringLiteral("\\bLt\\b"));
    // A Lithuanian letter or quote written in UTF-8 and read as Latin-1
    // ("PaieÅ¡ka").
    const QRegularExpression misread(QStringLiteral("[\\x{00C2}-\\x{00C5}][\\x{0080}-\\x{00BF}]|\\x{00E2}\\x{20AC}"));
    // A name written the way fields are: a capital inside a word ("TarosSuma",
    // "MokejimuSuma1").
    const QRegularExpression camelCase(QStringLiteral("^[A-Za-z_]*[a-z][A-Z][A-Za-z0-9_]*$"));
    const QString base = core::companySettings().currencySign;
    // The field a heading spells: without a closing full stop, and without
    // the base sign written onto it ("MokamaSuma" + the sign).
    const auto spelledField = [&](const QString &heading) {
        QString f = heading.trimmed();
        if (f.endsWith(QLatin1Char('.'))) f.chop(1);
        if (!base.isEmpty() && f.size() > base.size() + 1 && f.endsWith(base) &&
            f.at(f.size() - base.size() - 1).isLower())
            f.chop(base.size());
        return f;
    };
    // Whether the heading is a field's name: of the structure files, of the
    // caption table, of the grid's own table or column, or written as fields
    // are (the base sign written onto a word, "Savikaina" + the sign, too).
    const auto namesField = [&](const QString &heading, const QAbstractItemModel *m, int column) {
        const QString f = spelledField(heading);
        if (f.isEmpty() || !fieldName.match(f).hasMatch()) return false;
        QString whole = heading.trimmed();
        if (whole.endsWith(QLatin1Char('.'))) whole.chop(1);
        if (f != whole || fields.contains(f.toLower()) || captioned.contains(f.toLower()) ||
            camelCase.match(f).hasMatch())
            return true;
        while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) m = proxy->sourceModel();
        if (auto *g = qobject_cast<const core::GridModel *>(m)) {
            if (column < g->columns().size() &&
                g->columns().at(column).field.compare(f, Qt::CaseInsensitive) == 0)
                return true;
            return g->table() && g->table()->hasField(f);
        }
        if (auto *r = dynamic_cast<const core::RowsGridModel *>(m))
            return column < r->columns().size() &&
                   r->columns().at(column).field.compare(f, Qt::CaseInsensitive) == 0;
        if (auto *e = dynamic_cast<const core::GridEditModel *>(m))
            return column < e->columns().size() &&
                   e->columns().at(column).field.compare(f, Qt::CaseInsensitive) == 0;
        return false;
    };
    // The windows a heading is shown in: the one the walk opened, and the
    // one holding the grid (a list's document, a report).
    const auto windowNames = [](const QString &cls, const QWidget *w) {
        return QStringList{
            cls.section(QLatin1Char(' '), 0, 0),
            QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1),
            w->objectName(), QLatin1Char('T') + w->objectName()};
    };
    std::vector<bool> ownTitleMet(std::size(kOwnTitles));
    const auto ownTitle = [&](const QStringList &windows, const QString &heading) -> bool {
        for (std::size_t i = 0; i < std::size(kOwnTitles); ++i) {
            const auto &t = kOwnTitles[i];
            if (windows.contains(QString::fromLatin1(t.window)) &&
                (heading.trimmed() == QString::fromUtf8(t.heading) ||
                 spelledField(heading) == QString::fromUtf8(t.heading)))
                return ownTitleMet[i] = true;
        }
        return false;
    };
    // A field's name over a column where no description titles it so, and
    // not the words the caption table gives it.
    const auto bare = [&](const QStringList &windows, const QString &heading,
                          const QAbstractItemModel *m, int column) {
        const QString h = heading.trimmed();
        if (english.contains(h.toLower())) return true;
        if (!namesField(heading, m, column) || kFieldWords.contains(h) ||
            ownTitle(windows, heading))
            return false;
        const QString f = spelledField(heading);
        return !(captioned.contains(f.toLower()) && core::FieldCaption(f) == h);
    };
    QStringList found;
    // A text the window shows: not in litas, not misread.
    const auto readText = [&](const QString &where, const QString &text) {
        if (litas.match(text).hasMatch()) found << where + QStringLiteral(" \"") + text + QStringLiteral("\" in litas");
        if (misread.match(text).hasMatch()) found << where + QStringLiteral(" \"") + text + QStringLiteral("\" misread");
    };
    // The headings of the grids: words, not field names.
    const auto readHeadings = [&](const QString &cls, QWidget *w) {
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *m = v->model();
            QHeaderView *header = nullptr;
            if (auto *table = qobject_cast<QTableView *>(v)) header = table->horizontalHeader();
            else if (auto *tree = qobject_cast<QTreeView *>(v)) header = tree->header();
            if (!m || !header || header->isHidden()) continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (header->isSectionHidden(c) || header->sectionSize(c) <= 1) continue;
                const QString h = m->headerData(c, Qt::Horizontal).toString();
                if (bare(windowNames(cls, w), h, m, c)) found << cls + QStringLiteral(": ") + h;
                readText(cls + QStringLiteral(": heading"), h);
                // A logical value shown as English.
                for (int r = 0; r < qMin(m->rowCount(), 20); ++r) {
                    const QString cell = m->index(r, c).data().toString();
                    if (cell == QLatin1String("true") || cell == QLatin1String("false") ||
                        cell == QLatin1String("True") || cell == QLatin1String("False"))
                        found << cls + QStringLiteral(": ") + h + QStringLiteral(" = ") + cell;
                }
            }
        }
    };
    // Every text of the window, shown now or on another page or state.
    const auto readTexts = [&](const QString &cls, QWidget *w) {
        readText(cls + QStringLiteral(": caption"), w->windowTitle());
        for (QLabel *l : w->findChildren<QLabel *>()) readText(cls + QStringLiteral(": label"), l->text());
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            readText(cls + QStringLiteral(": button"), b->text());
        for (QGroupBox *g : w->findChildren<QGroupBox *>()) readText(cls + QStringLiteral(": box"), g->title());
        for (QTabBar *t : w->findChildren<QTabBar *>())
            for (int i = 0; i < t->count(); ++i) readText(cls + QStringLiteral(": page"), t->tabText(i));
        for (QComboBox *c : w->findChildren<QComboBox *>())
            for (int i = 0; i < c->count(); ++i) readText(cls + QStringLiteral(": choice"), c->itemText(i));
    };
    // The controls shown on the page in front, each in its own font.
    const auto measureShown = [&](const QString &cls, QWidget *w) {
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            const QString text = b->text().remove(QLatin1Char('&'));
            if (!b->isVisibleTo(w) || text.trimmed().isEmpty()) continue;
            int need = 0;
            if (auto *p = qobject_cast<QPushButton *>(b)) {
                // The caption with a letter "x" clear of the frame on each
                // side: closer, it reads as cut (a flat button has no frame).
                const QFontMetrics fm = p->fontMetrics();
                const int frame = p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, p);
                need = fm.horizontalAdvance(text) +
                       (p->isFlat() ? 2 : 2 * (frame + fm.horizontalAdvance(QLatin1Char('x'))));
                if (!p->icon().isNull()) need += p->iconSize().width() + 4;
            } else if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) {
                need = b->sizeHint().width();
            } else {
                continue;
            }
            if (b->width() < need)
                found << cls + QStringLiteral(": button \"") + text + QStringLiteral("\" cut (%1 of %2)").arg(b->width()).arg(need);
            // Nor squeezed below its line.
            if (b->height() < b->fontMetrics().height())
                found << cls + QStringLiteral(": button \"") + text + QStringLiteral("\" cut to %1 high").arg(b->height());
        }
        for (QLabel *l : w->findChildren<QLabel *>()) {
            const QString text = l->text();
            if (!l->isVisibleTo(w) || text.trimmed().isEmpty() || l->hasScaledContents()) continue;
            if (l->wordWrap()) {
                // A wrapped label: its lines at its width, each whole.
                const int high = l->heightForWidth(l->width());
                if (l->height() < high)
                    found << cls + QStringLiteral(": wrapped label \"") + text.left(40) +
                                 QStringLiteral("\" cut to %1 of %2 high").arg(l->height()).arg(high);
                continue;
            }
            const int need = l->sizeHint().width();
            if (l->width() < need)
                found << cls + QStringLiteral(": label \"") + text + QStringLiteral("\" cut (%1 of %2)").arg(l->width()).arg(need);
            if (l->height() < l->fontMetrics().height())
                found << cls + QStringLiteral(": label \"") + text + QStringLiteral("\" cut to %1 high").arg(l->height());
        }
        for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *m = v->model();
            QHeaderView *header = nullptr;
            if (auto *table = qobject_cast<QTableView *>(v)) header = table->horizontalHeader();
            else if (auto *tree = qobject_cast<QTreeView *>(v)) header = tree->header();
            if (!m || !header || header->isHidden() || !v->isVisibleTo(w)) continue;
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < m->columnCount(); ++c) {
                if (header->isSectionHidden(c) || header->sectionSize(c) <= 1) continue;
                const QString h = m->headerData(c, Qt::Horizontal).toString();
                // The heading's own font; bold where the grid marks the
                // column of the chosen cell.
                QFont font = header->font();
                const QVariant own = m->headerData(c, Qt::Horizontal, Qt::FontRole);
                if (own.canConvert<QFont>()) font = qvariant_cast<QFont>(own);
                if (header->highlightSections()) font.setBold(true);
                const QFontMetrics fm(font);
                int need = 0;
                for (const QString &line : h.split(QLatin1Char('\n'))) need = qMax(need, fm.horizontalAdvance(line));
                if (need > 0 && header->sectionSize(c) < need + 2 * margin)
                    found << cls + QStringLiteral(": heading \"") + h + QStringLiteral("\" cut (%1 of %2)")
                                                                           .arg(header->sectionSize(c)).arg(need + 2 * margin);
            }
        }
    };
    const auto headingsOf = [&](const QString &cls, QWidget *w) {
        // The window no smaller than its controls need where the work area
        // has room: squeezed, it cuts its buttons and labels.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            const QSize room = area->viewport()->size();
            const QSize need = sub->minimumSizeHint();
            if ((sub->width() < need.width() && need.width() <= room.width()) ||
                (sub->height() < need.height() && need.height() <= room.height()))
                found << cls + QStringLiteral(": window %1 x %2 squeezed below its controls' %3 x %4")
                                   .arg(sub->width()).arg(sub->height()).arg(need.width()).arg(need.height());
        }
        // A picture of each window the walk reads, for a look by eye.
        const QString shots = qEnvironmentVariable("TARVEL_WALK_SHOTS");
        if (!shots.isEmpty())
            w->window()->grab().save(shots + QLatin1Char('/') +
                                     QString(cls).replace(QRegularExpression(QStringLiteral("[^\\w]+")), QStringLiteral("_")) +
                                     QStringLiteral(".png"));
        readTexts(cls, w);
        readHeadings(cls, w);
        measureShown(cls, w);
        // Every other page of the window, chosen by a click on its tab.
        QList<QPointer<QTabWidget>> tabs;
        for (QTabWidget *t : w->findChildren<QTabWidget *>()) tabs << t;
        for (const QPointer<QTabWidget> &t : std::as_const(tabs)) {
            const int first = t ? t->currentIndex() : -1;
            for (int i = 0; t && i < t->count(); ++i) {
                if (i == first || !t->isVisibleTo(w) || !t->isTabEnabled(i)) continue;
                QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
                QCoreApplication::processEvents();
                if (t && t->currentIndex() == i) measureShown(cls + QStringLiteral(" [") + t->tabText(i) + QLatin1Char(']'), w);
            }
        }
    };
    // A report previewed in a window of its own (some wait for it) is read
    // and closed, as a person does.
    QTimer previews;
    QObject::connect(&previews, &QTimer::timeout, [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != host.get() && t->isVisible() && !t->isModal() && !qobject_cast<QDialog *>(t) &&
                (QString::fromLatin1(t->metaObject()->className()).contains(QLatin1String("Preview")) ||
                 t->windowTitle() == QLatin1String("Ataskaita"))) {
                t->close();
                t->deleteLater();
            }
    });
    previews.start(50);
    // A window that opens only from another one, as a person reaches it.
    const auto reachThrough = [&](const QString &cls) -> QPointer<QWidget> {
        for (const auto &r : kReachedThrough) {
            if (cls != QLatin1String(r.window)) continue;
            core::OpenRequest request;
            request.DefinitionListCode = QString::fromLatin1(r.listCode);
            QPointer<QWidget> w = open(QString::fromLatin1(r.opener), request);
            for (int i = 0; w && i < r.naujas; ++i) {
                prompter_.answers.assign(5, core::Answer::No);
                toolbar->action(core::ActionNaujas)->trigger();
                QCoreApplication::processEvents();
                prompter_.answers.clear();
                w = area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr;
            }
            if (w && r.button) {
                QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(r.button)), Qt::LeftButton);
                QCoreApplication::processEvents();
                w = area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr;
            }
            if (w && w->objectName() == cls) return w;
            ADD_FAILURE() << cls.toStdString() << " not reached through " << r.opener;
            return nullptr;
        }
        return nullptr;
    };
    // A 1366 x 768 screen, then a 1024 x 768 one: the program's window
    // fills it.
    const QSize screens[] = {QSize(1366, 768), QSize(1024, 768)};
    for (const QSize screen : screens) {
        host->resize(screen);
        QCoreApplication::processEvents();
        const QString at = QStringLiteral(" (%1 x %2)").arg(screen.width()).arg(screen.height());
        const bool first = screen == screens[0];
        // Each registered window as the ledger's menu opens it, then those
        // another module opens as its own.
        std::vector<std::pair<QString, QString>> walks;
        for (const QString &cls : registered()) walks.emplace_back(cls, QString());
        for (const auto &m : kInModule)
            if (walk::inThisSlice(QString::fromLatin1(m.window)))
                walks.emplace_back(QString::fromLatin1(m.window), QString::fromUtf8(m.module));
        const QString ownModule = core::session().CurrentModuleName;
        for (const auto &[cls, module] : walks) {
            SCOPED_TRACE(cls.toStdString() + " " + module.toStdString());
            core::session().CurrentModuleName = module.isEmpty() ? ownModule : module;
            const QString shown = module.isEmpty() ? cls : cls + QStringLiteral(" (") + module + QLatin1Char(')');
            const QList<QMdiSubWindow *> before = area->subWindowList();
            QPointer<QWidget> w = open(cls);
            if (!w) w = reachThrough(cls);
            if (!w) continue;
            headingsOf(shown + at, w);
            // The headings of the windows an action opens beside it, its
            // questions answered so; closed again.
            const auto openedBy = [&](core::Answer answer, const std::function<void()> &act) {
                prompter_.answers.assign(5, answer);
                act();
                QCoreApplication::processEvents();
                prompter_.answers.clear();
                for (QMdiSubWindow *s : area->subWindowList())
                    if (!before.contains(s) && s->widget() && s->widget() != w)
                        headingsOf(shown + QStringLiteral(" → ") + s->widget()->windowTitle() + at, s->widget());
                // A report shown modally is read and closed, as a person does.
                if (QWidget *modal = QApplication::activeModalWidget()) {
                    headingsOf(shown + QStringLiteral(" → ") + modal->windowTitle() + at, modal);
                    if (auto *d = qobject_cast<QDialog *>(modal)) d->reject(); else modal->close();
                    QCoreApplication::processEvents();
                }
                for (QMdiSubWindow *s : area->subWindowList())
                    if (!before.contains(s) && s->widget() != w.data()) {
                        if (auto *rw = dynamic_cast<core::RecordWindow *>(s->widget())) rw->recordCancel();
                        if (area->subWindowList().contains(s)) s->close();
                    }
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            };
            auto *query = dynamic_cast<core::ReportQueryWindow *>(w.data());
            // A list's card or document, as its "Naujas" opens it.
            if (!query && toolbar->action(core::ActionNaujas)->isEnabled())
                openedBy(core::Answer::No, [&] { toolbar->action(core::ActionNaujas)->trigger(); });
            // A query window's report, as "Gerai" opens it; then, on the
            // first screen, with each of its other choices.
            if (w && query && toolbar->action(core::ActionGerai)->isEnabled()) {
                openedBy(core::Answer::Yes, [] { key(Qt::Key_W, Qt::ControlModifier); });
                // Each choice made alone: the others as the window opened.
                QList<QPointer<QRadioButton>> choices, chosen;
                if (first && w)
                    for (QRadioButton *r : w->findChildren<QRadioButton *>()) (r->isChecked() ? chosen : choices) << r;
                const auto click = [&](QRadioButton *r) {
                    reveal(r);
                    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
                    QCoreApplication::processEvents();
                };
                for (const QPointer<QRadioButton> &r : std::as_const(choices)) {
                    for (const QPointer<QRadioButton> &c : std::as_const(chosen))
                        if (w && c && !c->isChecked() && c->isVisibleTo(w) && c->isEnabled()) click(c);
                    if (!w || !w->isVisible()) break;
                    if (!r || !r->isVisibleTo(w) || !r->isEnabled() || r->isChecked()) continue;
                    click(r);
                    if (!w || !toolbar->action(core::ActionGerai)->isEnabled()) continue;
                    core::bringToFront(w);
                    openedBy(core::Answer::Yes, [&] { toolbar->action(core::ActionGerai)->trigger(); });
                }
            }
            closeAll(w);
        }
        core::session().CurrentModuleName = ownModule;
    }
    found.removeDuplicates();
    EXPECT_EQ(found, QStringList()) << found.join(QLatin1Char('\n')).toStdString();
    // The own titles stand where the walk brings them up.
    QStringList lost;
    for (std::size_t i = 0; i < std::size(kOwnTitles); ++i)
        if (kOwnTitles[i].opened && walk::inThisSlice(QString::fromLatin1(kOwnTitles[i].opened)) &&
            !ownTitleMet[i])
            lost << QString::fromLatin1(kOwnTitles[i].window) + QStringLiteral(": ") +
                        QString::fromUtf8(kOwnTitles[i].heading);
    EXPECT_EQ(lost, QStringList()) << lost.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
