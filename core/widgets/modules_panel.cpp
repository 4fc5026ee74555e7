/*
 * Builds and runs a small frameless tool window with a checkable button per module and a button
 * that pops up the current module's new documents. A click on a module goes to
 * ModuleMenus::switchTo, and pressModuleButton sets the pressed button from the other side.
 * Showing the panel runs Refresh, which copies the enabled and visible states from the main menu.
 * The free functions share one panel through g_panel, so createModulePanel has to run before
 * loading, saving or showing has any effect.
 */
#include "core/widgets/modules_panel.h"

#include "core/ui/dialogs.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/ui/module_menus.h"
#include "core/session_state.h"
#include "core/menu_entries.h"
#include "platform/ini/ini_file.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace core {

namespace {

constexpr int kPanelHeight = 25;
constexpr int kButtonTop = 1;
constexpr int kButtonHeight = 23;
// Leaves room for what stands before the modules: the new-document button ends at 41 and the bevel
// at 48.
constexpr int kFirstModuleLeft = 50;
constexpr int kGripWidth = 10;

struct ButtonDef {
    const char *name;
    const char *caption;
    int width;
};

// In the order of Module.
const ButtonDef kButtons[kModuleCount] = {
    {"SPDidziojiknyga", "Didžioji k.", 57},  {"SPPirkimai", "Pirkimai", 57},
    {"SPPardavimai", "Pardavimai", 57},      {"SPAtsargos", "Atsargos", 57},
    {"SPIlgalaikisturtas", "Ilgalaikis t.", 57}, {"SPGamyba", "Gamyba", 57},
    {"SPSutartys", "Sutartys", 57},          {"SPNuoma", "Nuoma", 57},
    {"SPTrumpT", "Trumpalaikis t.", 82},     {"SPSamata", "Sąmata", 57},
};

// Object names only, by module number. Whether a module gets a menu depends on its registry
// entries; a null here just leaves that menu unnamed.
const char *const kNewMenuNames[kModuleCount] = {
    "PMDidziojiknyga", "PMPirkimai", "PMPardavimai", "PMAtsargos", nullptr, nullptr, "PMSutartys",
    nullptr, nullptr, nullptr,
};

// Compares the whole text, including any & mark, and returns the first match; a null menu or an
// unknown caption gives null.
QAction *menuItemByCaption(QMenu *menu, const QString &caption) {
    if (!menu) return nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

// A new document of a module's "Naujas" pop-up: its own window class once
// ("F") or anew ("N"), through the main window when there is one.
void openNewDocument(TPforma *main, const MenuCommand &c) {
    const bool create = c.kind == MenuCommand::OpenN;
    if (main) {
        if (create)
            main->CreateFormByClassName(c.request);
        else
            main->OpenFormByClassName(c.request);
    } else if (create) {
        FormRegistry::instance().create(c.request, nullptr);
    } else {
        FormRegistry::instance().openSingle(c.request, nullptr);
    }
}

// Clears itself when the panel is deleted, also when its parent deletes it, so modulePanel() then
// gives null and createModulePanel can make a new one.
QPointer<TPoFModul> g_panel;

}  // namespace

// The bounds are inclusive and each axis snaps by itself: (10, 60) becomes (1, 72), while (20, 30)
// stays as it is.
QPoint snapModulePanelPosition(QPoint p) {
    if (p.x() >= -6 && p.x() <= 13) p.setX(1);
    if (p.y() >= -5 && p.y() <= 7)
        p.setY(0);
    else if (p.y() >= 58 && p.y() <= 82)
        p.setY(72);
    return p;
}

TPoFModul::TPoFModul(TPforma *main, QWidget *parent)
    : QWidget(parent ? parent : main, Qt::Tool | Qt::FramelessWindowHint),
      main_(main) {
    setObjectName(QStringLiteral("TPoFModul"));
    // The width is provisional; ArrangeButtons at the end of the constructor sets it from the
    // buttons shown.
    resize(707, kPanelHeight);

    grip_ = new QFrame(this);
    grip_->setObjectName(QStringLiteral("Panel2"));
    grip_->setGeometry(0, 0, kGripWidth, kPanelHeight);
    // Without this the frame would not paint the palette's background colour.
    grip_->setAutoFillBackground(true);
    QPalette pal = grip_->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    grip_->setPalette(pal);
    grip_->setCursor(Qt::SizeAllCursor);
    grip_->installEventFilter(this);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFrameShape(QFrame::StyledPanel);

    naujas_ = new QToolButton(panel_);
    naujas_->setObjectName(QStringLiteral("SPNaujas"));
    naujas_->setText(QStringLiteral("Naujas"));
    naujas_->setAutoRaise(true);
    naujas_->setGeometry(1, kButtonTop, 40, kButtonHeight);
    connect(naujas_, &QToolButton::clicked, this, &TPoFModul::SPNaujasClick);

    auto *bevel = new QFrame(panel_);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(44, kButtonTop, 4, kButtonHeight);

    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    int x = kFirstModuleLeft;
    for (int m = 0; m < kModuleCount; ++m) {
        auto *b = new QToolButton(panel_);
        b->setObjectName(QString::fromLatin1(kButtons[m].name));
        b->setText(QString::fromUtf8(kButtons[m].caption));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setGeometry(x, kButtonTop, kButtons[m].width, kButtonHeight);
        x += kButtons[m].width;
        // The button's id is its module number, which lets moduleClicked cast it straight back to
        // Module.
        group_->addButton(b, m);
        buttons_[size_t(m)] = b;
    }
    // The buttons keep their sizes; the captions get a font small enough to
    // be read whole (this platform's fonts run wider than the original's).
    QFont font = buttons_[0]->font();
    auto fits = [&](const QFont &f) {
        const QFontMetrics fm(f);
        for (int m = 0; m < kModuleCount; ++m) {
            if (fm.horizontalAdvance(buttons_[size_t(m)]->text()) + 6 > kButtons[m].width)
                return false;
        }
        return true;
    };
    // Goes down half a point at a time until each caption fits with 6 pixels to spare (51 pixels
    // of text on a 57 pixel button) or the size reaches 6. A font sized in pixels reports -1 here
    // and is left unchanged.
    while (!fits(font) && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QToolButton *b : buttons_) b->setFont(font);
    buttons_[size_t(Module::Ledger)]->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, &TPoFModul::moduleClicked);

