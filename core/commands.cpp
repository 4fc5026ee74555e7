/*
 * Holds the commands in a plain list, in the order their ids were first added, and finds one by
 * comparing ids from the front. Both forms of add end in the first, which keeps ids unique, so has
 * and run can stop at the first match.
 */
#include "core/commands.h"

namespace core {

void CommandRegistry::add(const QString &id, Command command) {
    for (Entry &e : entries_) {
        if (e.id == id) {
            e.command = std::move(command);
            return;
        }
    }
    entries_.push_back(Entry{id, std::move(command)});
}

void CommandRegistry::add(const QString &id, std::function<void()> command) {
    add(id, Command([c = std::move(command)](const QString &) { c(); }));
}

bool CommandRegistry::has(const QString &id) const {
    // An entry whose function is empty counts as not provided here and in run, though ids still
    // lists it.
    for (const Entry &e : entries_)
        if (e.id == id && e.command)
            return true;
    return false;
}

bool CommandRegistry::run(const QString &id, const QString &argument) const {
    for (const Entry &e : entries_) {
        if (e.id == id && e.command) {
            // A copy: the command may register or replace commands.
            const Command c = e.command;
            c(argument);
            return true;
        }
    }
    return false;
}

QStringList CommandRegistry::ids() const {
    QStringList out;
    for (const Entry &e : entries_)
        out << e.id;
    return out;
}

void CommandRegistry::clear() { entries_.clear(); }

CommandRegistry &commands() {
    static CommandRegistry registry;
    return registry;
}

}  // namespace core
