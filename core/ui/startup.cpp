/*
 * Starts the program's user interface: translates Qt's own texts, checks the screen width, keeps a
 * second copy from running and shows progress on a splash window. singleInstanceWanted tells
 * whether a SingleInstanceGuard is called for; its acquire then takes a lock file, which alone
 * decides who is first, and opens a local server. A later copy fails at the lock, writes a short
 * message to that server and gets false, while the first copy emits activateRequested. Both sides
 * find each other by the same name, so lock and server must be built from one string.
 */
#include "core/ui/startup.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTranslator>

#include "core/app_paths.h"
#include "core/program_settings.h"
#include "platform/ini/ini_file.h"

namespace core {

namespace {

// Amends to Qt's Lithuanian catalogue. Qt 6 takes the standard buttons'
// texts ("OK", "Cancel") from the context QPlatformTheme, which the catalogue
// lacks; its context QDialogButtonBox holds the same words. Shortcuts keep the
// names printed on the keys ("Ctrl+Q", not "Vald+Q").
class CatalogueAmends : public QTranslator {
public:
    // Keeps only a pointer: qt has to live as long as this object, which installQtTranslation
    // ensures by giving both the application as parent.
    CatalogueAmends(const QTranslator *qt, QObject *parent) : QTranslator(parent), qt_(qt) {}
    // The base class counts as empty because no file is loaded into it, and installTranslator
    // reports failure for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override {
        // A non-null answer ends Qt's search through the translators, so the catalogue is not
        // asked for key names.
        if (qstrcmp(context, "QShortcut") == 0) return QString::fromUtf8(source);
        // A null string means "no translation here" and lets Qt go on to the catalogue installed
        // before this one.
        if (qstrcmp(context, "QPlatformTheme") != 0) return QString();
        return qt_->translate("QDialogButtonBox", source, disambiguation, n);
    }

private:
    const QTranslator *qt_;
};

}  // namespace

bool installQtTranslation(QCoreApplication &app) {
    auto *qt = new QTranslator(&app);
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), programFolder()}) {
        if (!qt->load(QStringLiteral("qt_lt"), folder)) continue;
        // The later one installed is asked first.
        return QCoreApplication::installTranslator(qt) &&
               QCoreApplication::installTranslator(new CatalogueAmends(qt, &app));
    }
    // Reached only when both folders failed, so the translator was not installed anywhere and can
    // be deleted.
    delete qt;
    return false;
}

bool screenWidthAccepted(int width) {
    return width >= 800;
}

QString narrowScreenText() {
    return QStringLiteral(
        "Programa negali dirbti šiame ekrano režime.\r"
        "Nustatykite 800x600 skiriamosios gebos ir daugiau kaip 256 spalvų "
        "režimą.");
}

bool multiInstanceRequested(const QStringList &arguments) {
    for (const QString &a : arguments) {
        if (isMultiInstanceSwitch(a)) return true;
    }
    return false;
}

bool singleInstanceWanted(const QStringList &arguments) {
    // The setting is looked at first: when it is off, the command line makes no difference.
    if (!readProgramSettings().OneInstance) return false;
    return !multiInstanceRequested(arguments);
}

// The user number keeps the users of one machine apart in the shared temporary folder: user 1000
// gets a name ending in "-1000", user 1001 another lock and server.
QString instanceName() {
    return QStringLiteral("Dovalt-apskaita42-") + QString::number(uint(getuid()));
}

// ---------------------------------------------------------------- guard

namespace {
// The receiver looks for "raise" anywhere in what it reads, so the line end is not needed for a
// match.
const QByteArray kRaise = "raise\n";
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name, QObject *parent)
    : QObject(parent), name_(name) {}

// The server stops listening first; the lock is released after this body, when lock_ is destroyed.
SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_) server_->close();
}

// May block the later copy for a little over two seconds: 100 ms for the lock, then up to a second
// each for connecting and writing. The answer is false even when the running copy does not
// respond.
bool SingleInstanceGuard::acquire() {
    lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(name_ + ".lock"));
    lock_->setStaleLockTime(0);  // stale only when its process is gone
    if (!lock_->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.waitForConnected(1000)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        lock_.reset();
        return false;
    }
    // A copy that crashed can leave its socket file behind, and listen would then find the name in
    // use. This must stay after the lock is won, or a second copy would remove the name of a
    // running server.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    // Has to be set before listen, which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise")) emit activateRequested();
                // One message per connection: it is closed after the first read, whatever the text
                // was.
                s->disconnectFromServer();
            });
            // Deleted later, not at once, because the socket is still emitting this signal.
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    server_->listen(name_);
    return true;
}

// ---------------------------------------------------------------- splash

TfrmSplash::TfrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(419, 208);
    setAutoFillBackground(true);

    auto *line = new QLabel(QStringLiteral("Integruota buhalterinės apskaitos programa"), this);
    line->setObjectName(QStringLiteral("Label2"));
    line->setGeometry(20, 92, 380, 20);
    line->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(20, 124, 380, 18);
    lblVersion->setAlignment(Qt::AlignCenter);
    g = new QProgressBar(this);
    g->setObjectName(QStringLiteral("g"));
    g->setRange(0, 100);
    g->setValue(0);
    g->setTextVisible(false);
    g->setGeometry(20, 168, 379, 16);
    g->setStyleSheet(
        QStringLiteral("QProgressBar { background: silver; border: 1px solid gray; }"
                       "QProgressBar::chunk { background: blue; }"));
    // On a 1920x1080 screen at the origin the centres are (959, 539) and (209, 103), so the window
    // goes to (750, 436).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Repaints at once instead of waiting for the event loop, so the bar moves while start-up work
// holds the thread. The bar ignores values outside 0 to 100.
void TfrmSplash::setProgress(int value) {
    g->setValue(value);
    repaint();
}

void TfrmSplash::paintEvent(QPaintEvent *e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    QFont f(QStringLiteral("Times New Roman"), 36, QFont::Bold);
    p.setFont(f);
    const QRect r(0, 20, width(), 64);
    // Drawn twice, silver under black, for the raised look.
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawText(r.translated(2, 2), Qt::AlignCenter, QStringLiteral("Rozarera"));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Rozarera"));
}

}  // namespace core
