/*
 * Builds the one parameter window that serves all the ledger reports, with the window caption as
 * the key to which report it is. The constructor creates every control, arrange() then hides and
 * relabels them to suit the caption, and only after that are remembered parameters attached. A run
 * goes through Atask(), which normalises the period, gathers the controls into LedgerReportParams
 * and sends them in an open request to the report's window. The label texts are more than
 * decoration: eventFilter() compares them to choose the pick list, so a text changed in arrange()
 * must be changed there as well.
 */
#include "ledger/ui/reports/report_params_window.h"

#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "ledger/reports/report_params.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

QString utf(const char *s) { return QString::fromUtf8(s); }

// Qt gives the main Enter key and the keypad one different codes, so both are tested.
bool isParamEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Pick-list kinds of the edits.
constexpr int kPickAccounts = 4, kPickSuppliers = 6, kPickGoods = 7, kPickGroups = 11,
              kPickDepartments = 16, kPickProjects = 22, kPickObjects = 23;

// Hands the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TApForma::TApForma(const QString &caption, QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    // The title has to be set before arrange() and parameters() run, since both read the report's
    // name back from it.
    setObjectName(QStringLiteral("ApForma"));
    setWindowTitle(caption);
    setProperty("helpContext", reportHelpContext(caption));
    auto *grid = new QGridLayout;
    // Creates a label and its edit in one grid row. The buddy link is what makes a "&" in the
    // label text move the focus to the edit.
    const auto pair = [&](QLabel **label, QLineEdit **edit, const char *labelName, const char *editName,
                          const char *text, int row) {
        *edit = queryEdit(editName);
        *label = named(new QLabel(utf(text), this), labelName);
        (*label)->setBuddy(*edit);
        grid->addWidget(*label, row, 0);
        grid->addWidget(*edit, row, 1);
    };
    pair(&Label1, &Edit1, "Label1", "Edit1", "Ataskaitinis &laikotarpis", 0);
    // The numbers in the names do not follow the rows: from top to bottom the edits are Edit1,
    // Edit3, Edit2, Edit5 and Edit4.
    pair(&Label3, &Edit3, "Label3", "Edit3", "Padalinys", 1);
    pair(&Label2, &Edit2, "Label2", "Edit2", "&Sąskaitos", 2);
    pair(&Label5, &Edit5, "Label5", "Edit5", "Grupė", 3);
    pair(&Label4, &Edit4, "Label4", "Edit4", "Padalinys", 4);
    // The buttons are children of their box, so each box keeps its own exclusive choice and RBtn2
    // and RB1 can be checked together. The array references accept exactly three names and three
    // texts, matching the loop.
    const auto group = [&](QGroupBox **box, const char *name, const char *title, QRadioButton **b,
                           const char *const (&names)[3], const char *const (&texts)[3]) {
        *box = named(new QGroupBox(utf(title), this), name);
        auto *l = new QVBoxLayout(*box);
        for (int i = 0; i < 3; ++i) {
            b[i] = named(new QRadioButton(utf(texts[i]), *box), names[i]);
            l->addWidget(b[i]);
        }
    };
    QRadioButton *btn[3], *rb[3];
    group(&RGroup, "RGroup", " Sąskaitos ", btn, {"RBtn1", "RBtn2", "RBtn3"},
          {"  Visos", "  Tik panaudotos", "  Nenaudotos"});
    group(&Rgr2, "Rgr2", " Forma ", rb, {"RB1", "RB2", "RB3"}, {"  Vartotojo", "  Trumpa", "  Pilna"});
    RBtn1 = btn[0], RBtn2 = btn[1], RBtn3 = btn[2];
    RB1 = rb[0], RB2 = rb[1], RB3 = rb[2];
    // Starting choices for a report whose branch in arrange() sets no others; the journal and the
    // stock quantity report check RBtn1 instead.
    RBtn2->setChecked(true);
    RB1->setChecked(true);
    grid->addWidget(RGroup, 5, 0);
    grid->addWidget(Rgr2, 5, 1);
    QCheckBox **boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6};
    const char *const boxNames[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"};
    const char *const boxTexts[] = {"  Mokėjimo paskirtis",        "  Pagal gavėjus",
                                    "  Sumuoti dienos apyvartas",  "  Pridėti  pagr.padalinio poskyrius",
                                    "  Tik suminės sąskaitos",     "  Apyvartos be vidinių judėjimų"};
    // The edits take grid rows 0 to 4 and the two boxes row 5, so the check boxes fill rows 6 to
    // 11 across both columns.
    for (int i = 0; i < 6; ++i) {
        *boxes[i] = named(new QCheckBox(utf(boxTexts[i]), this), boxNames[i]);
        grid->addWidget(*boxes[i], 6 + i, 0, 1, 2);
    }
    QHBoxLayout *bottom = rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1");
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(bottom);
    v->addStretch();
    keys.period = Edit1;
    keys.normalizeBlankPeriod = false;
    resetToolbarOnClose = true;
    // The report's own defaults must be in place before the remembered parameters are attached;
    // run the other way round, arrange() could overwrite a restored choice, such as RBtn1 in the
    // journal.
    arrange();
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // Tab follows the rows on the screen, not the numbers in the names.
    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, Edit5);
    setTabOrder(Edit5, Edit4);
    Edit1->setFocus();
}

