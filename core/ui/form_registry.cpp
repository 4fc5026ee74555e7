/*
 * Opens windows by class name and looks after them as children of a QMdiArea. A request finds its
 * entry by a case-blind key, the entry's factory builds the window, and the entry keeps guarded
 * pointers so that a single-window kind is brought forward instead of built twice. Separately,
 * showWindow puts a widget into a frame, sizes and places it, and sets up the tracking of closes.
 * The functions that name the asking child read that tracking first and fall back to the active or
 * topmost child.
 */
#include "core/ui/form_registry.h"

#include "core/error_messages.h"
#include "core/prompter.h"
#include "core/ui/app_watch.h"
#include "core/ui/asking_child.h"
#include "core/ui/box_clicks.h"
#include "core/ui/button_room.h"
#include "core/ui/heading_widths.h"
#include "core/widgets/modules_panel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace core {

struct FormRegistry::Impl {
    struct Entry {
        // The spelling first added, trimmed; this is what factories and messages receive, whatever
        // spelling a request used.
        QString name;
        FormKind kind = FormKind::N;
        FormFactory factory;
        QList<QPointer<QWidget>> live;  // windows made through the registry
    };
    // Names in the order they were added, since a QHash keeps no order of its own.
    QStringList order;
    QHash<QString, Entry> byKey;  // lower-case name -> entry

    // " TPREK " and "TPrek" both become "tprek". Storing and looking up must both go through here,
    // or one form would end up with two entries.
    static QString key(const QString &name) { return name.trimmed().toLower(); }
};

FormRegistry::FormRegistry() : d(std::make_unique<Impl>()) {}
FormRegistry::~FormRegistry() = default;

FormRegistry &FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

// The first spelling wins: a later one that differs only in case or outer spaces is ignored, as is
// a blank name. A new entry has no factory, so it is known but cannot be opened until registerForm
// fills it.
void FormRegistry::addKnownName(const QString &className) {
    const QString k = Impl::key(className);
    if (k.isEmpty() || d->byKey.contains(k)) return;
    d->byKey[k].name = className.trimmed();
    d->order << className.trimmed();
}

// Registering a name again replaces its kind and factory, while its spelling, its place in the
// order and its list of live windows stay.
void FormRegistry::registerForm(const QString &className, FormKind kind, FormFactory factory) {
    addKnownName(className);
    Impl::Entry &e = d->byKey[Impl::key(className)];
    e.kind = kind;
    e.factory = std::move(factory);
}

bool FormRegistry::isKnown(const QString &className) const {
    return d->byKey.contains(Impl::key(className));
}

bool FormRegistry::hasFactory(const QString &className) const {
    auto it = d->byKey.constFind(Impl::key(className));
    return it != d->byKey.constEnd() && bool(it->factory);
}

// An empty result means the name is unknown.
QString FormRegistry::canonicalName(const QString &className) const {
    auto it = d->byKey.constFind(Impl::key(className));
    return it == d->byKey.constEnd() ? QString() : it->name;
}

QStringList FormRegistry::knownNames() const { return d->order; }

// Kind N gets a new window on each request; other kinds reuse a live one. An unknown name also
// takes the openSingle path, where checkOpenable reports it.
QWidget *FormRegistry::open(const OpenRequest &request, QMdiArea *area) {
    auto it = d->byKey.constFind(Impl::key(request.className));
    if (it != d->byKey.constEnd() && it->kind == FormKind::N) return create(request, area);
    return openSingle(request, area);
}

namespace {
// Separates two refusals: a name that is not in the table is an error, while a known name without
// a factory only gets the notice that this part is not ready. Either way a message has been shown
// when this returns false, so callers just return null.
bool checkOpenable(const QString &className, bool known, bool hasFactory, const QString &name) {
    if (!known) {
        prompter().message(MessageKind::Error, QStringLiteral("Dėmesio"),
                           QStringLiteral("Nežinomas lango tipas: ") + className);
        return false;
    }
    if (!hasFactory) {
        showNotAvailable(name);
        return false;
    }
    return true;
}
}  // namespace