    closePanel_ = new QFrame(panel_);
    closePanel_->setObjectName(QStringLiteral("Panel3"));
    close_ = new QToolButton(closePanel_);
    close_->setObjectName(QStringLiteral("SpeedButton1"));
    close_->setText(QStringLiteral("x"));
    close_->setAutoRaise(true);
    close_->setGeometry(2, 6, 13, 13);
    connect(close_, &QToolButton::clicked, this, &TPoFModul::closeClicked);

    buildNewMenus();
    ArrangeButtons();
    move(1, 71);
}

TPoFModul::~TPoFModul() = default;

ModuleMenus *TPoFModul::menus() const { return main_ ? main_->menus() : nullptr; }

void TPoFModul::buildNewMenus() {
    // The items come from the modules (AppModule::registerMenus).
    MenuRegistry registry;
    collectMenus(registry);
    for (int m = 0; m < kModuleCount; ++m) {
        const std::vector<NewDocumentEntry> &entries = registry.newDocuments(Module(m));
        // Such a module keeps a null in newMenus_, which newDocumentsMenu passes on and
        // SPNaujasClick takes as nothing to drop down.
        if (entries.empty()) continue;
        auto *menu = new QMenu(this);
        if (kNewMenuNames[m]) menu->setObjectName(QString::fromLatin1(kNewMenuNames[m]));
        newMenus_[size_t(m)] = menu;
        for (const NewDocumentEntry &e : entries) {
            QAction *a = menu->addAction(e.caption);
            // The registry is local to this function, so the lambda holds its own copy of the
            // command.
            const MenuCommand command = e.command;
            connect(a, &QAction::triggered, this, [this, command] { openNewDocument(main_, command); });
            // An item without a governing caption gets -1, and UpdateNewItems then leaves its
            // enabled state alone.
            newItems_.append({a, e.governCaption.isEmpty() ? -1 : m, e.governCaption});
        }
    }
}

