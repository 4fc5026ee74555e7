#include "core/ui/heading_widths.h"

#include "core/ui/app_watch.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionHeader>

namespace core {
namespace {

// The width the heading of a section takes, as the header draws it.
int headingWidth(QHeaderView *header, int section) {
    const QAbstractItemModel *m = header->model();
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.section = section;
    opt.orientation = Qt::Horizontal;
    opt.text = m->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    // In the heading's own font, bold where the grid marks the column of the
    // chosen cell so.
    const QVariant own = m->headerData(section, Qt::Horizontal, Qt::FontRole);
    QFont font = own.canConvert<QFont>() ? qvariant_cast<QFont>(own) : header->font();
    if (header->highlightSections()) font.setBold(true);
    opt.fontMetrics = QFontMetrics(font);
    if (header->isSortIndicatorShown()) opt.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// Follows one header: its model's headings and columns, and its width.
class HeadingFollower : public QObject {
public:
    explicit HeadingFollower(QHeaderView *header) : QObject(header), header_(header) {
        setObjectName(QStringLiteral("headingFollower"));
        connect(header, &QHeaderView::sectionCountChanged, this, [this] {
            // New columns: the stretched ones held at their headings stretch again.
            for (const int i : std::as_const(held_))
                if (i < header_->count()) header_->setSectionResizeMode(i, QHeaderView::Stretch);
            held_.clear();
            follow();
        });
        // A stretched column narrowed by its grid, after the header has laid
        // its sections out.
        connect(header, &QHeaderView::sectionResized, this, [this](int i, int, int size) {
            if (header_ && header_->sectionResizeMode(i) == QHeaderView::Stretch && size > 0) later();
        });
        header->installEventFilter(this);
        follow();
    }

    void follow() {
        QAbstractItemModel *m = header_ ? header_->model() : nullptr;
        if (m != model_) {
            if (model_) disconnect(model_, nullptr, this, nullptr);
            model_ = m;
            if (m) {
                const auto fit = [this] { widen(); };
                connect(m, &QAbstractItemModel::headerDataChanged, this, fit);
                connect(m, &QAbstractItemModel::modelReset, this, fit);
                connect(m, &QAbstractItemModel::columnsInserted, this, fit);
                connect(m, &QAbstractItemModel::layoutChanged, this, fit);
            }
        }
        widen();
    }

    bool eventFilter(QObject *o, QEvent *e) override {
        if (o == header_ && e->type() == QEvent::Resize && !held_.isEmpty()) later();
        return false;
    }

private:
    void later() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            pending_ = false;
            widen();
        }, Qt::QueuedConnection);
    }

    void widen() {
        QHeaderView *header = header_;
        if (!header || !header->model()) return;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            const int need = headingWidth(header, i);
            if (held_.contains(i)) {
                // A stretched column held at its heading's width stretches
                // again once the grid has room for it.
                if (header->width() - (header->length() - header->sectionSize(i)) >= need) {
                    held_.remove(i);
                    header->setSectionResizeMode(i, QHeaderView::Stretch);
                }
                continue;
            }
            if (header->sectionSize(i) <= 0 || header->sectionSize(i) >= need) continue;
            switch (header->sectionResizeMode(i)) {
            case QHeaderView::Interactive:
            case QHeaderView::Fixed: header->resizeSection(i, need); break;
            case QHeaderView::Stretch:
                // Too narrow a grid: the column keeps its heading's width and
                // the grid scrolls.
                if (!header->isVisible()) break;
                held_.insert(i);
                header->setSectionResizeMode(i, QHeaderView::Interactive);
                header->resizeSection(i, need);
                break;
            default: break;
            }
        }
    }

    QPointer<QHeaderView> header_;
    QPointer<QAbstractItemModel> model_;
    QSet<int> held_;
    bool pending_ = false;
};

class HeadingWatch : public QObject {
public:
    explicit HeadingWatch(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show) {
            auto *header = qobject_cast<QHeaderView *>(o);
            if (header && header->orientation() == Qt::Horizontal) {
                // No meta-object of its own: found by its name.
                QObject *found = header->findChild<QObject *>(QStringLiteral("headingFollower"), Qt::FindDirectChildrenOnly);
                if (auto *f = dynamic_cast<HeadingFollower *>(found)) f->follow();
                else new HeadingFollower(header);
            }
        }
        return false;
    }
};

}  // namespace

void keepHeadingsWhole() {
    appWatch<HeadingWatch>();
}

}  // namespace core
