// Another station deleting a dictionary row after a save's checks looked it
// up: while the save's question waits (the deletion committed as that
// question is asked, then "Taip"), or, with no question named, while the
// save waits to begin its write (OtherStation::writeWhenWaitedFor). The
// answers every question "Taip" and keep what the save asked and said.
#pragma once

#include "core/asks.h"
#include "support/other_station.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

class DeletedMeanwhile {
public:
    DeletedMeanwhile(const QString &dataFolder, const char *deletion, const QString &question = QString())
        : other_(dataFolder), deletion_(deletion), question_(question) {
        if (question_.isEmpty()) EXPECT_TRUE(other_.writeWhenWaitedFor(deletion_));
    }

    core::Answers answers() {
        core::Answers a;
        a.ask = [this](const core::Ask &q) {
            met << q.shownText();
            if (q.shownText() == question_) {
                EXPECT_TRUE(other_.write(deletion_));
                ++deleted_;
            }
            return core::Answer::Yes;
        };
        a.tell = [this](const core::Ask &m) { met << m.shownText(); };
        return a;
    }
    // The row went once, where it was meant to.
    bool deletedOnce() const { return (question_.isEmpty() ? other_.committedOnWait() : deleted_) == 1; }
    // What the save met: the question when one was named, then the refusal.
    QStringList expected(const QString &refusal) const {
        return question_.isEmpty() ? QStringList{refusal} : QStringList{question_, refusal};
    }

    QStringList met;

private:
    OtherStation other_;
    const char *deletion_;
    QString question_;
    int deleted_ = 0;
};

}  // namespace testsupport