TApForma::~TApForma() = default;

// The controls of the report named by the caption; the others keep their design state.
void TApForma::arrange() {
    // Everything optional is hidden first, so each branch below names only what its report adds.
    // The period and Edit2 with its label are not in this list, so a report without an account
    // edit has to hide them itself, and a caption that matches no branch shows just those two.
    for (QWidget *w : std::initializer_list<QWidget *>{Label3, Edit3, Label4, Edit4, Label5, Edit5, RGroup, Rgr2,
                                                       CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5,
                                                       CheckBox6})
        w->hide();
    const QString c = windowTitle();
    const auto show = [](std::initializer_list<QWidget *> ws) {
        for (QWidget *w : ws) w->show();
    };
    const auto department = [&] { show({Label3, Edit3}); };
    // Turns Edit4 and Edit5 from their design meaning (department and group) into object and
    // project. The new label texts also switch their pick lists in eventFilter().
    const auto objectProject = [&] {
        Label4->setText(QStringLiteral("Objektas"));
        Label5->setText(QStringLiteral("Projektas"));
        show({Label4, Edit4, Label5, Edit5});
    };
    if (c == utf(kJournalReport)) {
        Label2->setText(QStringLiteral("Operacijų numeriai"));
        RGroup->setTitle(QStringLiteral("Rūšiuoti pagal"));
        RBtn1->setText(QStringLiteral("  Žurnalus"));
        RBtn2->setText(QStringLiteral("  Datą"));
        RBtn3->hide();
        // With the third button hidden only two sort orders are left, and the first replaces the
        // constructor's default.
        RBtn1->setChecked(true);
        CheckBox2->setText(QStringLiteral("  Operacijos suma"));
        show({RGroup, CheckBox2});
    } else if (c == utf(kHistoryReport)) {
        department();
        objectProject();
        CheckBox2->setText(QStringLiteral("  Su koresp.sąsk."));
        CheckBox1->setText(QStringLiteral("  Tik kor.sąsk.sumos"));
        CheckBox6->setText(QStringLiteral("  Sum.koresp.sąsk."));
        show({CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6});
    } else if (c == utf(kGeneralLedgerReport) || c == utf(kBudgetLedgerReport)) {
        // Both ledgers share this branch and differ in the boxes below: the general ledger adds
        // CheckBox4, the budget ledger CheckBox5 and CheckBox6.
        department();
        objectProject();
        CheckBox2->setText(QStringLiteral("  Suminės sąskaitos"));
        CheckBox1->setText(QStringLiteral("  Tik balansinės sąskaitos"));
        show({CheckBox1, CheckBox2});
        show({c == utf(kGeneralLedgerReport) ? CheckBox4 : CheckBox5});
        if (c == utf(kBudgetLedgerReport)) CheckBox6->show();
    } else if (c == utf(kBalanceReport) || c == utf(kProfitReport)) {
        department();
        Label2->hide();
        Edit2->hide();
        show({RGroup, Rgr2});
        // The profit report offers two forms where the balance offers three, so RB3 disappears and
        // RB2 gets another text.
        if (c == utf(kProfitReport)) {
            RB2->setText(QStringLiteral("  Standartinė"));
            RB3->hide();
        }
    } else if (c == utf(kCostItemsReport)) {
        // With this label Edit2 takes departments, and "+" in it opens the department list instead
        // of the accounts.
        Label2->setText(QStringLiteral("Padalinys"));
        objectProject();
        Rgr2->setTitle(QStringLiteral(" Pagal "));
        RB1->setText(QStringLiteral("  Padalinius"));
        RB2->setText(QStringLiteral("  Projektus"));
        RB3->setText(QStringLiteral("  Objektus"));
        RGroup->setTitle(QString());
        RBtn1->setText(QStringLiteral("Detali"));
        RBtn2->setText(QStringLiteral("Trumpa"));
        RBtn3->hide();
        show({CheckBox4, Rgr2, RGroup});
    } else if (c == utf(kCashOrdersReport)) {
        Label2->hide();
        Edit2->hide();
        show({CheckBox1, CheckBox2});
    } else if (c == utf(kStockSumReport)) {
        // Label4 keeps its design text "Padalinys" here, so Edit4 picks departments.
        show({Label4, Edit4, CheckBox4});
        Label2->hide();
        Edit2->hide();
    } else if (c == utf(kStockQuantityReport)) {
        // Label5 is left as "Grupė", so Edit5 picks goods groups, while the new texts of Label3
        // and Label2 switch those edits to suppliers and goods.
        show({Label4, Edit4, CheckBox4, Label3, Edit3, Label5, Edit5, RGroup, Rgr2, CheckBox3});
        Label3->setText(QStringLiteral("Tiekėjas"));
        Label2->setText(QStringLiteral("Prekė"));
        RGroup->setTitle(QStringLiteral("Atsargos"));
        RBtn1->setChecked(true);
        Rgr2->setTitle(QStringLiteral("Pagal"));
        RB1->setText(QStringLiteral("  Kodą"));
        RB2->setText(QStringLiteral("  Pavadinimą"));
        RB3->setText(QStringLiteral("  Grupę"));
        CheckBox3->setText(QStringLiteral("  Tik kiekis ir suma"));
    }
}

