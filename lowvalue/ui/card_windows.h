// The card windows of low-value assets: the card with opening balance
// TfrmLikKor, the card list TfrmTTKorsar, the card movement view
// TfrmTTKortel, the list of purchase links TfrmTTPirkS and the forming of
// one link line TfrmTTpirDok, each over its model.
#pragma once

#include "core/ui/document_form.h"
#include "core/ui/form_registry.h"
#include "lowvalue/card_list.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace lowvalue {

// Forward declarations are enough here because the windows hold these models through
// std::unique_ptr. Deleting one needs the complete type, so the windows that own a model declare
// their destructor in this header and leave its body to a source file that includes the model.
class OpeningCard;
class CardView;
class PurchaseLineForm;

// A form of edits bound to the fields of a card model: each edit's text is
// read into the model by its exit and shown back by showModel.
class TfrmLikKor : public core::DocumentForm {
public:
    explicit TfrmLikKor(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfrmLikKor() override;
    // The window keeps ownership of the model and hands out a reference, so a caller must not use
    // it once the window is destroyed.
    OpeningCard &card() const { return *card_; }
    QLineEdit *edit(const QString &field) const;
    void showModel();

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void take();  // the edits into the model
    void moveTo(int where);
    std::unique_ptr<OpeningCard> card_;
    // Each pair joins a field name to its widget, and the list keeps the pairs in the order they
    // were added. The pointers are plain ones, so clearing the list deletes no widget.
    QList<QPair<QString, QLineEdit *>> edits_;
    QList<QPair<QString, QLabel *>> labels_;
    // All four pointers start null, so nothing may use them before the buttons have been created.
    QPushButton *buttons_[4] = {};
    bool discard_ = false;
};

// The list declares overrides for OK and cancel but for no other record action, so new, copy,
// delete and print are left to the behaviour of RecordWindow.
class TfrmTTKorsar : public QWidget, public core::RecordWindow {
public:
    explicit TfrmTTKorsar(QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }
    QComboBox *choice() const { return choice_; }
    // This is the live list and not a copy. A caller that needs the rows to stay unchanged while
    // the window rebuilds them must take its own copy.
    const QList<CardListRow> &rows() const { return rows_; }
    void build();
    // The card of the current row; empty when none.
    QString currentCard() const;
    // Moves the current row (0 first .. 3 last); the card then current.
    std::optional<QString> moveCurrent(int move);
    void sortBy(int column);

    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    // Qt calls this for the objects on which the window was installed as a filter, before they see
    // the event. Returning true stops the event there.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fill();
    QTableView *grid_ = nullptr;
    core::GridModel *model_ = nullptr;
    QComboBox *choice_ = nullptr;
    QLineEdit *search_ = nullptr;
    QList<CardListRow> rows_;
    int sortColumn_ = 0;
};

// The view owns one CardView and shows it through four grids. Each grid is paired with a model of
// its own, so a change to the columns or rows of one leaves the other three alone.
class TfrmTTKortel : public QWidget, public core::RecordWindow {
public:
    explicit TfrmTTKortel(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfrmTTKortel() override;
    CardView &view() const { return *view_; }
    bool showCard(const QString &card);
    QTableView *movementGrid() const { return movements_; }
    QTabWidget *pages() const { return pages_; }

    void recordPrint() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

private:
    void fill();
    std::unique_ptr<CardView> view_;
    // It takes a move number and gives back a card or nothing, the same shape as
    // TfrmTTKorsar::moveCurrent, so a card list can be plugged in without this class knowing its
    // type. Calling an empty std::function throws, so it has to be tested first.
    std::function<std::optional<QString>(int)> moveList_;
    QList<QPair<QString, QLineEdit *>> header_;
    QCheckBox *opening_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableView *movements_ = nullptr, *transfers_ = nullptr, *writeOffs_ = nullptr, *balances_ = nullptr;
    core::GridModel *movementModel_ = nullptr, *transferModel_ = nullptr, *writeOffModel_ = nullptr,
                    *balanceModel_ = nullptr;
    QLabel *writeOffTotals_ = nullptr;
    QLineEdit *supplier_ = nullptr, *receipt_ = nullptr;
};

class TfrmTTPirkS : public QWidget, public core::RecordWindow {
public:
    explicit TfrmTTPirkS(QWidget *parent = nullptr);
    ~TfrmTTPirkS() override;
    QTableView *links() const { return links_; }
    QTableView *lines() const { return lines_; }
    void refresh();

    void recordOk() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void showLines();
    QTableView *links_ = nullptr, *lines_ = nullptr;
    core::GridModel *linkModel_ = nullptr, *lineModel_ = nullptr;
    int listener_ = 0;
};

// Among the card windows this is the one that is also a ReopenableWindow, so an open window can be
// given another request through reopen.
class TfrmTTpirDok : public core::DocumentForm, public core::ReopenableWindow {
public:
    explicit TfrmTTpirDok(const core::OpenRequest &request, QWidget *parent = nullptr);
    ~TfrmTTpirDok() override;
    PurchaseLineForm &form() const { return *form_; }
    QLineEdit *edit(const QString &field) const;
    QCheckBox *confirmBox() const { return box_; }
    void showModel();
    void reopen(const core::OpenRequest &request) override;

    void recordOk() override;
    void recordDelete() override;
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void take();
    void moveTo(int where);
    std::unique_ptr<PurchaseLineForm> form_;
    QList<QPair<QString, QLineEdit *>> edits_;
    QList<QPair<QString, QLabel *>> labels_;
    QCheckBox *box_ = nullptr;
    QPushButton *buttons_[4] = {};
    QPushButton *withdraw_ = nullptr;
    bool discard_ = false;
};

void registerCardWindows(core::FormRegistry &registry);

}  // namespace lowvalue