QWidget *FormRegistry::openSingle(const OpenRequest &request, QMdiArea *area) {
    const QString &className = request.className;
    auto it = d->byKey.find(Impl::key(className));
    const bool known = it != d->byKey.end();
    // The iterator is read only when known is true, as an end iterator must not be dereferenced.
    if (!checkOpenable(className, known, known && bool(it->factory), known ? it->name : QString()))
        return nullptr;
    for (const QPointer<QWidget> &w : it->live) {
        // A destroyed window leaves a null pointer in the list until the next create clears it
        // out.
        if (w) {
            // In front first: what the window asks about itself on the new
            // request comes over it and under its caption.
            bringToFront(w);
            // A window that does not implement ReopenableWindow is only brought forward, and the
            // new request's contents do not reach it.
            if (auto *r = dynamic_cast<ReopenableWindow *>(w.data())) {
                OpenRequest again = request;
                again.className = it->name;
                r->reopen(again);
            }
            return w;
        }
    }
    return create(request, area);
}

QWidget *FormRegistry::create(const OpenRequest &request, QMdiArea *area) {
    const QString &className = request.className;
    auto it = d->byKey.find(Impl::key(className));
    const bool known = it != d->byKey.end();
    if (!checkOpenable(className, known, known && bool(it->factory), known ? it->name : QString()))
        return nullptr;
    // The factory may re-enter the registry; keep what is needed by value.
    const FormFactory factory = it->factory;
    // Copied for the same reason as the factory: an entry added during the factory call can rehash
    // byKey and invalidate the iterator.
    const QString k = it.key();
    const QString name = it->name;
    QWidget *w = nullptr;
    try {
        OpenRequest r = request;
        // The window sees the registered spelling, so it can compare the name without caring how
        // the caller typed it.
        r.className = name;
        w = factory(r, area);
    } catch (const std::exception &e) {
        // A window that fails to build stays unopened and says why; the
        // command that asked for it goes on.
        prompter().message(MessageKind::Error, QStringLiteral("Rozarera"),
                           QStringLiteral("Nepavyko atidaryti lango ") + name +
                               QStringLiteral(": ") + translatedExceptionText(e));
        return nullptr;
    }
    if (w) {
        // Looked up afresh by key, because the iterator from before the factory call may no longer
        // be valid. Clearing null pointers here keeps the list from growing with each window
        // opened and closed.
        QList<QPointer<QWidget>> &live = d->byKey[k].live;
        live.removeAll(QPointer<QWidget>());
        live.append(w);
    }
    return w;
}

int FormRegistry::liveCount(const QString &className) const {
    auto it = d->byKey.constFind(Impl::key(className));
    if (it == d->byKey.constEnd()) return 0;
    int n = 0;
    // Destroyed windows still have null entries in the list, so its size would count too many.
    for (const QPointer<QWidget> &w : it->live) n += w ? 1 : 0;
    return n;
}

// The names and their order stay, so the forms are still known but opening one gives the "not
// ready" notice until it is registered again. Windows already open are forgotten, not closed.
void FormRegistry::clearFactories() {
    for (Impl::Entry &e : d->byKey) {
        e.factory = nullptr;
        e.live.clear();
        e.kind = FormKind::N;
    }
}

QString notAvailableText(const QString &what) {
    return QStringLiteral("Ši programos dalis dar neparengta: ") + what + QLatin1Char('.');
}

void showNotAvailable(const QString &what) {
    prompter().message(MessageKind::Information, QStringLiteral("Dėmesio"), notAvailableText(what));
}

