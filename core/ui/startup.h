// Program start-up: Qt's Lithuanian texts, the screen check, the
// single-instance guard and the splash window.
#pragma once

#include "core/ui/widgets_forward.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QLocalServer;
class QLockFile;
class QCoreApplication;

namespace core {

// Qt's own texts (file dialog, font dialog, standard buttons) in Lithuanian:
// qt_lt.qm of Qt's translations folder, else of the program folder, installed
// into the application. False when neither holds it (the texts stay English).
bool installQtTranslation(QCoreApplication &app);

// A screen narrower than 800 pixels is refused.
bool screenWidthAccepted(int width);
// The two-line message of a refused screen.
QString narrowScreenText();

// arguments: the command line without the program name. "-MULTIINSTANCE"
// (any case) in any place turns the guard off; it is never taken for the
// .pdb path (pdbArgument).
bool multiInstanceRequested(const QStringList &arguments);
// Tarvel.ini PROGRAM/OneInstance (default on) and the command line.
bool singleInstanceWanted(const QStringList &arguments);

// The name shared by the copies of one user.
QString instanceName();

// One copy per user: a lock file held while the program runs, and a local
// server through which a later copy asks this one to come to the front.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString &name = instanceName(), QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this is the first copy (and it now answers later ones);
    // false after asking the running copy to come to the front.
    bool acquire();

signals:
    void activateRequested();

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};

// The splash window of the start-up.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    TfrmSplash();
    void setProgress(int value);

    QLabel *lblVersion = nullptr;
    QProgressBar *g = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
};

}  // namespace core
