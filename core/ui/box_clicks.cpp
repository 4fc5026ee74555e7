#include "core/ui/box_clicks.h"

#include "core/ui/app_watch.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPointer>
#include <QSignalBlocker>

namespace core {
namespace {

class BoxClickWatch : public QObject {
public:
    explicit BoxClickWatch(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override {
        switch (e->type()) {
        case QEvent::FocusOut:
            // The focus is already the box's when the field it leaves hears
            // of it, before the field's exit rule runs (the first to hear).
            if (!box_ && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason) {
                box_ = qobject_cast<QCheckBox *>(QApplication::focusWidget());
                if (box_) seen_ = box_->checkState();
            }
            break;
        case QEvent::MouseButtonPress:
            // Only the press that moved the focus: any other forgets the box.
            if (box_ && o == box_.data() && box_->checkState() != seen_) {
                const QSignalBlocker quiet(box_.data());
                box_->setCheckState(seen_);
            }
            box_.clear();
            break;
        default: break;
        }
        return false;
    }

private:
    QPointer<QCheckBox> box_;
    Qt::CheckState seen_ = Qt::Unchecked;
};

}  // namespace

void keepBoxClicksAsSeen() {
    appWatch<BoxClickWatch>();
}

}  // namespace core
