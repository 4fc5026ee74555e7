#include "core/ui/record_toolbar.h"

#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_keys.h"
#include "core/session_state.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include <cstring>

namespace core {
namespace {

QPointer<RecordToolbar> g_toolbar;

struct ActionDef {
    const char *name;
    const char *caption;
    const char *key;
    const char *button;  // null: no button
    const char *buttonCaption;
};

const ActionDef kActions[RecordActionCount] = {
    {"N5Ur1", "&1. Gerai", "Ctrl+W", "gbtn", "Gerai"},
    {"N2Naujas1", "&2. Naujas", "Ctrl+N", "njbtn", "Naujas"},
    {"N1Kopija1", "&3. Kopija", "Ctrl+K", "kbtn", "Kopija"},
    {"N6Pa1", "&5. Pašalinti", "Ctrl+Y", "dbtn", "Pašalinti"},
    {"N3Sp1", "&C. Spausdinti", "Ctrl+F9", "spbtn", "Spausdinti"},
    {"N3Ank1", "&6. Ankstesnis", "Ctrl+A", nullptr, nullptr},
    {"N4Kitas1", "&7. Kitas", "Ctrl+D", nullptr, nullptr},
    {"N7Nutr1", "&4. Nutraukti", "Ctrl+X", "nubtn", "Nutraukti"},
};

// Button order on the panel, left to right.
const RecordAction kButtonOrder[] = {ActionGerai, ActionNaujas, ActionKopija,
                                     ActionNutraukti, ActionPasalinti, ActionSpausdinti};

// Which actions the main window's own handlers serve, per ActiveFormName:
// G save, N new and copy, D delete, P print, M previous and next, C cancel.
struct OwnServes {
    const char *name;
    const char *actions;
};
const OwnServes kOwnServes[] = {
    {"OpForma", "GNDMC"},    {"Tiekejas", "GNDMC"},   {"OperpForma", "GNDMC"},
    {"Pirkimas", "GNDPMC"},  {"PirkFakt", "GNDMC"},   {"PirkUzsa", "GNDPMC"},
    {"Pardavimas", "GNDPMC"}, {"PardUzsa", "GNDPMC"}, {"Mokejimas", "GNDPMC"},
    {"Iplaukos", "GNDPMC"},  {"Istraip", "GNMC"},     {"Nprek", "GNDMC"},
    {"FinRodg", "GNMC"},     {"FFinList", "GNDP"},    {"FinRod", "GND"},
    {"KioForm", "GNDPMC"},   {"Vidinis", "GNDPMC"},   {"Nurasymas", "GNDPMC"},
    {"DuomKop", "G"},        {"DuomAtst", "G"},
};

char letterOf(RecordAction a) {
    switch (a) {
    case ActionGerai: return 'G';
    case ActionNaujas:
    case ActionKopija: return 'N';
    case ActionPasalinti: return 'D';
    case ActionSpausdinti: return 'P';
    case ActionAnkstesnis:
    case ActionKitas: return 'M';
    case ActionNutraukti: return 'C';
    default: return 0;
    }
}

QHash<QString, OwnHandlerTarget> &ownTargets() {
    static QHash<QString, OwnHandlerTarget> targets;
    return targets;
}

int openChildCount(QMdiArea *area) {
    int n = 0;
    if (!area) return 0;
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->isHidden()) ++n;
    return n;
}

}  // namespace

RecordWindow::~RecordWindow() = default;

std::array<bool, RecordActionCount> RecordWindow::offeredActions() const {
    std::array<bool, RecordActionCount> all;
    all.fill(true);
    return all;
}