void TPoFModul::Refresh() {
    UpdateButtonStates();
    ArrangeButtons();
    UpdateNewItems();
    if (ModuleMenus *mm = menus()) pressModuleButton(mm->current());
}

void TPoFModul::UpdateButtonStates() {
    ModuleMenus *mm = menus();
    // Without a main window there is no menu to copy from, and the buttons keep the state they
    // have.
    if (!mm) return;
    for (int m = 0; m < kModuleCount; ++m)
        buttons_[size_t(m)]->setEnabled(mm->moduleAction(Module(m))->isEnabled());
}

// Places the shown buttons side by side; a hidden one takes no width, so those after it move left.
// With all ten shown, x ends at 50 + 9 * 57 + 82 = 645 and the panel is 680 wide.
void TPoFModul::ArrangeButtons() {
    ModuleMenus *mm = menus();
    int x = kFirstModuleLeft;
    for (int m = 0; m < kModuleCount; ++m) {
        QToolButton *b = buttons_[size_t(m)];
        const bool shown = !mm || mm->moduleAction(Module(m))->isVisible();
        // setVisible would also depend on the panel being shown; keep the
        // intent on the button itself.
        b->setHidden(!shown);
        // The first button already stands at kFirstModuleLeft from the constructor. If it is
        // hidden, x has not advanced and the next shown button takes that place.
        if (m > 0) b->move(x, kButtonTop);
        if (shown) x += b->width();
    }
    // The 35 covers the grip (10), the close panel (17) and a gap of 8 between the last button and
    // the close panel.
    const int width = x + 35;
    resize(width, kPanelHeight);
    panel_->setGeometry(kGripWidth, 0, width - kGripWidth, kPanelHeight);
    closePanel_->setGeometry(panel_->width() - 17, 0, 17, kPanelHeight);
}

void TPoFModul::UpdateNewItems() {
    ModuleMenus *mm = menus();
    if (!mm) return;
    for (const NewItem &it : newItems_) {
        if (it.governModule < 0) continue;
        // The governing item is looked up by caption at each call, so no pointer into the main
        // menu is kept. When it is not found, the new-document item keeps its last state.
        QAction *gov = menuItemByCaption(mm->topMenu(Module(it.governModule), ModuleTop::Operacijos),
                                         it.governCaption);
        if (gov) it.action->setEnabled(gov->isEnabled());
    }
}

// Checking a button from code does not raise idClicked, so this cannot start another module
// switch.
void TPoFModul::pressModuleButton(Module m) { buttons_[size_t(m)]->setChecked(true); }

QMenu *TPoFModul::newDocumentsMenu() const {
    // The menu follows the session's module name, not the button that is pressed.
    const QString current = session().CurrentModuleName;
    for (int m = 0; m < kModuleCount; ++m)
        if (newMenus_[size_t(m)] && moduleName(Module(m)) == current) return newMenus_[size_t(m)];
    return nullptr;
}

void TPoFModul::SPNaujasClick() {
    QMenu *menu = newDocumentsMenu();
    if (!menu) return;
    // Opens 4 pixels below the button; popup returns at once, without waiting for a choice.
    menu->popup(naujas_->mapToGlobal(QPoint(1, naujas_->height() + 4)));
}

void TPoFModul::dropAt(QPoint topLeft) {
    move(snapModulePanelPosition(topLeft));
    dragging_ = false;
}

void TPoFModul::moduleClicked(int module) {
    if (ModuleMenus *mm = menus()) mm->switchTo(Module(module));
}

void TPoFModul::closeClicked() {
    ShowMessageBox(3, QStringLiteral("Modulių meniu bet kada galėsite iškviesti dukart paspaudę pelyte ant "
                                     "darbinio lauko."));
    // Only hides the panel, so the double click handled in eventFilter can show the same one
    // again.
    hide();
}

