/*
 * Builds menu entries as plain values and keeps them by module until the window layer asks for
 * them. A module's table starts from the builders in the menu namespace, refines the commands with
 * the chained modifiers and hands the entries to the registry when collectMenus() calls it.
 * Nothing is run here: commands and conditions are only stored. The registry keeps the order of
 * registration, except for the processing items, which are sorted by position when read.
 */
#include "core/menu_entries.h"

#include "core/app_module.h"

#include <algorithm>
#include <array>
#include <optional>

namespace core {

// Like the other modifiers, this changes a copy and returns it, so calls can be chained and a
// command shared by several entries stays as it was. A result that is not used is lost.
MenuCommand MenuCommand::mode(const QString &t) const {
    MenuCommand c = *this;
    c.request.OpenModeText = t;
    return c;
}

MenuCommand MenuCommand::def(const QString &t) const {
    MenuCommand c = *this;
    c.request.DefinitionListCode = t;
    return c;
}

MenuCommand MenuCommand::withKind(int k) const {
    MenuCommand c = *this;
    c.request.RequestedWindowKind = k;
    return c;
}

MenuCommand MenuCommand::chooser(const QString &listKind) const {
    MenuCommand c = *this;
    c.expenseChooser = true;
    c.request.ListKindText = listKind;
    return c;
}

MenuCommand MenuCommand::after(const QString &dialog, int help) const {
    MenuCommand c = *this;
    c.periodDialog = dialog;
    c.periodDialogHelp = help;
    return c;
}

// The condition is stored, not called, so whatever it captures must still be alive when the
// command is run.
MenuCommand MenuCommand::orIf(std::function<bool()> when, const QString &cls) const {
    MenuCommand c = *this;
    c.variantWhen = std::move(when);
    c.variantClass = cls;
    return c;
}

MenuCommand MenuCommand::newRecord(const QString &listOrder, int documentToOpen) const {
    MenuCommand c = *this;
    c.request.NewRecordRequested = 1;
    // An empty order leaves both fields as an earlier step set them.
    if (!listOrder.isEmpty()) {
        // The document windows read the list order under either name.
        c.request.ListIndexFields = listOrder;
        c.request.ListIndexText = listOrder;
    }
    // Only -1 means not given; 0 is passed on as a value.
    if (documentToOpen != -1) c.request.DocumentToOpen = documentToOpen;
    return c;
}

// The enum values serve directly as indexes, without a range check. The sizes 3 and 2 match
// ModuleTop and ProcessingSlot, so a new value in either needs a larger array here.
struct MenuRegistry::Impl {
    std::array<std::array<std::vector<MenuEntry>, 3>, kModuleCount> tops;
    std::vector<std::pair<int, MenuEntry>> processing;
    // The optional tells a slot that was not set from one with an empty caption.
    std::array<std::array<std::optional<MenuEntry>, 2>, kModuleCount> slotItems;
    std::array<std::vector<NewDocumentEntry>, kModuleCount> newDocuments;
};

MenuRegistry::MenuRegistry() : d(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
MenuRegistry::~MenuRegistry() = default;

void MenuRegistry::add(Module m, ModuleTop top, std::vector<MenuEntry> items) {
    auto &list = d->tops[size_t(m)][size_t(top)];
    for (MenuEntry &e : items) list.push_back(std::move(e));
}

void MenuRegistry::addProcessing(int position, MenuEntry item) {
    d->processing.emplace_back(position, std::move(item));
}

void MenuRegistry::setProcessingItem(Module m, ProcessingSlot slot, const QString &caption,
                                     MenuCommand command) {
    MenuEntry e;
    e.caption = caption;
    e.command = std::move(command);
    // A second call for the same module and slot replaces the first.
    d->slotItems[size_t(m)][size_t(slot)] = std::move(e);
}

void MenuRegistry::addNewDocument(Module m, NewDocumentEntry entry) {
    d->newDocuments[size_t(m)].push_back(std::move(entry));
}

const std::vector<MenuEntry> &MenuRegistry::items(Module m, ModuleTop top) const {
    return d->tops[size_t(m)][size_t(top)];
}

// Sorts a copy, so registration may go on afterwards. The stable sort keeps equal positions in the
// order given: A at 20, B at 10 and C at 10 come out as B, C, A.
std::vector<MenuEntry> MenuRegistry::processingItems() const {
    std::vector<std::pair<int, MenuEntry>> sorted = d->processing;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<MenuEntry> out;
    out.reserve(sorted.size());
    for (auto &p : sorted) out.push_back(std::move(p.second));
    return out;
}

// The pointer leads into the registry: it is valid as long as the registry lives, and a later
// setProcessingItem() for the slot changes what it shows.
const MenuEntry *MenuRegistry::processingItem(Module m, ProcessingSlot slot) const {
    const auto &e = d->slotItems[size_t(m)][size_t(slot)];
    return e ? &*e : nullptr;
}

const std::vector<NewDocumentEntry> &MenuRegistry::newDocuments(Module m) const {
    return d->newDocuments[size_t(m)];
}

void collectMenus(MenuRegistry &menus) {
    forEachModule([&menus](AppModule &m) { m.registerMenus(menus); });
}

namespace menu {

QString U(const char *s) {
    return QString::fromUtf8(s);
}

// The caption is read as UTF-8 for its Lithuanian letters, the shortcut as Latin-1, so the latter
// must stay within that set.
MenuEntry I(int tag, const char *caption, const char *shortcut, const MenuCommand &command) {
    MenuEntry e;
    e.tag = tag;
    e.caption = QString::fromUtf8(caption);
    e.shortcut = QString::fromLatin1(shortcut);
    e.command = command;
    return e;
}

MenuEntry I(int tag, const char *caption, const MenuCommand &command) {
    return I(tag, caption, "", command);
}

// The entry's own command keeps the kind None; the work is in the items below it.
MenuEntry Sub(int tag, const char *caption, std::vector<MenuEntry> items) {
    MenuEntry e = I(tag, caption, "", MenuCommand());
    e.sub = std::move(items);
    return e;
}

// Takes the entry by value, so it can wrap another builder's result directly in a table.
MenuEntry Named(MenuEntry entry, const char *objectName) {
    entry.objectName = QString::fromLatin1(objectName);
    return entry;
}

MenuEntry Sep() {
    return I(0, "-", "", MenuCommand());
}

MenuCommand F(const char *className) {
    MenuCommand c;
    c.kind = MenuCommand::OpenF;
    c.request.className = QString::fromLatin1(className);
    return c;
}

// Differs from F() only in the kind; the request is filled the same way.
MenuCommand N(const char *className) {
    MenuCommand c = F(className);
    c.kind = MenuCommand::OpenN;
    return c;
}

MenuCommand A(const char *actionId) {
    MenuCommand c;
    c.kind = MenuCommand::Action;
    c.id = QString::fromLatin1(actionId);
    return c;
}

MenuCommand C(const char *commandId, const char *what, const char *argument,
              const char *doneMessage) {
    MenuCommand c;
    c.kind = MenuCommand::Command;
    c.id = QString::fromLatin1(commandId);
    c.what = QString::fromUtf8(what);
    c.argument = QString::fromUtf8(argument);
    c.doneMessage = QString::fromUtf8(doneMessage);
    return c;
}

}  // namespace menu

}  // namespace core