RecordToolbar::RecordToolbar(QMainWindow *host, QMdiArea *area) : QObject(host), host_(host), area_(area) {
    setObjectName(QStringLiteral("RecordToolbar"));
    for (int i = 0; i < RecordActionCount; ++i) {
        const ActionDef &d = kActions[i];
        auto *a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setShortcut(QKeySequence(QString::fromLatin1(d.key)));
        connect(a, &QAction::triggered, this, [this, i] { trigger(RecordAction(i)); });
        actions_[i] = a;
    }
    auto *bar = new QToolBar(host);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    panel_ = bar;
    auto makeButton = [bar](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setFixedSize(90, 26);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    for (RecordAction a : kButtonOrder) {
        const ActionDef &d = kActions[a];
        QPushButton *b = makeButton(QString::fromLatin1(d.button), QString::fromUtf8(d.buttonCaption));
        connect(b, &QPushButton::clicked, this, [this, a] { buttonPressed(a); });
        buttons_[a] = b;
    }
    help_ = makeButton(QStringLiteral("Button7"), QStringLiteral("Pagalba"));
    connect(help_, &QPushButton::clicked, this, [this] { if (onHelp) onHelp(); });
    quit_ = makeButton(QStringLiteral("Button6"), QStringLiteral("Baigti"));
    connect(quit_, &QPushButton::clicked, this, [this] { if (onQuit) onQuit(); });
    if (host) host->addToolBar(Qt::TopToolBarArea, bar);

    if (area_) {
        connect(area_, &QMdiArea::subWindowActivated, this, &RecordToolbar::onSubWindowActivated);
    }
    g_toolbar = this;
    setState(ToolbarState{});
    restoreOwnHandlers();
    if (host_) qApp->installEventFilter(this);
}

bool RecordToolbar::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::ShortcutOverride || !o->isWidgetType()) return QObject::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QObject::eventFilter(o, e);
    if (static_cast<QWidget *>(o)->window() != host_) return QObject::eventFilter(o, e);
    // Filtered, the override stays unaccepted: the shortcut runs. A key no
    // enabled action of the window holds goes to the edit as before.
    const QKeySequence pressed(k->keyCombination());
    if (widgetMayTakeShortcut(static_cast<QWidget *>(o), pressed)) return QObject::eventFilter(o, e);
    for (const QAction *a : host_->findChildren<QAction *>())
        if (a->isEnabled() && a->shortcut() == pressed) return true;
    return QObject::eventFilter(o, e);
}

RecordToolbar::~RecordToolbar() = default;

RecordToolbar *RecordToolbar::instance() { return g_toolbar; }

void RecordToolbar::bind(const RecordMenuHandlers &handlers) { handlers_ = handlers; }

void RecordToolbar::setEnabled(RecordAction a, bool on) {
    actions_[a]->setEnabled(on);
    if (buttons_[a]) buttons_[a]->setEnabled(on);
}

void RecordToolbar::setState(const ToolbarState &state) {
    for (int i = 0; i < RecordActionCount; ++i) setEnabled(RecordAction(i), state[i] == 1);
}

void RecordToolbar::restoreOwnHandlers() {
    for (int i = 0; i < RecordActionCount; ++i)
        handlers_[i] = [this, i] { ownAction(RecordAction(i)); };
}

void RecordToolbar::resetIfLastChild() {
    QApplication::processEvents();
    if (openChildCount(area_) >= 2) return;
    setState(ToolbarState{});
}

void RecordToolbar::trigger(RecordAction a) {
    // The cell being typed into belongs to what the command acts on; what
    // "Nutraukti" drops is the window's to say.
    if (a != ActionNutraukti && area_)
        if (QMdiSubWindow *active = area_->activeSubWindow()) {
            commitOpenCellEditors(active->widget());
            if (auto *rw = dynamic_cast<RecordWindow *>(active->widget()); rw && !rw->leaveFocusedControl()) return;
        }
    // Copy first: the handler may bind others.
    const RecordHandler h = handlers_[a];
    if (h) h();
}

void RecordToolbar::buttonPressed(RecordAction a) {
    if (buttonTakeOver) {
        if (const RecordHandler own = buttonTakeOver(a)) {
            own();
            return;
        }
    }
    QPushButton *b = buttons_[a];
    switch (a) {
    case ActionGerai:
    case ActionNaujas:
    case ActionKopija:
        b->setEnabled(false);
        if (actions_[a]->isEnabled()) trigger(a);
        break;
    case ActionSpausdinti:
        b->setEnabled(false);
        if (actions_[a]->isEnabled()) trigger(a);
        b->setEnabled(true);
        break;
    default:
        if (actions_[a]->isEnabled()) trigger(a);
        break;
    }
}

void RecordToolbar::ownAction(RecordAction a) {
    const SessionState &s = session();
    const QString name = s.ActiveFormName;
    if (!name.isEmpty() && ownHandlerServes(name, a)) {
        if (name == QLatin1String("FFinList") && (a == ActionNaujas || a == ActionKopija)) {
            OpenRequest request(s.DefinitionListCode == QLatin1String("@@12")
                                    ? QStringLiteral("TFinrodg")
                                    : QStringLiteral("TfAtask"));
            request.NewRecordRequested = 1;
            request.CopyRequested = a == ActionKopija ? 1 : 0;
            request.DefinitionListCode = s.DefinitionListCode;
            FormRegistry::instance().openSingle(request, area_);
        } else if (const OwnHandlerTarget target = ownTargets().value(name)) {
            if (a == ActionGerai) {
                WaitCursor wait;
                target(a);
            } else {
                target(a);
            }
        }
    }
    if (a == ActionKopija && buttons_[ActionGerai] && !buttons_[ActionGerai]->isEnabled())
        buttons_[ActionGerai]->setEnabled(true);
}

