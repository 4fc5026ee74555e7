// The window "Siuntimas": shows the model's settings and waiting files; every
// edit goes to the model, which writes it back at once.
#pragma once

#include "mailer/messenger.h"

#include <QWidget>

namespace mailer {

class MailerModel;

// Messages in a message box over the window.
class BoxMessenger : public Messenger {
public:
    void setParent(QWidget *parent) { parent_ = parent; }
    void message(const QString &text) override;

private:
    QWidget *parent_ = nullptr;
};

class MailerWindow : public QWidget {
public:
    explicit MailerWindow(MailerModel &model, QWidget *parent = nullptr);
    ~MailerWindow() override;

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Impl;
    Impl *d;
};

}  // namespace mailer
