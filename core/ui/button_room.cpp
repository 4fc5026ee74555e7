/*
 * An event filter on the application widens push buttons by raising their minimum width, measured
 * from caption, frame and icon. keepButtonCaptionsClear installs it through appWatch.
 */
#include "core/ui/button_room.h"

#include "core/ui/app_watch.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

namespace core {
namespace {

void giveRoom(QPushButton *b) {
    if (b->isFlat() || b->text().isEmpty() || !b->testAttribute(Qt::WA_LaidOut) ||
        b->minimumWidth() == b->maximumWidth())
        return;
    const QFontMetrics fm = b->fontMetrics();
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    // The '&' that marks the access key takes no room, so it is left out. A caption of 100 pixels,
    // a frame of 2 and an "x" of 7 need 100 + 2 * (2 + 7) = 118.
    int need = fm.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 2 * (frame + captionRoom(fm));
    if (!b->icon().isNull()) need += b->iconSize().width() + 4;
    // The minimum is only ever raised, so repeated show events do no harm.
    if (b->minimumWidth() < need) b->setMinimumWidth(need);
}

class ButtonWatch : public QObject {
public:
    explicit ButtonWatch(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override {
        // Polished before its window is laid out for the first time, shown
        // again after its caption may have changed.
        if (e->type() == QEvent::Polish || e->type() == QEvent::Show)
            if (auto *b = qobject_cast<QPushButton *>(o)) giveRoom(b);
        return false;
    }
};

}  // namespace

int captionRoom(const QFontMetrics &fm) { return fm.horizontalAdvance(QLatin1Char('x')); }

void keepButtonCaptionsClear() {
    appWatch<ButtonWatch>();
}

}  // namespace core