void RecordToolbar::onSubWindowActivated(QMdiSubWindow *w) {
    if (bound_ && bound_ != w) {
        restoreOwnHandlers();
        bound_ = nullptr;
    }
    if (!w) {
        // The last window may be closing: switch off once it is gone.
        QMetaObject::invokeMethod(this, [this] {
            if (openChildCount(area_) == 0) setState(ToolbarState{});
        }, Qt::QueuedConnection);
        return;
    }
    auto *rw = dynamic_cast<RecordWindow *>(w->widget());
    if (!rw || bound_ == w) return;
    const QString name = rw->recordFormName();
    if (!name.isEmpty()) session().ActiveFormName = name;
    const std::array<bool, RecordActionCount> offered = rw->offeredActions();
    RecordMenuHandlers h;
    const RecordHandler all[RecordActionCount] = {
        [rw] { rw->recordOk(); },     [rw] { rw->recordNew(); },
        [rw] { rw->recordCopy(); },   [rw] { rw->recordDelete(); },
        [rw] { rw->recordPrint(); },  [rw] { rw->recordPrevious(); },
        [rw] { rw->recordNext(); },   [rw] { rw->recordCancel(); },
    };
    for (int i = 0; i < RecordActionCount; ++i)
        if (offered[i]) h[i] = all[i];
    bind(h);
    setState(rw->toolbarState());
    bound_ = w;
    if (w->property("recordToolbarWatched").toBool()) return;
    w->setProperty("recordToolbarWatched", true);
    connect(w, &QObject::destroyed, this, [this, w] {
        // Never leave handlers bound to a window that is gone.
        if (bound_ == w) {
            restoreOwnHandlers();
            bound_ = nullptr;
        }
        QMetaObject::invokeMethod(this, [this] {
            if (openChildCount(area_) == 0) setState(ToolbarState{});
        }, Qt::QueuedConnection);
    });
}

void registerOwnHandlerTarget(const QString &activeFormName, OwnHandlerTarget target) {
    ownTargets().insert(activeFormName, std::move(target));
}

void clearOwnHandlerTargets() { ownTargets().clear(); }

bool ownHandlerServes(const QString &activeFormName, RecordAction a) {
    const char letter = letterOf(a);
    for (const OwnServes &o : kOwnServes) {
        if (activeFormName == QLatin1String(o.name))
            return letter && std::strchr(o.actions, letter) != nullptr;
    }
    return false;
}

void BindRecordMenuHandlers(const RecordHandler &gerai, const RecordHandler &naujas,
                            const RecordHandler &kopija, const RecordHandler &pasalinti,
                            const RecordHandler &spausdinti, const RecordHandler &ankstesnis,
                            const RecordHandler &kitas, const RecordHandler &nutraukti) {
    if (g_toolbar)
        g_toolbar->bind({gerai, naujas, kopija, pasalinti, spausdinti, ankstesnis, kitas, nutraukti});
}

void SetToolbarState(int gerai, int naujas, int kopija, int pasalinti, int spausdinti,
                     int ankstesnis, int kitas, int nutraukti) {
    if (g_toolbar)
        g_toolbar->setState({gerai, naujas, kopija, pasalinti, spausdinti, ankstesnis, kitas, nutraukti});
}

void RestoreMainMenuHandlers() {
    if (g_toolbar) g_toolbar->restoreOwnHandlers();
}

void ResetToolbarIfLastChild() {
    if (g_toolbar) g_toolbar->resetIfLastChild();
}

void EnableOkAction(bool on) {
    if (g_toolbar) g_toolbar->setEnabled(ActionGerai, on);
}
void EnableNewAction(bool on) {
    if (g_toolbar) g_toolbar->setEnabled(ActionNaujas, on);
}
void EnableCopyAction(bool on) {
    if (g_toolbar) g_toolbar->setEnabled(ActionKopija, on);
}
void EnableDeleteAction(bool on) {
    if (g_toolbar) g_toolbar->setEnabled(ActionPasalinti, on);
}

}  // namespace core
