// "Nutraukti" pressed on the progress window of every stock report that
// builds behind one: the report opens nothing (the rows read so far under
// the report's full title would pass for the whole), and run again to its
// end it opens. A window that builds again on "Gerai" closes when that build
// is stopped.
#include "stock/reports/report_fixture.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/progress_window.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/report_windows.h"
#include "ledger/ui/reports/report_params_window.h"
#include "stock/ui/reports/purchase_price_window.h"
#include "stock/ui/stock_module.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clicks "Nutraukti" the moment a progress window shows, each pass's window.
class PressNutraukti : public QObject {
public:
    int pressed = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show)
            if (auto *w = dynamic_cast<core::TfrmProcess *>(o)) {
                ++pressed;
                QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
            }
        return false;
    }
};

// Runs a step the moment a progress window shows.
class RunOnProgress : public QObject {
public:
    explicit RunOnProgress(std::function<void()> step) : step_(std::move(step)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && dynamic_cast<core::TfrmProcess *>(o)) step_();
        return false;
    }

private:
    std::function<void()> step_;
};

// A report's query window: its class (and list kind, or the ledger parameter
// window's caption), what is typed into its edits, a combo box set to its
// last item (End).
struct CancelWalkRow {
    const char *query;
    int kind;
    const char *caption;
    std::vector<std::pair<const char *, const char *>> typed;
    const char *comboLast = nullptr;
};

const char *const kPeriod = "2024.01.01-2024.03.31";

const CancelWalkRow kCancelWalk[] = {
    {"TfVidJudUzkl", -1, nullptr, {{"Edit1", kPeriod}}},
    {"TfAtsargNurasymUzkl", -1, nullptr, {{"Edit1", kPeriod}}},
    {"TfAtsargVidDokumUzkl", -1, nullptr, {{"Edit1", kPeriod}}},
    {"TfAtsargKaina", -1, nullptr, {{"DataEdit", "2024.03.31"}}},
    {"TfAtsargLikutisUzkl", -1, nullptr, {}},
    {"TfrmAtsrgDat", -1, nullptr, {{"ebData", "2024.03.31"}}},
    {"TfrmAtsrgDat", -1, nullptr, {{"ebData", "2024.03.31"}, {"ebPadal", "1"}}, "cbKaina"},  // "Visos kainos"
    {"TfrmJudDatos", -1, nullptr, {{"ebLaikotarpis", kPeriod}}},
    {"TfAtsargTrukUzkl", -1, nullptr, {}},
    {"TfPardRkainaUzkl", -1, nullptr, {{"EditLaikotarpis", kPeriod}}},
    {"TPoFPrekesUzkl", 0, nullptr, {{"EditLaikotarpis", kPeriod}}},
    {"TPoFPrekesUzkl", 1, nullptr, {{"EditLaikotarpis", kPeriod}}},
    {"TPoFUzsakPrekesUzkl", -1, nullptr, {{"EditLaikotarpis", kPeriod}}},
    {"TApForma", -1, "Atsargų kiekinė apyvarta", {{"Edit1", kPeriod}}},
    {"TApForma", -1, "Atsargų suminė apyvarta", {{"Edit1", kPeriod}}},
};

