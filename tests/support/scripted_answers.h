// The answers a test gives a save (core::Answers): questions answered from a
// queue, then each with its default, and every question and message kept in
// the order the save met them.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace testsupport {

struct ScriptedAnswers {
    std::deque<core::Answer> answers;
    QList<core::Ask> met;

    core::Answers answering() {
        core::Answers a;
        a.ask = [this](const core::Ask &q) {
            met << q;
            if (answers.empty()) return q.byDefault;
            const core::Answer next = answers.front();
            answers.pop_front();
            return next;
        };
        a.tell = [this](const core::Ask &m) { met << m; };
        return a;
    }
    // The texts the user would read, in order.
    QStringList texts() const {
        QStringList out;
        for (const core::Ask &a : met) out << a.shownText();
        return out;
    }
};

}  // namespace testsupport