// Works on the MDI frame when the widget sits in one, otherwise on the widget itself. A minimised
// frame needs showNormal first, since show alone would leave it minimised.
void bringToFront(QWidget *w) {
    if (!w) return;
    QWidget *frame = w;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        frame = sub;
        if (QMdiArea *area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
    if (frame->isMinimized()) frame->showNormal();
    frame->show();
    frame->raise();
    frame->activateWindow();
}

// Does nothing when a control inside w already has the focus, so a choice made by the window
// itself is kept.
void focusFirstControl(QWidget *w) {
    if (!w || w->isAncestorOf(QApplication::focusWidget())) return;
    for (QWidget *c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain()) {
        // The focus chain is a ring through the whole top-level window, so widgets outside w have
        // to be passed over. Coming round to w again ends the search with the focus unchanged.
        if (w->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
            c->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Adds names only, without factories. A form registered earlier keeps its factory, because
// addKnownName leaves existing entries alone, so the order of the two calls affects only the
// spelling kept and the place in the list.
void registerStandardFormNames() {
    static const char *const names[] = {
        "TPforma", "TABForm", "TAFinrod", "TAPForm", "TPerForma", "TA1Form", "TA2Form", "TA3Forma",
        "TA4Forma", "TA4KForm", "TA5Forma", "TAsmForm", "TApForma", "TAp2Forma",
        "TfNuomIslTarifai", "TfKlientoSkola", "TVideo4", "TBaras", "Toperforma", "TBopf1",
        "TOpForma", "TEksportas", "TFinRod", "TFinrodg", "TImForm", "TIstraip2", "TKodat",
        "TfGrupes", "TListForm2", "TMokejimas", "TMbForm", "TOperpForma", "TfMiestai",
        "TfPadalSar", "TPasForm", "TPardavimas", "Tpardforma", "TPardUzsa", "TPbaras", "TPirkFakt",
        "Tpirkforma", "TPirkimas", "TPirkUzsa", "TLikForma", "TPasPerForma", "TPranDlg",
        "TGeraiDlg", "TPVMForm", "TSaskForm", "Tsaskpforma", "TSfaktDlg", "TSpDlg", "TSpirkDlg",
        "TDbaz", "TMokTer", "TMokTerp", "TTiekejas", "TPardfPar", "TKioForm", "TNtekstas",
        "TA7Forma", "TNurasym", "TNurasymas", "TVidinis", "TfIslKontrolUzkl", "TVidSar",
        "TfrmTurtas", "TfrmTurtas1", "TfKainKeitimSar", "TdlgPeriodas", "TfrmITSaras",
        "TdlgDataIved", "TfrmKlases", "TfrmLikuciai", "TfrmNeksTurt", "TfrmNsdSkaic",
        "TfrmNusdTurt", "TdlgPranesim", "TfrmSaskPas", "TPardSar", "TParUzsSar", "TIplSar",
        "TPirkSar", "TPirUzsSar", "TMokSar", "TPirfsar", "TKioSar", "TdlgDlgYesNo", "TValiutDlg",
        "TValiuta", "TfProjekt", "TfrmKlasNauj", "TfrmAbout", "TfObjekt", "TIplaukos",
        "TPasPirkSask", "TfSkolaUzklausa", "TPasGrPrek", "TfPasirinkLikut", "TfPasirinkPrTeksta", "TPoFPasBnk", "TfrmModuliai", "TfrmKasosOrd",
        "TfrmSecMain", "TfrmUserIden", "TfrmUsers", "TIslaidos", "TfPastMokSar", "TfPastMokejim",
        "TfrmSplash", "TfrmProcess", "TMpaved", "TfrmAtsrgDat", "TfrmAtsrgJud", "TfrmAtsrgLik",
        "TfrmJudDatos", "TfrmITElmKrt", "TfrmITApyras", "TGamparF", "TGamRec", "TGamDlg",
        "TGamMedAt", "TGamlent", "TGamSasAt", "TGamSar4Form", "TGamSp3", "TGamSas1", "TGamAt1",
        "TfTiekPardPrekesUzkl", "TVideo1a", "TGamAt2", "TPrek", "TNprek", "TBankai", "TPradInsDlg",
        "TGaDok", "TGRecatS", "TfrmStovis", "TGamAt3F", "TfrmNaujTurt", "TGamDoKa", "TGamKasF",
        "TfrmKasos", "TfrmFolder", "TPadApyv", "TPadJudF", "TfSkolValiutPersk", "TfUzProc",
        "TfPasKain", "TfPardPigiauSavik", "TfImokos", "TPoFDok", "TPoFFPar", "TPoFList",
        "TPoFLnPar", "TPoFPavPar", "TPoFPrDok", "TPoFPrList", "TPoFStPar", "TFFinList",
        "TPoFModul", "TPoFSuder", "TPoFSudSar", "TArxForm", "TfAtask", "TfAtVart", "TPoFImport",
        "TPoFKainor", "TPoFKainSr", "TPoFPasir", "Ttiepirforma", "TfrmITLikuc", "TfrmITurtas1",
        "TPoFBankas", "TPoFSutartSar", "TPoFSutRusys", "TPoFSutartis", "TPoFSutartParam",
        "TPoFSutPaj1", "TPoFSutPaj2", "TPoFSutartFormav", "TfAtsargKaina", "TfTiekSkolos",
        "TfEkstraParam", "TfEkstraMokejim", "TfEkstraSpausd", "TfGrupe", "TfPardGraz",
        "TfPardGrazSar", "TfKasosKnygaUzkl", "TfKasosKnyga", "TfPirkGrazSar", "TPoFElPav",
        "TPoFPirkTiekKat", "TfAvansPadeng", "TGamDF11", "TGamAt4F", "TGamAt5F", "TfPirkgraz",
        "TfVairuotojai", "TfFaktZurnalUzkl", "TfAtsargNurasymUzkl", "TfAsmuo", "TfAvansIsl",
        "TfAvansSar", "TPoFUzsakParam", "TPoFSkolAnalizApibr1", "TPoFSkolAnalizApibr2",
        "TfPardTvirt", "TfPVMdeklaAp", "TfPVMdeklaEil", "TfPardPelnasUzkl", "TfPermokPadeng",
        "TfIplFormav", "TfAtsargLikutisUzkl", "TfPadalinys", "TfNuomIslaidos", "TfNuomIslPaskirst",
        "TfNuomIslaida", "TfNuomFaktForm", "TfNuomIslaidUzkl", "TfMokZurnalUzkl",
        "TfMokPrognozUzkl", "TfElBankIpl", "TfVaztarSar", "TfVaztarZurnalUzkl", "TfAtVartSar",
        "TfPardAnalizeUzkl", "TfPapildIslUzkl", "TfPrekesKonsignUzkl", "TfAtsargTrukUzkl",
        "TfBuhOperIvedimas", "TfUzsakFakturuFormav", "TfrmNursar", "TfrmVidsar", "TfrmTTPirkS",
        "TfVaztarastis", "TfKlientoSkola2", "TfDKnygaBiudzet",
    };
    FormRegistry &r = FormRegistry::instance();
    for (const char *n : names) r.addKnownName(QString::fromLatin1(n));
}

namespace {

// The frame of a child window: the sub-window itself, or the window it holds.
QMdiSubWindow *frameOf(QObject *o) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(o)) return sub;
    if (!o->isWidgetType()) return nullptr;
    auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(o)->parentWidget());
    // A frame has other child widgets besides the window it holds; this comparison leaves them
    // out.
    return sub && sub->widget() == o ? sub : nullptr;
}

// The children whose close is being handled, innermost last. A child's close
// is delivered once more from inside the filter, so that the watch knows
// when the handling (and every question it asks) is over.
class ClosingChildWatch : public QObject {
public:
    explicit ClosingChildWatch(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override {
        // An object already in delivering_ is receiving the repeated delivery sent below. It must
        // pass through, or the filter would send the event to itself without end.
        if (e->type() != QEvent::Close || delivering_.contains(o)) return false;
        QMdiSubWindow *sub = frameOf(o);
        if (!sub) return false;
        // Pushes and pops both lists together, so they stay paired and in nesting order on every
        // way out, an exception included.
        struct Scope {
            ClosingChildWatch *watch;
            Scope(ClosingChildWatch *w, QObject *o, QMdiSubWindow *sub) : watch(w) {
                w->delivering_.push_back(o);
                w->closing_.push_back(sub);
            }
            ~Scope() {
                watch->delivering_.pop_back();
                watch->closing_.pop_back();
            }
        } scope(this, o, sub);
        // Returns only after the window's close handling has finished, including any dialog it
        // runs in a nested event loop. The same event object is passed on, so a window that
        // ignores the close still tells the original sender so.
        QCoreApplication::sendEvent(o, e);
        // The inner delivery has done the work; letting this one continue would ask the window a
        // second time.
        return true;
    }

    // One frame may be listed twice, once for its own close and once for the close it passes to
    // its window. The pointers are guarded because a frame can be destroyed while it is still
    // listed.
    QList<QPointer<QMdiSubWindow>> closing_;

private:
    // Used for comparing addresses only.
    QList<const QObject *> delivering_;
};

ClosingChildWatch *closingChildWatch() { return appWatch<ClosingChildWatch>(); }

QMdiSubWindow *innermostClosingChild(const QMdiArea *area) {
    ClosingChildWatch *watch = closingChildWatch();
    if (!watch) return nullptr;
    for (qsizetype i = watch->closing_.size() - 1; i >= 0; --i) {
        QMdiSubWindow *sub = watch->closing_[i];
        // A destroyed or hidden frame is passed over in favour of the next one out. A null area
        // accepts a child of any area.
        if (sub && sub->isVisible() && (!area || sub->mdiArea() == area)) return sub;
    }
    return nullptr;
}

// The active child, else the topmost one while the main window is not active.
QMdiSubWindow *activeOrTopmost(const QMdiArea *area) {
    if (!area) return nullptr;
    const QList<QMdiSubWindow *> list = area->subWindowList(QMdiArea::StackingOrder);
    if (list.isEmpty()) return nullptr;
    // StackingOrder lists the topmost window last.
    return area->activeSubWindow() ? area->activeSubWindow() : list.last();
}

// No value means there is no window, while an empty string is a window without a title. The held
// window's title is preferred to the frame's.
std::optional<QString> captionOf(const QMdiSubWindow *w) {
    if (!w) return std::nullopt;
    return w->widget() ? w->widget()->windowTitle() : w->windowTitle();
}

}  // namespace

// A child being closed comes before the active one, because a close can be running in a child that
// is not active, and its question belongs to that child.
QMdiSubWindow *askingChild(const QMdiArea *area) {
    if (!area) return nullptr;
    if (QMdiSubWindow *closing = innermostClosingChild(area)) return closing;
    return activeOrTopmost(area);
}

// Takes no account of a close in progress; askingChildCaption does.
std::optional<QString> mdiChildCaption(const QMdiArea *area) { return captionOf(activeOrTopmost(area)); }

std::optional<QString> askingChildCaption(const QMdiArea *area) { return captionOf(askingChild(area)); }

void bringClosingChildToFront() {
    QMdiSubWindow *sub = innermostClosingChild(nullptr);
    if (!sub) return;
    if (QMdiArea *area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    sub->raise();
}

namespace {

// Closes the MDI frame once the window inside it has closed itself, so that
// no empty frame is left behind. The window's own close already ran: the
// frame's close does not ask it again.
class FrameCloser : public QObject {
public:
    // Owned by the window, so the filter goes when the window does. The object name is what
    // closeFrameWithWindow looks for to avoid adding a second one.
    FrameCloser(QMdiSubWindow *sub, QWidget *w) : QObject(w), sub_(sub), w_(w) {
        setObjectName(QStringLiteral("frameCloser"));
        w->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override {
        if (o != w_) return false;
        // Closing a frame sends a close to the window inside it. During closeEmptyFrame that
        // window has already agreed to close, so the event is accepted here and its handler does
        // not run again.
        if (e->type() == QEvent::Close && closingFrame_) {
            e->accept();
            return true;
        }
        // A window is also hidden when its frame is minimised, shaded or closed. The check is put
        // off to the next turn of the event loop, when those states can be told apart.
        if (e->type() == QEvent::Hide && !closingFrame_)
            QTimer::singleShot(0, this, [this] { closeEmptyFrame(); });
        return false;
    }

private:
    void closeEmptyFrame() {
        // Goes on only if the window is hidden by itself while its frame still stands open. A
        // window shown again in the meantime also stops it.
        if (!sub_ || !w_ || !w_->isHidden() || sub_->isHidden() || sub_->isMinimized() || sub_->isShaded())
            return;
        closingFrame_ = true;
        sub_->close();
        closingFrame_ = false;
    }

    QPointer<QMdiSubWindow> sub_;
    QPointer<QWidget> w_;
    bool closingFrame_ = false;
};

// Where a new child goes: the top left of the work area, each further window
// a step lower and to the right, so a new window is never pushed to an edge.
QPoint cascadePlace(QMdiArea *area, QMdiSubWindow *sub) {
    const int step = 24;
    int shown = 0;
    for (QMdiSubWindow *other : area->subWindowList())
        if (other != sub && other->isVisible() && !other->isMinimized()) ++shown;
    const QSize room = area->viewport()->size();
    // With a work area of 1000 by 700 and a window of 600 by 400 the spare room is 400 and 300, so
    // 300 / 24 gives 12 steps. Three windows already shown put the new one at (72, 72), and twelve
    // bring it back to (0, 0). A window larger than the area still gets one step, which keeps the
    // modulo below from dividing by zero.
    const int steps = std::max(1, std::min(room.width() - sub->width(), room.height() - sub->height()) / step);
    const int n = shown % steps;
    return QPoint(n * step, n * step);
}

}  // namespace

// Can be called again for the same frame: an existing closer is found among the window's direct
// children and no second one is made.
void closeFrameWithWindow(QMdiSubWindow *sub) {
    if (!sub) return;
    if (sub->widget() && !sub->widget()->findChild<QObject *>(QStringLiteral("frameCloser"), Qt::FindDirectChildrenOnly))
        new FrameCloser(sub, sub->widget());
    // Ctrl+W is the record menu's "Gerai": the frame's close keeps Ctrl+F4
    // only, or the two would cancel each other out and neither would run.
    if (QMenu *menu = sub->systemMenu()) {
        const QKeySequence gerai(Qt::CTRL | Qt::Key_W);
        for (QAction *a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(gerai) > 0) a->setShortcuts(keys);
        }
    }
}

// Without an area the widget becomes a window of its own and null is returned. With one, the frame
// is deleted on close and takes the widget with it, so callers should hold the widget through a
// guarded pointer. deleteAlone matters only in the first case.
QMdiSubWindow *showWindow(QWidget *w, QMdiArea *area, Qt::WindowFlags flags, bool deleteAlone) {
    keepHeadingsWhole();
    keepButtonCaptionsClear();
    if (!area) {
        if (deleteAlone)
            w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return nullptr;
    }
    // Called before the frame exists, so that the watch is there by the time this child can be
    // closed.
    closingChildWatch();
    keepBoxClicksAsSeen();
    QMdiSubWindow *sub = area->addSubWindow(w, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    closeFrameWithWindow(sub);
    sub->show();
    // The order matters: the cascade gives a first place, fitIntoArea then settles the size and
    // pulls the frame inside, and the module panel check comes last because it needs the final
    // caption position.
    if (!sub->isMaximized()) sub->move(cascadePlace(area, sub));
    fitIntoArea(sub);
    keepCaptionClearOfModulePanel(sub);
    return sub;
}

// Closing the frame also asks the window inside, which can still refuse; a window without a frame
// is asked directly.
void closeWithFrame(QWidget *w) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

// Leaves a maximised frame alone, and does nothing while the work area has no size yet.
void fitIntoArea(QMdiSubWindow *sub) {
    const QWidget *viewport = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr;
    if (!viewport || viewport->width() <= 0 || viewport->height() <= 0 || sub->isMaximized())
        return;
    const QSize room = viewport->size();
    QSize size = sub->size();
    // A list or grid shown at its bare size hint shows a handful of rows.
    if (sub->widget() && sub->widget()->findChild<QAbstractItemView *>()) {
        // In an area of 1200 by 800 a list window of 500 by 300 grows to 800 by 533. A window
        // already larger in one direction keeps that measure.
        size.setWidth(std::max(size.width(), room.width() * 2 / 3));
        size.setHeight(std::max(size.height(), room.height() * 2 / 3));
    }
    // Never narrower or lower than its controls need while the area has room:
    // a squeezed window cuts its buttons' and labels' texts.
    size = size.expandedTo(sub->minimumSizeHint()).boundedTo(room).expandedTo(sub->minimumSize());
    // The frame's explicit minimum size was applied last, so it holds even where it exceeds the
    // work area, while the size its controls ask for gives way to the area.
    sub->resize(size);
    // Every edge, the caption above all, inside the work area.
    const int x = std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width()));
    // The inner max keeps the upper bound from falling below 0 when the frame is taller than the
    // area, as std::clamp needs ordered bounds. Such a frame sits at the top, with its caption in
    // view.
    const int y = std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height()));
    sub->move(x, y);
}

void keepCaptionClearOfModulePanel(QMdiSubWindow *sub) {
    const TPoFModul *panel = modulePanel();
    QWidget *viewport = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr;
    if (!panel || !panel->isVisible() || !viewport)
        return;
    // The panel floats over the work area; a caption under it could not be
    // reached to move or close the window.
    const QRect panelRect(viewport->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
    // What the frame adds around its window, taken as the caption's height.
    const int captionHeight = sub->height() - sub->widget()->height();
    // At least one pixel high, because an empty rectangle intersects nothing and the check below
    // would always pass.
    const QRect caption(sub->x(), sub->y(), sub->width(), qMax(captionHeight, 1));
    if (!panelRect.intersects(caption))
        return;
    // QRect::bottom is the last row inside the rectangle, so a panel covering rows 0 to 39 puts
    // the frame at 40.
    sub->move(sub->x(), panelRect.bottom() + 1);
    // Moving down may push the lower edge out of the area. A frame at 40 with height 780 in an
    // area of 800 overhangs by 20 and shrinks to 760, though not below its minimum height.
    const int below = sub->y() + sub->height() - viewport->height();
    if (below > 0)
        sub->resize(sub->width(), std::max(sub->minimumHeight(), sub->height() - below));
}

}  // namespace core
