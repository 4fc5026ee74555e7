// Commands by id: work that one part of the program starts and another
// provides ("indexRebuild", "databaseCopy", ...). Modules register theirs;
// a command nobody provides is reported as not available by its caller.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

using Command = std::function<void(const QString &argument)>;

class CommandRegistry {
public:
    // Replaces a command of the same id.
    void add(const QString &id, Command command);
    void add(const QString &id, std::function<void()> command);
    bool has(const QString &id) const;
    // Runs the command; false when nobody provides it.
    bool run(const QString &id, const QString &argument = QString()) const;
    QStringList ids() const;
    void clear();

private:
    struct Entry {
        QString id;
        Command command;
    };
    std::vector<Entry> entries_;
};

// The program's commands.
CommandRegistry &commands();

}  // namespace core