void TApForma::Period() { normalizePeriod(Edit1, &dateFrom_, &dateTo_); }

LedgerReportParams TApForma::parameters() {
    LedgerReportParams p;
    p.caption = windowTitle();
    p.dataFolder = core::session().dataFolder;
    p.DateFrom = dateFrom_;
    p.DateTo = dateTo_;
    // Slot 0 is a null filler so that the index equals the number in the control's name: p.Edit[3]
    // is Edit3, although it stands second on the screen. Hidden controls are read too and deliver
    // whatever text or state they hold.
    QLineEdit *edits[] = {nullptr, Edit1, Edit2, Edit3, Edit4, Edit5};
    for (int i = 1; i <= 5; ++i) p.Edit[i] = edits[i]->text();
    QCheckBox *boxes[] = {nullptr, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    for (int i = 1; i <= 6; ++i) p.CheckBox[i] = boxes[i]->isChecked();
    QRadioButton *btn[] = {nullptr, RBtn1, RBtn2, RBtn3}, *rb[] = {nullptr, RB1, RB2, RB3};
    for (int i = 1; i <= 3; ++i) {
        p.RBtn[i] = btn[i]->isChecked();
        p.RB[i] = rb[i]->isChecked();
    }
    // Runs last because it works on the parameters already filled in above.
    completeReportParams(&p);
    return p;
}

QWidget *TApForma::Atask() {
    // A blank period is not normalised, so dateFrom_ and dateTo_ keep what the last call of
    // Period() left in them, or stay empty if there was none.
    if (!Edit1->text().isEmpty()) Period();
    LedgerReportParams p = parameters();
    // A window opened without a report's name has no report to open.
    if (reportWindowClass(p).isEmpty()) return nullptr;
    core::OpenRequest request(reportWindowClass(p));
    LedgerReportRequest payload;
    payload.params = p;
    // The payload type must stay LedgerReportRequest, because registerParameterReport() asks the
    // request for exactly that type when it makes the report window.
    request.carry(payload);
    if (openReportWindow) return openReportWindow(request);
    return core::FormRegistry::instance().create(request, area());
}

bool TApForma::eventFilter(QObject *o, QEvent *e) {
    // Only key presses are handled here; other events go to the base class. A key press does not
    // reach the base filter at all: true swallows the key, false lets the edit have it.
    if (e->type() != QEvent::KeyPress) return ReportQueryWindow::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const QString text = k->text();
    const bool plus = text == QLatin1String("+"), star = text == QLatin1String("*");
    const bool up = k->key() == Qt::Key_Up || k->key() == Qt::Key_Escape;
    const bool onward = isParamEnter(k) || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Down;
    // Moves to the first edit in the list that arrange() has not hidden and tells whether there
    // was one. Callers take false to mean that this was the last edit.
    const auto focusFirstShown = [](std::initializer_list<QLineEdit *> edits) {
        for (QLineEdit *edit : edits)
            if (edit->isVisibleTo(edit->parentWidget())) {
                edit->setFocus();
                return true;
            }
        return false;
    };
    if (o == Edit1) {
        if (plus) {
            // The key is passed by pointer so that the call can clear it: a null key afterwards
            // means it was used up and must not be typed into the edit.
            QChar key = u'+';
            core::PickPeriodOnKey(Edit1, &key);
            return key.isNull();
        }
        if (onward) {
            // The cash orders report shows none of these edits, so moving on from the period runs
            // it at once; the stock sum report goes straight to Edit4. Period() is called here
            // even for a blank edit, which Atask() would pass over.
            if (!focusFirstShown({Edit3, Edit2, Edit4})) {
                Period();
                Atask();
            }
            return true;
        }
    } else if (o == Edit2) {
        if (plus) {
            // A second code extends the entry to a range: "41" becomes "41-" with the cursor at
            // the end before the list opens.
            if (!Edit2->text().isEmpty()) {
                Edit2->setText(Edit2->text() + u'-');
                Edit2->end(false);
            }
            const QString label = Label2->text();
            // The "&" belongs to the compared text, since a label returns its mnemonic sign too.
            // Removing it from the label alone would cut accounts off from their list.
            const int kind = label == QStringLiteral("&Sąskaitos") ? kPickAccounts
                             : label == QStringLiteral("Prekė")    ? kPickGoods
                             : label == QLatin1String("Padalinys") ? kPickDepartments
                                                                  : 0;
            return kind != 0 && core::PickOnKey(kind, Edit2, k);
        }
        if (up) {
            Edit1->setFocus();
            return true;
        }
        if (isParamEnter(k)) {
            // In the journal neither edit is shown, so Enter on Edit2 runs the report; in the
            // ledgers it goes on to Edit5.
            if (!focusFirstShown({Edit5, Edit4})) Atask();
            return true;
        }
    } else if (o == Edit3) {
        if (plus || star)
            return core::PickOnKey(Label3->text() == QStringLiteral("Tiekėjas") ? kPickSuppliers : kPickDepartments,
                                   Edit3, k);
        if (up) {
            Edit1->setFocus();
            return true;
        }
        if (onward) {
            focusFirstShown({Edit2});
            return true;
        }
    } else if (o == Edit4) {
        if (plus || star)
            return core::PickOnKey(Label4->text() == QLatin1String("Objektas") ? kPickObjects : kPickDepartments,
                                   Edit4, k);
        if (up) {
            Edit1->setFocus();
            return true;
        }
        if (isParamEnter(k)) {
            Atask();
            return true;
        }
    } else if (o == Edit5) {
        if (plus) {
            const QString label = Label5->text();
            const int kind = label == QStringLiteral("Grupė")       ? kPickGroups
                             : label == QLatin1String("Projektas") ? kPickProjects
                                                                   : 0;
            return kind != 0 && core::PickOnKey(kind, Edit5, k);
        }
        if (isParamEnter(k)) {
            // Edit5 stands above Edit4, hence the step to a lower number; without Edit4 the report
            // runs.
            if (!focusFirstShown({Edit4})) Atask();
            return true;
        }
    }
    return false;
}

void registerReportParameterWindow(core::FormRegistry &registry) {
    // The request's mode text becomes the window caption, and with it the choice of report.
    registry.registerForm(QStringLiteral("TApForma"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              auto *w = new TApForma(request.OpenModeText, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
