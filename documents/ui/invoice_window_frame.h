// The frame both invoice windows stand on (the purchase TPirkimas, the sales
// TPardavimas): the record commands they run alike over the side's model
// (its hooks below), the toolbar kept in step, the close with the model's
// question, the record buttons SBtn1..SBtn5, the watch on the edits and the
// makers of the edits, buttons, grids and pages both lay out. The window
// builds its own places and talks to its own model.
#pragma once

#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "documents/document_steps.h"

#include <QWidget>

#include <functional>
#include <initializer_list>

class QAbstractItemModel;

namespace documents {

class InvoiceWindowFrame : public QWidget, public core::RecordWindow, public core::ReopenableWindow {
public:
    ~InvoiceWindowFrame() override;

    // "Pirmas/Ankstesnis/Kitas/Paskutinis įrašas" and "Išsaugoti" (shown
    // while there is something to save).
    QPushButton *SBtn1 = nullptr, *SBtn2 = nullptr, *SBtn3 = nullptr, *SBtn4 = nullptr, *SBtn5 = nullptr;

    // Record commands; the side saves, starts a new invoice and shows.
    virtual void Uzrasyti() = 0;
    virtual void Nforma(bool copy) = 0;
    virtual void showModel() = 0;
    void Nutr();
    void Pasalinti();
    void Ankstesnis() { stepTo(Step::Prior); }
    void Kitas() { stepTo(Step::Next); }

    void recordOk() override { Uzrasyti(); }
    void recordNew() override { Nforma(false); }
    void recordCopy() override { Nforma(true); }
    void recordDelete() override { Pasalinti(); }
    void recordPrevious() override { Ankstesnis(); }
    void recordNext() override { Kitas(); }
    void recordCancel() override { Nutr(); }
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QString::fromLatin1(formName_); }

protected:
    // className names the window object, formName the record form;
    // headerTable is the table a delete is noted in.
    InvoiceWindowFrame(const char *className, const char *formName, const char *headerTable, QWidget *parent);

    // ---- the side's hooks
    // The model's toolbar state (8 flags).
    virtual std::array<int, 8> modelToolbar() const = 0;
    // The model steps to another stored invoice (it asks to save first).
    virtual void moveTo(Step step) = 0;
    // The model's delete; false when nothing went.
    virtual bool deleteRecord() = 0;
    // Cancel: the model lets its changes go before the window closes.
    virtual void dropChanges() = 0;
    // The model's question on closing: false keeps the window open.
    virtual bool closeQuestion() = 0;
    // After a step was shown, and after the toolbar was set.
    virtual void stepped() {}
    virtual void toolbarSet() {}

    void stepTo(Step step);
    void updateToolbar();
    void notReady();
    void closeEvent(QCloseEvent *e) override;

    // SBtn1..SBtn5 made on parent, added to row in that order and bound to
    // the steps and the save; SBtn5 hidden, with saveHint.
    void addRecordButtons(QWidget *parent, QBoxLayout *row, const QString &saveHint);
    // Every line edit of the window (not a grid's cell editor) and the other
    // widgets filtered by this window; a typed change goes to edited.
    void watchEdits(const std::function<void(QLineEdit *)> &edited, std::initializer_list<QWidget *> others);

    // A panel named name on parent, laid out by the grid returned (no margins).
    static QGridLayout *makePanel(QWidget *parent, const char *name);
    static QLineEdit *makeEdit(QWidget *parent, const char *name, int width = 0);
    // Edits made in the order given, which the focus follows.
    struct EditPlace {
        QLineEdit **edit;
        const char *name;
        int width = 0;
    };
    static void makeEdits(QWidget *parent, std::initializer_list<EditPlace> edits);
    static QLabel *makeLabel(QWidget *parent, const char *name);
    static QCheckBox *makeBox(QWidget *parent, const char *name, const QString &caption);
    // A button that takes no focus.
    static QPushButton *makeButton(QWidget *parent, const char *name, const QString &text,
                                   const QString &hint = QString());
    // A grid of rows; typed: a key or a double click edits a cell.
    static QTableView *makeGrid(QWidget *parent, const char *name, QAbstractItemModel *rows, bool typed);
    // The caption's label (its buddy w) at (row, column), w beside it.
    static QLabel *putCaptioned(QGridLayout *grid, int row, int column, const QString &caption, QWidget *w,
                                int span = 1);
    // A page named and titled title holding content.
    static void addPage(QTabWidget *tabs, const QString &title, QWidget *content);

    bool showing_ = false;         // showing the model: edits change nothing
    bool discardOnClose_ = false;  // closing after a save or a cancel asks nothing

private:
    const char *formName_;
    const char *headerTable_;
};

}  // namespace documents