class CancelledReports : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        core::session().workFolder = work_.path();
        stock::StockModule().registerWindows(core::FormRegistry::instance());
        ledger::registerReportParameterWindow(core::FormRegistry::instance());
        turnoverExample();
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET MinRez = 8 WHERE PrKodas = 10")
                                         .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::prekes::table_))));
        put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                                   {"Data", "2024.02.03"}, {"Klientas", 601}});
        put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                                   {"Kiekis", 100}, {"Kaina", 1.21}, {"Suma", 121}});
        area_.resize(1100, 800);
        area_.show();
        QApplication::setActiveWindow(&area_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area_));
    }
    void TearDown() override {
        qApp->removeEventFilter(&press_);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &area_)
                delete w;
        for (QMdiSubWindow *s : area_.subWindowList())
            delete s;
        ReportCompany::TearDown();
    }
    // The report windows open: in the area and on their own.
    QList<core::ReportResultWindow *> reports() {
        QList<core::ReportResultWindow *> out;
        for (QMdiSubWindow *s : area_.subWindowList())
            if (auto *r = qobject_cast<core::ReportResultWindow *>(s->widget()))
                out << r;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<core::ReportResultWindow *>(w); r && r->isVisible())
                out << r;
        return out;
    }
    QWidget *openQuery(const CancelWalkRow &row) {
        core::OpenRequest r{QString::fromLatin1(row.query)};
        r.RequestedWindowKind = row.kind;
        if (row.caption)
            r.OpenModeText = QString::fromUtf8(row.caption);
        QWidget *q = core::FormRegistry::instance().open(r, &area_);
        if (!q)
            return nullptr;
        q->activateWindow();
        for (const auto &[name, text] : row.typed) {
            auto *e = q->findChild<QLineEdit *>(QString::fromLatin1(name));
            EXPECT_NE(e, nullptr) << name;
            if (!e)
                continue;
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(text));
        }
        if (row.comboLast) {
            auto *c = q->findChild<QComboBox *>(QString::fromLatin1(row.comboLast));
            EXPECT_NE(c, nullptr) << row.comboLast;
            if (c) {
                c->setFocus();
                QTest::keyClick(c, Qt::Key_End);
                EXPECT_EQ(c->currentIndex(), c->count() - 1);
            }
        }
        return q;
    }
    // "Gerai" of the window, as the record toolbar runs it.
    static void gerai(QWidget *w) {
        auto *rw = dynamic_cast<core::RecordWindow *>(w);
        ASSERT_NE(rw, nullptr);
        rw->recordOk();
        QCoreApplication::processEvents();
    }
    void arm() { qApp->installEventFilter(&press_); }
    void disarm() { qApp->removeEventFilter(&press_); }

    QMdiArea area_;
    PressNutraukti press_;
};

TEST_F(CancelledReports, NutrauktiOnEveryStockReportOpensNothing) {
    for (const CancelWalkRow &row : kCancelWalk) {
        SCOPED_TRACE(std::string(row.query) + " " + std::to_string(row.kind) + " " + (row.comboLast ? row.comboLast : ""));
        QPointer<QWidget> q = openQuery(row);
        ASSERT_NE(q.data(), nullptr);
        const qsizetype before = reports().size();
        press_.pressed = 0;
        arm();
        gerai(q);
        disarm();
        EXPECT_GE(press_.pressed, 1) << "the report builds behind the progress window";
        EXPECT_EQ(core::progressWindow(), nullptr);
        ASSERT_FALSE(q.isNull());
        EXPECT_EQ(reports().size(), before) << "stopped, it opens nothing";
        gerai(q);
        ASSERT_EQ(reports().size(), before + 1) << "run to its end, it opens";
        delete q.data();
    }
    EXPECT_EQ(prompter_.texts(), QStringList());
}

// The balances at all prices build again on "Gerai" in their own window:
// stopped, the window closes rather than show the rows read so far.
TEST_F(CancelledReports, TheAllPricesBalanceStoppedInItsOwnWindowCloses) {
    QPointer<QWidget> q = openQuery(kCancelWalk[6]);
    ASSERT_NE(q.data(), nullptr);
    gerai(q);
    ASSERT_EQ(reports().size(), 1);
    QPointer<core::ReportResultWindow> shown = reports().first();
    EXPECT_EQ(QString::fromLatin1(shown->metaObject()->className()), QStringLiteral("stock::TfrmAtsrgLkD"));
    arm();
    gerai(shown);
    disarm();
    EXPECT_EQ(press_.pressed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    EXPECT_EQ(reports().size(), 0);
}

// The balances built again in their window: while the progress window shows,
// the grid has no rows of the run before to read (they are being replaced);
// the run done, it shows the new ones.
TEST_F(CancelledReports, TheAllPricesBalanceShowsNoOldRowsWhileItBuildsAgain) {
    QPointer<QWidget> q = openQuery(kCancelWalk[6]);
    ASSERT_NE(q.data(), nullptr);
    gerai(q);
    ASSERT_EQ(reports().size(), 1);
    auto *shown = qobject_cast<stock::TfrmAtsrgLkD *>(reports().first());
    ASSERT_NE(shown, nullptr);
    const int rows = shown->model()->rowCount();
    ASSERT_GT(rows, 0);
    int rowsMeanwhile = -1;
    RunOnProgress look([&] { rowsMeanwhile = shown->model()->rowCount(); });
    qApp->installEventFilter(&look);
    gerai(shown);
    qApp->removeEventFilter(&look);
    EXPECT_EQ(rowsMeanwhile, 0);
    EXPECT_EQ(shown->model()->rowCount(), rows);
}

}  // namespace
