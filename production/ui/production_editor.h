// What the editors of the two production documents (TGamDok4Form and
// TGamDok2F) share: the header and its edits, the record buttons, the
// product grid, leaving an edit, the keys, the question before leaving a
// modified document, the toolbar and the registration by an open request.
// Each editor passes what differs as a named hook.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "production/ui/window_parts.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace production {

class ProductionDocumentCore;

class ProductionEditor : public QWidget, public core::RecordWindow {
public:
    QLineEdit *edit(int n) const { return head_.edits[size_t(n - 1)]; }  // Edit1 ... EditN
    QTableWidget *productGrid() const { return products_; }
    QTableWidget *materialGrid() const { return materials_; }
    QTabWidget *pages() const { return pages_; }

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    bool leaveFocusedControl() override;

    // The three ways in of an open request; false (the window closes) for a
    // document not found.
    virtual void openNew() = 0;
    virtual bool openStored(int purchaseNumber) = 0;
    virtual bool openCopy(int purchaseNumber) = 0;

protected:
    ProductionEditor(const QString &dataFolder, QWidget *parent);

    virtual ProductionDocumentCore &document() = 0;
    virtual bool untouchedNew() const = 0;
    const ProductionDocumentCore &document() const { return const_cast<ProductionEditor *>(this)->document(); }

    // Object name, caption, the header of editCount edits; its grid rows
    // are the caller's to add to.
    QGridLayout *startEditor(QVBoxLayout *layout, const QString &objectName, const QString &caption, int editCount);
    // The record buttons (moving, DelBtn) on a row of the caller's.
    void addButtons(QHBoxLayout *row);
    void makeProducts(const QStringList &captions);
    // The planned materials' grid (DBGrid3).
    void makeMaterials(const QStringList &captions);
    // The totals under the pages (a caption before each edit; on the row
    // foot when the side leads it with its own), then the header's edits
    // followed.
    void finishEditor(QVBoxLayout *layout, const std::vector<std::pair<QString, int>> &totals,
                      QHBoxLayout *foot = nullptr);
    // A document opened: shown, the focus in Edit1.
    bool showOpened(bool opened);
    virtual void showDocument() = 0;
    // The product lines shown, texts(i) the columns of line i; then the
    // side's totals (after) and the toolbar.
    void showProducts(int lineCount, const std::function<QStringList(int)> &texts, const std::function<void()> &after);
    virtual void confirmToggled(bool) {}

    HeaderNameLookup headerNames() const;
    void touched();
    virtual void updateToolbar();
    virtual void DelBtnClick() = 0;
    virtual void moveTo(int direction) = 0;

    // Leaving a header edit: the number (the side's rule), the date (the
    // side's rule), a code; false keeps the focus there.
    bool leaveHeaderEdit(QLineEdit *e);
    virtual bool leaveNumberEdit(QLineEdit *) { return true; }
    virtual void leaveDateEdit(QLineEdit *e) = 0;
    // After a code was typed in the header: whether the focus may leave.
    virtual bool headerCodeTaken(QLineEdit *, bool found) { return found; }

    // The header's keys and an edit left by the focus; true when used.
    bool headerEvent(QObject *o, QEvent *e);
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // The question before a modified document is left; false stays.
    bool askToSave(const std::function<void()> &save);
    // The product line under the cursor removed after the question.
    bool removeCurrentProduct(int lineCount, const std::function<QString(int row)> &code,
                              const std::function<void(int row)> &remove);

    QString folder_;
    EditorHeader head_;
    QTabWidget *pages_ = nullptr;
    QTableWidget *products_ = nullptr;
    QTableWidget *materials_ = nullptr;
    QTableWidget *recipe_ = nullptr;
    QLabel *recipeHeading_ = nullptr;  // Label19
    QToolButton *delBtn_ = nullptr;
    bool typingRow_ = false;  // a blank line after the last one
    bool showing_ = false;
    bool closing_ = false;
    bool readOnly_ = false;

private:
    virtual void productCellEdited(int row, int column, const QString &text) = 0;
    virtual void stepInProducts() = 0;
};

// The editor's form registered: an open request opens the listed document
// (or its copy), none a new one; a listed document gone meanwhile closes
// the window after its message.
void registerProductionEditor(core::FormRegistry &registry, const QString &formName,
                              const std::function<ProductionEditor *()> &make);

}  // namespace production
