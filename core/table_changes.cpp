/*
 * Keeps a process-wide registry of callbacks under rising ids and calls them, in order of
 * registration, with the name of the written table.
 */
#include "core/table_changes.h"

#include <map>

namespace core {

namespace {

struct Listeners {
    std::map<int, TableWrittenListener> byId;
    int next = 1;
};

Listeners &listeners() {
    static Listeners l;
    return l;
}

}  // namespace

int listenForTableWrites(TableWrittenListener listener) {
    Listeners &l = listeners();
    const int id = l.next++;
    l.byId.emplace(id, std::move(listener));
    return id;
}

void stopListeningForTableWrites(int id) { listeners().byId.erase(id); }

void noteTableWritten(const QString &table) {
    // A copy: a listener may stop listening (its window closing) meanwhile.
    const std::map<int, TableWrittenListener> now = listeners().byId;
    // The live map is asked before each call, so a listener removed by an earlier one is skipped;
    // one added meanwhile is not in this copy.
    for (const auto &entry : now)
        if (listeners().byId.count(entry.first)) entry.second(table);
}

bool sameTable(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace core
