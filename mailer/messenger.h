// The mail sender's own message layer: the model reports through it, the
// window shows the texts, tests record them.
#pragma once

#include <QString>
#include <QStringList>

namespace mailer {

class Messenger {
public:
    virtual ~Messenger() = default;
    virtual void message(const QString &text) = 0;
};

// Keeps every text (tests, and runs without a window).
class RecordingMessenger : public Messenger {
public:
    void message(const QString &text) override { texts.append(text); }
    QStringList texts;
};

}  // namespace mailer