// Serves two watched objects: the grip, whose mouse events drag the panel, and the viewport of the
// main window's work area, whose double click shows it.
bool TPoFModul::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grip_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                // The grip lies at the panel's top left corner, so this point is also the offset
                // within the panel. Pressed at (4, 10) and dragged to screen point (304, 210), the
                // panel moves to (300, 200).
                dragOffset_ = me->position().toPoint();
                dragging_ = true;
            }
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                auto *me = static_cast<QMouseEvent *>(event);
                move(me->globalPosition().toPoint() - dragOffset_);
            }
            return true;
        case QEvent::MouseButtonRelease:
            // Snapping happens only on release; during the drag the panel follows the mouse
            // exactly.
            if (dragging_) dropAt(pos());
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && main_ && main_->mdiArea() &&
               watched == main_->mdiArea()->viewport()) {
        // The event is not consumed: control falls through to the base class, and the viewport
        // still gets its double click.
        ShowModulePanel();
    }
    return QWidget::eventFilter(watched, event);
}

void TPoFModul::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Menu states may have changed while the panel was hidden, so they are copied again at each
    // show.
    Refresh();
}

TPoFModul *modulePanel() { return g_panel.data(); }

TPoFModul *createModulePanel(TPforma *main) {
    // Once a panel exists, main is ignored.
    if (!g_panel) g_panel = new TPoFModul(main);
    return g_panel.data();
}

void destroyModulePanel() { delete g_panel.data(); }

void LoadModulePanelPlace() {
    TPoFModul *panel = modulePanel();
    const QString pdb = session().pdbPath;
    if (!panel || pdb.isEmpty() || !QFile::exists(pdb)) return;
    ini::IniFile f(pdb);
    // Only the low byte counts: 257 shows the panel and 256 hides it. Without the entry the
    // default 1 shows it.
    if ((f.readInteger(QStringLiteral("System"), QStringLiteral("MENIU"), 1) & 0xFF) == 1) {
        // Moved before it is shown, so it does not appear at its old place first.
        panel->move(f.readInteger(QStringLiteral("System"), QStringLiteral("MENIULEFT"), 1),
                    f.readInteger(QStringLiteral("System"), QStringLiteral("MENIUTOP"), 71));
        panel->show();
    } else {
        panel->hide();
    }
}

void SaveModulePanelPlace() {
    TPoFModul *panel = modulePanel();
    const QString pdb = session().pdbPath;
    if (!panel || pdb.isEmpty() || !QFile::exists(pdb)) return;
    ini::IniFile f(pdb);
    const bool shown = panel->isVisible();
    f.writeInteger(QStringLiteral("System"), QStringLiteral("MENIU"), shown ? 1 : 0);
    // A hidden panel writes only the 0, which leaves the last saved left and top in the file.
    if (!shown) return;
    f.writeInteger(QStringLiteral("System"), QStringLiteral("MENIULEFT"), panel->x());
    f.writeInteger(QStringLiteral("System"), QStringLiteral("MENIUTOP"), panel->y());
}

void ShowModulePanel() {
    if (TPoFModul *panel = modulePanel()) panel->show();
}

void installModulePanelDoubleClick(TPforma *main) {
    TPoFModul *panel = createModulePanel(main);
    // The filter goes on the viewport because a scroll area's mouse events arrive there, not at
    // the area itself.
    if (main && main->mdiArea()) main->mdiArea()->viewport()->installEventFilter(panel);
}

void modulePanelAfterSwitch(Module m) {
    if (TPoFModul *panel = modulePanel()) panel->pressModuleButton(m);
}

void registerModulePanelAndLists() {
    FormRegistry &r = FormRegistry::instance();
    // Opening by class name gives the one shared panel, whatever the request and the area are.
    r.registerForm(QStringLiteral("TPoFModul"), FormKind::F, [](const OpenRequest &, QMdiArea *) -> QWidget * {
        TPoFModul *panel = createModulePanel(TPforma::instance());
        panel->show();
        return panel;
    });
    // Windows the panel makes directly rather than by a registered name.
    r.addKnownName(QStringLiteral("TPoFUzsakymas"));
}

}  // namespace core
